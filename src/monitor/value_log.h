#pragma once
// The CSV log of a monitor: one line per report with its local time, the
// command it belongs to, slave, function code, status, data bytes and the
// values decoded in the chosen type. The fields any report carries are taken
// out of the three report kinds here, so the window and the command line log
// the same way.
#include <cstdint>
#include <optional>
#include <string>

#include "monitor/monitor_reports.h"
#include "monitor/report_values.h"

namespace korvex::monitor {

// A wall-clock reading in local time, handed in by the caller (the core reads
// no clock).
struct LocalTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int utcOffsetMinutes = 0;  // east of UTC positive
};

// ISO 8601 with milliseconds and the offset: "2026-03-01T14:05:09.042+01:00".
std::string isoLocalTime(const LocalTime& time);

// What a report says, whatever its kind.
struct ReportFields {
    std::optional<std::uint8_t> slave;
    std::optional<std::uint8_t> function;  // debug master reports only
    std::string status;                    // the status or direction text
    Bytes data;                            // the data bytes; empty for exceptions and time-outs
};

ReportFields reportFields(const SerialMonitorReport& report);
ReportFields reportFields(const EthernetMonitorReport& report);
ReportFields reportFields(const DebugReport& report);

// The shape to decode a report by: the producing command's when known, else
// registers, or the bits of the function code the report names.
CommandShape shapeForReport(const ReportFields& fields, const std::optional<CommandShape>& command);

// The header line and one line of the log, each ending in "\r\n". `command`
// is the 1-based number of the producing command in its subnet's list, when
// known. Fields holding a comma, a quote or a line break are quoted.
std::string valueLogHeader();
std::string valueLogLine(const LocalTime& time, std::optional<int> command, const ReportFields& fields,
                         const std::string& values);

}  // namespace korvex::monitor
