/*
 * Turns search datagrams and TCP configuration requests into answer bytes without doing any I/O,
 * and parses the MAC and address texts the options take. The engine keeps one write-layout block.
 * The constructor builds it from a default project, and each accepted write and each loadProject
 * replace it. readBlock rearranges that block into the read layout, and the monitor stream reports
 * the commands of the same block. receive buffers a connection's bytes until a whole request is in
 * and answers it. For anything it cannot frame or does not know, it sets closeNow, after which it
 * handles no further request on that connection.
 */
#include "net_engine.h"

#include <algorithm>
#include <memory>

#include "model/project.h"
#include "net/config_block.h"
#include "net/search_answer.h"

namespace korvex::gatewaysim {
namespace {

// A request larger than this is not one of ours: the connection is dropped.
constexpr std::uint32_t kLargestPayload = 4096;

// Value of one hex digit in either case, or -1 so callers can reject the text; e.g. 'B' gives 11.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::array<std::uint8_t, 6>> parseMac(const std::string& text) {
    std::array<std::uint8_t, 6> mac{};
    // Exactly 17 characters: six pairs and five separators. A text with a missing or extra
    // character fails here, before any digit is read.
    if (text.size() != 17) return std::nullopt;
    for (std::size_t i = 0; i < 6; ++i) {
        // Pair i starts at 3*i and its separator sits at 3*i+2, so "00-1a-2b-3c-4d-5e" reads pairs
        // at 0, 3, 6, 9, 12 and 15.
        const int hi = hexDigit(text[3 * i]), lo = hexDigit(text[3 * i + 1]);
        // Each separator may be '-' or ':' on its own, so mixed separators pass. The last pair (i
        // == 5) skips the separator check, because index 17 is past the end.
        if (hi < 0 || lo < 0 || (i < 5 && text[3 * i + 2] != '-' && text[3 * i + 2] != ':')) return std::nullopt;
        // E.g. "1a" gives 1*16 + 10 = 26.
        mac[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return mac;
}

std::optional<std::array<std::uint8_t, 4>> parseAddress(const std::string& text) {
    std::array<std::uint8_t, 4> out{};
    std::size_t at = 0;
    for (std::size_t part = 0; part < 4; ++part) {
        int value = 0, digits = 0;
        // At most three digits per part, so in "1234.0.0.1" the first part stops at 123 and then
        // fails on the '4' where a dot must be. Leading zeros are decimal: "010" is 10.
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 3) {
            value = value * 10 + (text[at++] - '0');
            ++digits;
        }
        // An empty part, as in "1..2.3", or a value such as 256 rejects the whole text.
        if (digits == 0 || value > 255) return std::nullopt;
        out[part] = static_cast<std::uint8_t>(value);
        if (part < 3) {
            // Each of the first three parts must be followed by a dot.
            if (at >= text.size() || text[at] != '.') return std::nullopt;
            ++at;
        }
    }
    if (at != text.size()) return std::nullopt;
    return out;
}

// Members are built in declaration order: options_, then monitor_ with the same report rate, then
// written_. The first kept block is the write layout of a freshly reset project with its default
// node, so a read before any write returns that block. The temporary project is dropped once
// composed.
NetGatewayEngine::NetGatewayEngine(NetDeviceOptions options) : options_(options), monitor_(options.reportRate) {
    auto project = std::make_unique<Project>();
    resetToDefaults(*project, 4);
    addDefaultNode(*project);
    written_ = net::composeWriteBlock(*project);
}

// Only a datagram whose header reads and carries the Search command gets an answer. The buffer is
// zero-filled to kSearchAnswerSize, and the fields go at fixed offsets.
std::optional<net::Bytes> NetGatewayEngine::answerSearch(std::span<const std::uint8_t> datagram) const {
    const auto header = net::NetHeader::read(datagram);
    if (!header || !header->is(net::NetCommand::Search)) return std::nullopt;
    net::Bytes a(net::kSearchAnswerSize, 0);
    net::writeU32(a, 0, static_cast<std::uint32_t>(net::NetCommand::Search));
    // The length field counts only the bytes after the header.
    net::writeU32(a, 4, static_cast<std::uint32_t>(net::kSearchAnswerSize - net::NetHeader::kSize));
    net::writeU16(a, 24, options_.firmwareMajor);
    net::writeU16(a, 26, options_.firmwareMinor);
    // The MAC takes bytes 28..33 and the address 36..39; the bytes between and after stay zero
    // unless written below.
    std::copy(options_.mac.begin(), options_.mac.end(), a.begin() + 28);
    std::copy(options_.address.begin(), options_.address.end(), a.begin() + 36);
    net::writeU32(a, 64, options_.remoteConfigAllowed ? 1 : 0);
    return a;
}

// Exact, case-sensitive names. "none" is not accepted, so SearchFault::None only comes from the
// default.
std::optional<SearchFault> parseSearchFault(const std::string& text) {
    if (text == "chatty") return SearchFault::Chatty;
    if (text == "short") return SearchFault::Short;
    if (text == "empty") return SearchFault::Empty;
    return std::nullopt;
}

// The answer is the one a search request built by net::searchRequest() gets, so each round of
// chatter begins with the same datagram a normal search answer is.
std::vector<net::Bytes> NetGatewayEngine::chatter() const {
    auto answer = answerSearch(net::searchRequest());
    // Junk: a datagram of another command, as long as an answer.
    net::Bytes junk(net::kSearchAnswerSize, 0xA5);
    // Command 9 at offset 0, with the 0xA5 fill everywhere else, including the length field. A
    // reader must therefore reject it by its command.
    net::writeU32(junk, 0, 9);
    return {std::move(*answer), std::move(junk)};
}

// Any other datagram gets no datagrams, whatever the fault, because the fault is applied only
// after answerSearch succeeds.
std::vector<net::Bytes> NetGatewayEngine::searchDatagrams(std::span<const std::uint8_t> datagram) const {
    auto answer = answerSearch(datagram);
    if (!answer) return {};
    switch (options_.searchFault) {
        case SearchFault::Chatty:
            // Only the first round is returned here. chatty() and the chatter constants tell a
            // caller to repeat it.
            return chatter();
        case SearchFault::Short:
            // The cut keeps the first 16 bytes, header included. The length field still announces
            // the full payload, so the datagram is shorter than it claims.
            answer->resize(16);
            return {std::move(*answer)};
        case SearchFault::Empty:
            // The zero-length datagram comes first, then the full answer.
            return {net::Bytes{}, std::move(*answer)};
        case SearchFault::None:
            break;
    }
    return {std::move(*answer)};
}

// Replaces the kept block without counting a write, so writes() is unchanged.
void NetGatewayEngine::loadProject(const Project& project) { written_ = net::composeWriteBlock(project); }

void NetGatewayEngine::receiveMonitorDatagram(std::span<const std::uint8_t> datagram, const MonitorPeer& from,
                                              std::int64_t nowMs) {
    // The commands are passed as a callback, so the kept block is decoded only when a start frame
    // asks for them. It is decoded as the block stands at that moment.
    monitor_.receive(datagram, from, nowMs, [this] { return commandsOfWriteBlock(written_); });
}

// Assembles the read layout from two runs of the write layout. The first run is bytes 0..83 plus
// kReadSlots command slots, copied in place. The second starts at the response timeout of layout
// index 1 and runs to the end of its kReadSlots slots; it moves to the offset the read layout
// gives index 1. Bytes not covered stay zero.
net::Bytes NetGatewayEngine::readBlock() const {
    net::Bytes r(net::kReadBlockSize, 0);
    // Bytes of kReadSlots slots, used for both runs; the write layout's later slots are not
    // copied.
    const auto slotsBytes = static_cast<std::ptrdiff_t>(net::kReadSlots * net::CommandSlot::kSize);
    std::copy(written_.begin(), written_.begin() + 84 + slotsBytes, r.begin());
    const auto w2 = net::writeLayoutOffsets(1), r2 = net::readLayoutOffsets(1);
    const auto from = static_cast<std::ptrdiff_t>(w2.responseTimeout);
    const auto to = static_cast<std::ptrdiff_t>(w2.slots) + slotsBytes;
    std::copy(written_.begin() + from, written_.begin() + to, r.begin() + static_cast<std::ptrdiff_t>(r2.responseTimeout));
    // The copy brought the write block's header along; it is overwritten with ReadConfig and the
    // read layout's own length.
    net::writeU32(r, 0, static_cast<std::uint32_t>(net::NetCommand::ReadConfig));
    net::writeU32(r, 4, static_cast<std::uint32_t>(net::kReadBlockSize - net::NetHeader::kSize));
    return r;
}

// Appends to the connection's pending bytes and handles as many complete requests as they hold,
// concatenating their answers. A partial request stays pending for the next call.
net::Bytes NetGatewayEngine::receive(Connection& c, std::span<const std::uint8_t> bytes) {
    c.pending.insert(c.pending.end(), bytes.begin(), bytes.end());
    net::Bytes out;
    // Once closeNow is set, nothing more is handled, even complete requests already pending.
    while (!c.closeNow) {
        const auto header = net::NetHeader::read(c.pending);
        // Too few bytes for a header: wait for more.
        if (!header) break;
        std::size_t whole;
        if (header->is(net::NetCommand::WriteConfig)) {
            // The write layout is longer than its length field says.
            whole = net::kWriteBlockSize;
        } else if (header->length <= kLargestPayload) {
            // E.g. a header with length 10 needs kSize + 10 bytes pending before the request is
            // handled.
            whole = net::NetHeader::kSize + header->length;
        } else {
            // A length above kLargestPayload is taken as garbage, so pending never waits on a
            // payload longer than 4096 bytes.
            c.closeNow = true;
            break;
        }
        if (c.pending.size() < whole) break;
        // request views the pending buffer; it is used before the erase below, which shifts the
        // buffer.
        const std::span<const std::uint8_t> request(c.pending.data(), whole);
        if (header->is(net::NetCommand::ReadConfig)) {
            const net::Bytes block = readBlock();
            out.insert(out.end(), block.begin(), block.end());
        } else if (header->is(net::NetCommand::WriteConfig)) {
            // The whole write layout, header included, becomes the kept block. With keepsWrites
            // false, the write is still counted and answered.
            if (options_.keepsWrites) written_.assign(request.begin(), request.end());
            ++writes_;
            net::Bytes answer(net::kWriteAnswerSize, 0);
            // The configured code goes where the command would be, so a code other than the
            // accepting one reads as a refusal.
            net::writeU32(answer, 0, options_.writeAnswerCode);
            net::writeU32(answer, 4, static_cast<std::uint32_t>(net::kWriteAnswerSize - net::NetHeader::kSize));
            // A count of kWriteAnswerSize or more is ignored and the full answer is sent. A
            // smaller count, e.g. 10, sends bytes 0..9 and ends the connection.
            if (options_.writeAnswerBytes && *options_.writeAnswerBytes < answer.size()) {
                answer.resize(*options_.writeAnswerBytes);
                c.closeNow = true;
            }
            out.insert(out.end(), answer.begin(), answer.end());
        } else if (header->is(net::NetCommand::Restart)) {
            // A restart is only counted; it gets no answer bytes.
            ++restarts_;
        } else {
            // Any other command drops the connection. Its bytes are still erased below.
            c.closeNow = true;
        }
        // Removes the handled request so the next one starts at the front.
        c.pending.erase(c.pending.begin(), c.pending.begin() + static_cast<std::ptrdiff_t>(whole));
    }
    return out;
}

}  // namespace korvex::gatewaysim
