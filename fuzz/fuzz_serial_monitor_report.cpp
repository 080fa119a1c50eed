// Feeds arbitrary bytes as a serial monitor stream: the cutter and the reader
// must never look past the bytes, every cut length must lie within them, a
// complete report must read back, and the row and record texts must build; its
// data decode in every format and shape without looking past them, and its
// CSV log line builds.
#include <cstddef>
#include <cstdint>
#include <span>

#include "monitor/monitor_reports.h"
#include "monitor/monitor_session.h"
#include "monitor/report_values.h"
#include "monitor/value_log.h"

namespace {

// Every format over shapes taken from the report's own bytes: never more values
// than the data hold.
void decodeAll(const korvex::monitor::ReportFields& fields, std::uint8_t seed) {
    using namespace korvex::monitor;
    const int codes[] = {1, 2, 3, 4, 5, 6, 15, 16};
    CommandShape shape;
    shape.functionCode = codes[seed & 7];
    if (seed & 8) shape.dataCount = static_cast<std::size_t>(seed >> 4);
    shape.filter = static_cast<DataFilter>((seed >> 4) % 3);
    shape.swap = static_cast<ByteSwap>((seed >> 6) % 3);
    for (const ValueFormat& format : allValueFormats()) {
        const auto values = decodeValues(fields.data, shape, format);
        const std::size_t most = shape.isBitCommand() ? fields.data.size() * 8 : fields.data.size();
        if (values.size() > most) __builtin_trap();
        (void)valueLogLine(LocalTime{}, std::nullopt, fields, joinValueTexts(values));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvex::monitor;
    std::span<const std::uint8_t> rest(data, size);
    MonitorSession session(MonitorMode::Serial);
    session.setSaving(true);
    while (!rest.empty()) {
        const Cut cut = cutSerialReport(rest);
        if (cut.result == CutResult::NeedMore) {
            if (readSerialReport(rest) && rest.size() >= 5 && rest[0] != 1 && rest.size() < 5u + rest[4])
                __builtin_trap();  // a report shorter than its count was accepted
            break;
        }
        if (cut.length == 0 || cut.length > rest.size()) __builtin_trap();
        if (cut.result == CutResult::Complete) {
            const auto report = readSerialReport(rest.first(cut.length));
            if (!report) __builtin_trap();
            const auto update = session.show(*report);
            if (update.row < 0 || update.row >= kMaxMonitorRows) __builtin_trap();
            if (serialRowCells(*report).size() != 4) __builtin_trap();
            decodeAll(reportFields(*report), report->slave);
        }
        rest = rest.subspan(cut.length);
    }
    return 0;
}
