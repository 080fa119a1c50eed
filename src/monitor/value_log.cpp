/*
 * Reduces the three report kinds to one ReportFields and writes them as lines of the value log.
 * reportFields chooses slave, function, status text and data for each kind. shapeForReport chooses
 * how those data bytes are decoded. valueLogLine joins the time, command number, fields and
 * decoded values text into one CSV line in the column order of valueLogHeader.
 */
#include "monitor/value_log.h"

#include <cstdio>
#include <cstdlib>

#include "model/csv_field.h"
#include "model/texts.h"
#include "monitor/row_texts.h"

namespace korvex::monitor {
namespace {

// Uppercase hex pairs separated by single blanks, such as "1A 02", with nothing at either end; no
// bytes give an empty field.
std::string upperHexBytes(const Bytes& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (std::uint8_t b : bytes) {
        if (!out.empty()) out += ' ';
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

template <typename T>
std::string optionalNumber(const std::optional<T>& value) {
    // An absent value gives an empty field. A uint8_t value is promoted to int by to_string, so it
    // prints as a number, not a character.
    return value ? std::to_string(*value) : std::string();
}

}  // namespace

std::string isoLocalTime(const LocalTime& t) {
    // The sign is written on its own and the absolute offset is split into hours and minutes, so
    // -90 gives "-01:30".
    const int offset = std::abs(t.utcOffsetMinutes);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.millisecond, t.utcOffsetMinutes < 0 ? '-' : '+', offset / 60,
                  offset % 60);
    return buffer;
}

ReportFields reportFields(const SerialMonitorReport& report) {
    ReportFields fields;
    fields.slave = report.slave;
    fields.status = statusText(report.status).str();
    // Exception and time-out reports log no data bytes.
    if (report.status != serial_status::Abnormal && report.status != serial_status::Timeout) fields.data = report.data;
    return fields;
}

ReportFields reportFields(const EthernetMonitorReport& report) {
    ReportFields fields;
    fields.slave = report.slave;
    // An Ethernet status above 3 has no text and logs as an empty field.
    fields.status = report.status <= 3 ? statusText(static_cast<std::uint8_t>(report.status)).str() : std::string();
    if (report.status != serial_status::Abnormal && report.status != serial_status::Timeout) fields.data = report.data;
    return fields;
}

ReportFields reportFields(const DebugReport& report) {
    ReportFields fields;
    switch (report.layout) {
        case DebugLayout::Master:
            fields.slave = report.slave;
            fields.function = report.function;
            fields.status = statusText(report.statusOrDirection).str();
            if (report.statusOrDirection != serial_status::Abnormal &&
                report.statusOrDirection != serial_status::Timeout)
                fields.data = report.data;
            break;
        // Slave and user-config debug reports always keep their data and carry no slave or
        // function.
        case DebugLayout::Slave:
            fields.status = slaveDirectionText(report.statusOrDirection).str();
            fields.data = report.data;
            break;
        case DebugLayout::UserConfig:
            fields.status = userConfigDirectionText(report.statusOrDirection).str();
            fields.data = report.data;
            break;
    }
    return fields;
}

// A known command shape wins. Otherwise the function code the report names is used only when it is
// a bit command; any other code keeps the register default 3, and the count stays empty.
CommandShape shapeForReport(const ReportFields& fields, const std::optional<CommandShape>& command) {
    if (command) return *command;
    CommandShape shape;
    if (fields.function) {
        const CommandShape named{*fields.function, std::nullopt};
        if (named.isBitCommand()) shape.functionCode = named.functionCode;
    }
    return shape;
}

std::string valueLogHeader() { return texts::ValueLogHeader.str() + "\r\n"; }

std::string valueLogLine(const LocalTime& time, std::optional<int> command, const ReportFields& fields,
                         const std::string& values) {
    std::string line = isoLocalTime(time);
    // Numbers and hex bytes need no quoting, so only the status and values texts pass through
    // csvField.
    for (const std::string& field : {optionalNumber(command), optionalNumber(fields.slave),
                                     optionalNumber(fields.function), csvField(fields.status),
                                     upperHexBytes(fields.data), csvField(values)}) {
        line += ',';
        line += field;
    }
    return line + "\r\n";
}

}  // namespace korvex::monitor
