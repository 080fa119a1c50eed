// Feeds arbitrary bytes as a search answer (both acceptance rules), as a
// configuration block read from a gateway, and as the gateway's answer to a
// configuration write. A search answer and a block must be refused or decoded
// without reading past the bytes; an accepted block leaves every count and node
// index within the model's tables and carries only values the editor takes; a
// refused one leaves the project as it was. A write counts as done only for a
// whole 16-byte answer that arrived complete and accepts the block.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "mapping/auto_mapping.h"
#include "model/operator.h"
#include "model/project.h"
#include "net/config_block.h"
#include "net/ethernet_transfer.h"
#include "net/net_link.h"
#include "net/search_answer.h"
#include "net/uploaded_values.h"

namespace {

using namespace korvex;

// A connection whose one receive returns the fuzzed bytes, ending as the
// first byte says.
class FuzzedStream final : public net::StreamSocket {
public:
    FuzzedStream(std::span<const std::uint8_t> answer, net::ReceiveEnd end) : answer_(answer), end_(end) {}
    bool connectTo(const std::string&, std::uint16_t, int) override { return open_ = true; }
    bool send(std::span<const std::uint8_t>, int) override { return open_; }
    net::Received receiveSome(std::size_t wanted, int) override {
        net::Received got;
        const std::size_t take = answer_.size() < wanted ? answer_.size() : wanted;
        got.bytes.assign(answer_.begin(), answer_.begin() + static_cast<std::ptrdiff_t>(take));
        got.end = take == wanted ? net::ReceiveEnd::Complete : end_;
        return got;
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }

private:
    std::span<const std::uint8_t> answer_;
    net::ReceiveEnd end_;
    bool open_ = false;
};

bool sameSettings(const Project& a, const Project& b) {
    return a.deviceKind == b.deviceKind && a.fieldbus == b.fieldbus && a.subnets == b.subnets;
}

void fuzzWriteAnswer(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    const auto end = bytes[0] % 2 == 0 ? net::ReceiveEnd::TimedOut : net::ReceiveEnd::Closed;
    const auto answer = bytes.subspan(1);
    static auto project = [] {
        auto p = std::make_unique<Project>();
        resetToDefaults(*p, 4);
        addDefaultNode(*p);
        return p;
    }();
    FuzzedStream socket(answer, end);
    ScriptedOperator op;
    net::EthernetDownload transfer(socket, "127.0.0.1");
    MappingState mapping;
    const bool written = transfer.download(*project, mapping, nullptr, op);
    if (written != (answer.size() >= net::kWriteAnswerSize && net::writeAnswerAccepted(answer))) __builtin_trap();
    if (!written && (op.shown().size() != 1 || !op.shown()[0].message.hasCause() || !op.steps().empty()))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    for (std::size_t minimum : {net::kBroadcastAnswerMinimum, net::kFixedAnswerMinimum}) {
        const auto device = net::decodeSearchAnswer(bytes, minimum);
        if (device && (size < minimum || device->macText.size() != 17)) __builtin_trap();
    }
    static auto project = [] {
        auto p = std::make_unique<Project>();
        resetToDefaults(*p, 4);
        return p;
    }();
    const auto before = std::make_unique<Project>(*project);
    const auto refused = net::decodeReadBlock(bytes, *project);
    if (!refused && size < net::kReadBlockSize) __builtin_trap();
    if (refused && (!refused->hasCause() || !sameSettings(*project, *before))) __builtin_trap();
    if (!refused && net::firstValueOutOfRange(*project)) __builtin_trap();
    for (int s = 0; s < 2; ++s) {
        const SubnetConfig& c = project->subnet(s);
        if (c.commandCount < 0 || c.commandCount > net::kReadSlots || c.nodeCount < 0 || c.nodeCount > c.commandCount)
            __builtin_trap();
        for (int k = 0; k < c.commandCount; ++k) {
            const auto index = c.commands[static_cast<std::size_t>(k)].nodeIndex;
            if (index < 1 || index > c.nodeCount) __builtin_trap();
        }
    }
    fuzzWriteAnswer(bytes);
    return 0;
}
