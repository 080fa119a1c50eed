// Feeds arbitrary bytes as a search answer (both acceptance rules), as the
// datagrams of a broadcast pass and of a fixed-address query, and as a
// configuration block read from a gateway: decoding must refuse or decode
// without reading past the bytes, the search lists each gateway once and only
// from what it may accept, and an accepted block leaves every count and node
// index within the model's tables.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "model/project.h"
#include "net/config_block.h"
#include "net/device_search.h"
#include "net/search_answer.h"

namespace {

using namespace korvex;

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
    using namespace korvex;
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
    const bool refused = net::decodeReadBlock(bytes, *project).has_value();
    if (!refused && size < net::kReadBlockSize) __builtin_trap();
    for (int s = 0; s < 2; ++s) {
        const SubnetConfig& c = project->subnet(s);
        if (c.commandCount < 0 || c.commandCount > net::kReadSlots || c.nodeCount < 0 || c.nodeCount > c.commandCount)
            __builtin_trap();
        for (int k = 0; k < c.commandCount; ++k) {
            const auto index = c.commands[static_cast<std::size_t>(k)].nodeIndex;
            if (index < 1 || index > c.nodeCount) __builtin_trap();
        }
    }
    return 0;
}
