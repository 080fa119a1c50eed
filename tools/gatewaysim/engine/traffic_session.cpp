/*
 * Keeps what a report stream shares: start numbers reports from 1, takeDue builds a report only
 * when the pacer says one is due, and storeWrite counts just the writes the output memory accepts.
 */
#include "traffic_session.h"

namespace korvex::gatewaysim {

void TrafficSession::setCommands(std::vector<TrafficCommand> commands) {
    commands_ = std::move(commands);
    if (commands_.empty()) commands_.push_back(TrafficCommand{});
}

void TrafficSession::start(std::int64_t firstAtMs) {
    next_ = 1;
    pacer_.start(firstAtMs);
}

std::optional<TrafficReport> TrafficSession::takeDue(std::int64_t nowMs, bool allowHidden) {
    if (!pacer_.takeDue(nowMs)) return std::nullopt;
    return makeTrafficReport(next_++, commands_, output_, allowHidden);
}

void TrafficSession::storeWrite(std::uint32_t address, std::span<const std::uint8_t> data, std::uint32_t end) {
    if (output_.write(address, data, end)) ++writes_;
}

}  // namespace korvex::gatewaysim
