/*
 * Runs the serial monitor line. takeReport hands out each due report, and receive assembles the
 * program's reply byte by byte, stores a write and tells the session when the reply is complete.
 * Starting and stopping a session both discard any half-received reply, so each session begins
 * with an empty reply buffer.
 */
#include "serial_monitor_device.h"

#include "report_frames.h"

namespace korvex::gatewaysim {

SerialMonitorDevice::SerialMonitorDevice(std::vector<TrafficCommand> commands, ReportRate rate) : session_(rate) {
    session_.setCommands(std::move(commands));
}

void SerialMonitorDevice::startSession(std::int64_t firstAtMs) {
    reply_.clear();
    session_.start(firstAtMs);
}

void SerialMonitorDevice::stopSession() {
    reply_.clear();
    session_.stop();
}

std::optional<serial::Bytes> SerialMonitorDevice::takeReport(std::int64_t nowMs) {
    const auto traffic = session_.takeDue(nowMs, true);
    if (!traffic) return std::nullopt;
    // A reply still incomplete belonged to the report given up.
    reply_.clear();
    ++sent_;
    return serialMonitorReport(*traffic);
}

std::vector<Answer> SerialMonitorDevice::receive(std::span<const std::uint8_t> bytes, std::int64_t nowMs) {
    // A gap longer than kReplyGapMs since the last byte discards a partial reply; e.g. bytes at 0
    // ms and 250 ms do not join.
    if (!reply_.empty() && nowMs - lastByteMs_ > kReplyGapMs) reply_.clear();
    lastByteMs_ = nowMs;
    for (std::uint8_t b : bytes) {
        // Bytes while no report awaits a reply are dropped one by one.
        if (!session_.awaitingReply()) continue;
        // Until a reply starts, bytes other than 00 and 01 are skipped.
        if (reply_.empty() && b != 0x00 && b != 0x01) continue;
        reply_.push_back(b);
        // A reply starting 00 ends at once. One starting 01 ends once four bytes plus the count in
        // byte 3 are in: 01 40 00 02 AA BB is six bytes.
        if (reply_[0] == 0x00 || (reply_.size() >= 4 && reply_.size() == 4u + reply_[3])) finishReply(nowMs);
    }
    return {};
}

void SerialMonitorDevice::finishReply(std::int64_t nowMs) {
    if (reply_[0] == 0x01) {
        // Address from bytes 1 and 2, high byte first: 40 10 gives 0x4010.
        const std::uint32_t address = static_cast<std::uint32_t>(reply_[1] << 8 | reply_[2]);
        const auto data = std::span<const std::uint8_t>(reply_).subspan(4);
        session_.storeWrite(address, data, kMonitorWriteEnd);
    }
    reply_.clear();
    ++replies_;
    // Called for acknowledgements and writes alike, after any store.
    session_.replied(nowMs);
}

}  // namespace korvex::gatewaysim
