// Feeds arbitrary bytes as a search answer (both acceptance rules), as the
// datagrams of a broadcast pass and of a fixed-address query, as a configuration
// block read from a gateway, and as the gateway's answer to a configuration
// write. Decoding must refuse or decode without reading past the bytes; the
// search lists each gateway once and only from what it may accept; an accepted
// block leaves every count and node index within the model's tables and carries
// only values the editor takes, a refused one leaves the project as it was; a
// write counts as done only for a whole 16-byte answer that arrived complete and
// accepts the block.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "mapping/auto_mapping.h"
#include "model/operator.h"
#include "model/project.h"
#include "net/config_block.h"
#include "net/device_search.h"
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




// Time stands still: every receive window stays open until the datagrams run out.
class StillClock : public net::Clock {
public:
    std::int64_t nowMs() const override { return 0; }
    void sleepUntil(std::int64_t) override {}
};

// The input cut into datagrams: a length byte, then a sender byte (odd: the
// address asked, even: another one), then that many bytes (fewer at the end).
class ChoppedSocket : public net::DatagramSocket {
public:
    explicit ChoppedSocket(std::span<const std::uint8_t> bytes) : rest_(bytes) {}
    bool sendTo(std::span<const std::uint8_t>, const std::string&, std::uint16_t) override { return true; }
    std::optional<net::Datagram> receiveFrom(std::size_t maxSize, int) override {
        if (rest_.size() < 2) return std::nullopt;
        const std::size_t length = std::min<std::size_t>(rest_[0], rest_.size() - 2);
        net::Datagram d;
        d.address = rest_[1] % 2 ? "127.0.0.5" : "127.0.0.9";
        d.bytes.assign(rest_.begin() + 2, rest_.begin() + 2 + static_cast<std::ptrdiff_t>(std::min(length, maxSize)));
        rest_ = rest_.subspan(2 + length);
        ++received;
        return d;
    }
    int received = 0;

private:
    std::span<const std::uint8_t> rest_;
};

void searchOver(std::span<const std::uint8_t> bytes, bool fixed) {
    StillClock clock;
    ChoppedSocket socket(bytes);
    net::EthernetTarget target{fixed, "127.0.0.005", true};
    net::DeviceSearch search(target, &socket, "127.255.255.255", clock);
    search.open();
    search.pass();
    if (search.receiving()) __builtin_trap();
    const auto& rows = search.rows();
    if (static_cast<int>(rows.size()) > socket.received) __builtin_trap();
    if (fixed && rows.size() > 1) __builtin_trap();
    std::set<std::string> macs;
    for (const auto& row : rows) {
        if (row.macText.size() != 17 || !macs.insert(row.macText).second) __builtin_trap();
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (!search.pick(static_cast<int>(r)) || target.remoteConfigAllowed != rows[r].remoteConfigAllowed)
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    for (std::size_t minimum : {net::kBroadcastAnswerMinimum, net::kFixedAnswerMinimum}) {
        const auto device = net::decodeSearchAnswer(bytes, minimum);
        if (device && (size < minimum || device->macText.size() != 17)) __builtin_trap();
    }
    searchOver(bytes, false);
    searchOver(bytes, true);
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
