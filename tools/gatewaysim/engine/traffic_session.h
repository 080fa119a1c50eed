#pragma once
// What the simulated report streams (the serial monitor, the debug mode and the
// UDP monitor) have in common: the commands reported in turn, the number of the
// next report in the session, the pacing of the reports and the output memory
// the monitor's writes go into. Each stream keeps its own framing and its own
// way of telling a reply.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "monitor_traffic.h"
#include "output_memory.h"
#include "report_pacer.h"

namespace korvex::gatewaysim {

class TrafficSession {
public:
    explicit TrafficSession(ReportRate rate) : pacer_(rate) {}

    // The commands to report; one default command when there are none, so a
    // session always has traffic.
    void setCommands(std::vector<TrafficCommand> commands);
    // Starts a session with report 1 due at `firstAtMs`.
    void start(std::int64_t firstAtMs);
    void stop() { pacer_.stop(); }

    bool reporting() const { return pacer_.running(); }
    bool awaitingReply() const { return pacer_.awaitingReply(); }
    std::optional<std::int64_t> nextReportMs() const { return pacer_.nextReportMs(); }
    // The traffic of the report due at `nowMs`, marked as out and awaiting its
    // reply; nullopt when none is due. Hidden outcomes only with `allowHidden`.
    std::optional<TrafficReport> takeDue(std::int64_t nowMs, bool allowHidden);
    // The reply to the report that is out came at `nowMs`; false (and nothing
    // changes) when no report awaited one.
    bool replied(std::int64_t nowMs) { return pacer_.replied(nowMs); }

    // A monitor's write of `data` at `address`, stored when it lies below `end`.
    void storeWrite(std::uint32_t address, std::span<const std::uint8_t> data, std::uint32_t end);
    const OutputMemory& output() const { return output_; }
    std::uint32_t writesStored() const { return writes_; }

private:
    ReportPacer pacer_;
    OutputMemory output_;
    std::vector<TrafficCommand> commands_{TrafficCommand{}};
    std::uint32_t next_ = 1;
    std::uint32_t writes_ = 0;
};

}  // namespace korvex::gatewaysim
