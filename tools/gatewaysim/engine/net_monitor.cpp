/*
 * Drives the UDP monitor stream. receive sorts each datagram into a switch frame or a reply, and
 * takeReport turns the session's due traffic into a report addressed to the peer that started it.
 * Besides the TrafficSession, the peer is the only state kept. A start frame from anyone replaces
 * the peer and restarts the session with freshly fetched commands, while stop frames and replies
 * count only from that peer.
 */
#include "net_monitor.h"

#include <algorithm>

#include "net/net_header.h"
#include "report_frames.h"

namespace korvex::gatewaysim {
namespace {

// True only with at least four bytes, the first four all equal to value; later bytes are ignored.
bool fourTimes(std::span<const std::uint8_t> bytes, std::uint8_t value) {
    return bytes.size() >= 4 && std::all_of(bytes.begin(), bytes.begin() + 4, [value](std::uint8_t b) { return b == value; });
}

}  // namespace

void NetMonitorStream::receive(std::span<const std::uint8_t> datagram, const MonitorPeer& from, std::int64_t nowMs,
                               const std::function<std::vector<TrafficCommand>()>& commands) {
    const auto header = net::NetHeader::read(datagram);
    if (!header) return;
    // The payload as far as it came, never more than the header announces.
    const auto payload = datagram.subspan(net::NetHeader::kSize,
                                          std::min<std::size_t>(header->length, datagram.size() - net::NetHeader::kSize));
    if (header->command == kMonitorSwitchCommand) {
        if (fourTimes(payload, kMonitorStartByte)) {
            peer_ = from;
            session_.setCommands(commands());
            session_.start(nowMs);
        } else if (fourTimes(payload, kMonitorStopByte) && from == peer_) {
            session_.stop();
        }
        return;
    }
    // A reply needs at least its four-byte kind field.
    if (header->command != kMonitorReplyCommand || from != peer_ || payload.size() < 4) return;
    // A reply the session does not take stores no write either.
    if (!session_.replied(nowMs)) return;
    // Kind 1 with a two-byte address is a write; any other kind only acknowledges.
    if (net::readU32(payload, 0) == 1 && payload.size() >= 6) {
        const std::uint32_t address = net::readU16(payload, 4);
        session_.storeWrite(address, payload.subspan(6), kMonitorWriteEnd);
    }
}

std::optional<AddressedReport> NetMonitorStream::takeReport(std::int64_t nowMs) {
    const auto traffic = session_.takeDue(nowMs, false);
    if (!traffic) return std::nullopt;
    return AddressedReport{udpMonitorReport(*traffic), peer_};
}

}  // namespace korvex::gatewaysim
