/*
 * Forwards the stream's calls to its TrafficSession, adding the parsing of D4 write replies into
 * output memory and the building of report frames from due traffic in the stream's layout.
 */
#include "debug_stream.h"

namespace korvex::gatewaysim {

void DebugStream::start(std::vector<TrafficCommand> commands, std::int64_t nowMs) {
    session_.setCommands(std::move(commands));
    session_.start(nowMs);
}

bool DebugStream::reply(std::span<const std::uint8_t> data, std::int64_t nowMs) {
    if (!session_.replied(nowMs)) return false;
    // A write: 01, address, at least one data byte.
    if (data.size() >= 4 && data[0] == 0x01) {
        // Big-endian address from data bytes 1 and 2: data 01 40 05 7F stores the single byte 7F
        // at 0x4005; shorter data or a first byte other than 01 stores nothing.
        const std::uint32_t address = static_cast<std::uint32_t>(data[1] << 8 | data[2]);
        session_.storeWrite(address, data.subspan(3), kDebugWriteEnd);
    }
    return true;
}

std::optional<Bytes> DebugStream::takeReport(std::int64_t nowMs) {
    const auto traffic = session_.takeDue(nowMs, true);
    if (!traffic) return std::nullopt;
    return debugReport(*traffic, layout_);
}

}  // namespace korvex::gatewaysim
