// Feeds arbitrary bytes as a debug monitor stream in each layout, and as the
// debug information answer: cuts stay within the bytes, every report reads and
// shows without looking past them, and an accepted information answer is 16
// bytes with a right sum and a known layout. The session keeps two rows in its
// list and every row in its store: the saved file has a line per row shown.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "monitor/debug_session.h"
#include "monitor/monitor_reports.h"
#include "monitor/report_values.h"
#include "monitor/value_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvex::monitor;
    const std::span<const std::uint8_t> bytes(data, size);
    for (DebugLayout layout : {DebugLayout::Master, DebugLayout::Slave, DebugLayout::UserConfig}) {
        DebugSession session(layout, 2);
        const bool stored = !session.keepEveryRow();
        std::size_t rows = 0;
        std::span<const std::uint8_t> rest = bytes;
        while (!rest.empty()) {
            Cut cut = cutDebugReport(layout, rest);
            // A stream that stops is taken as it stands (a slave report waits
            // for quiet; anything else is dropped after its time-out).
            if (cut.result == CutResult::NeedMore) cut = {CutResult::Complete, rest.size()};
            if (cut.length == 0 || cut.length > rest.size()) __builtin_trap();
            const DebugReport report = readDebugReport(layout, rest.first(cut.length));
            if (report.length != cut.length || report.data.size() > cut.length) __builtin_trap();
            const ReportFields fields = reportFields(report);
            if (fields.data.size() > report.data.size()) __builtin_trap();
            const auto values =
                decodeValues(fields.data, shapeForReport(fields, std::nullopt), {ValueType::F32, ByteOrder::Cdab});
            if (values.size() > fields.data.size() * 8) __builtin_trap();
            const auto update = session.show(report);
            if (update.insertRow && update.cells.size() != debugColumns(layout).size()) __builtin_trap();
            if (update.insertRow) ++rows;
            if (session.rows().size() > 2) __builtin_trap();
            rest = rest.subspan(cut.length);
        }
        session.clickRow(0);
        const std::string saved = session.savedFileText();
        const std::size_t lines = static_cast<std::size_t>(std::count(saved.begin(), saved.end(), '\n'));
        const std::size_t header = layout == DebugLayout::Master ? 1 : 0;
        if (stored && lines != rows + header) __builtin_trap();
    }
    const auto check = checkDebugInformation(bytes);
    if (check.layout) {
        if (size < kDebugInformationSize || bytes[0] != 0xD0 || check.failure) __builtin_trap();
        std::uint8_t sum = 0;
        for (std::size_t i = 0; i < 15; ++i) sum = static_cast<std::uint8_t>(sum + bytes[i]);
        if (sum != bytes[15]) __builtin_trap();
    } else if (!check.failure) {
        __builtin_trap();
    }
    return 0;
}
