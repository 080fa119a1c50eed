#pragma once
// The debug monitor window without its widgets: the columns of its layout, the
// row each report gives (newest on top), the report index, the display switch,
// the read-data box, and the saved file.
//
// A session runs for hours: the list keeps only the latest kMaxDebugRows rows
// (older ones scroll away), while every row of the session can be kept in a
// DebugRowStore on disk, so the saved file is whole and memory stays flat.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/texts/text.h"
#include "monitor/debug_row_store.h"
#include "monitor/monitor_reports.h"
#include "monitor/monitor_types.h"

namespace korvex::monitor {

struct DebugColumn {
    Text title;
    // Width in twelfths of the list width (master: 2 each; others 1.5, 3, 7.5 as 3/2, 3, 15/2).
    double twelfths = 2;
};

std::vector<DebugColumn> debugColumns(DebugLayout layout);

// The data text of a report: master " 12 34" (a blank before each byte), the
// other layouts "12 34 " (a blank after each byte); upper-case digits.
std::string debugDataText(const DebugReport& report);

// Whether the pump answers a report: a slave-layout report without its marker
// gets no reply while the reports are displayed.
bool debugReportGetsReply(const DebugReport& report, bool displaying);

// The rows the debug window's list keeps.
inline constexpr std::size_t kMaxDebugRows = 10000;

struct DebugUpdate {
    bool insertRow = false;  // insert `cells` at the top of the list
    std::vector<std::string> cells;
    // Then remove this many rows from the bottom of the list (the oldest).
    std::size_t dropOldest = 0;
    bool readDataChanged = false;  // readDataText() changed
};

// The rows a debug list keeps, newest first. A long session keeps thousands,
// so each row is held as one text (its cells joined by tabs) and cut into
// cells when asked.
class DebugRows {
public:
    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    // The cells of row `row` (0 = newest).
    std::vector<std::string> operator[](std::size_t row) const;
    std::vector<std::string> front() const { return (*this)[0]; }
    std::vector<std::string> back() const { return (*this)[rows_.size() - 1]; }

private:
    friend class DebugSession;
    std::deque<std::string> rows_;
};

class DebugSession {
public:
    // `rowLimit`: the rows kept in rows() (0: none, for a front end that
    // prints each row and holds nothing).
    explicit DebugSession(DebugLayout layout, std::size_t rowLimit = kMaxDebugRows)
        : layout_(layout), rowLimit_(rowLimit) {}

    DebugLayout layout() const { return layout_; }

    // A report as it arrives. While not displaying nothing changes; otherwise
    // the index is raised and, unless hidden (FF), a row goes on top.
    DebugUpdate show(const DebugReport& report);

    // "Stop Displaying" / "Continue to Display".
    void toggleDisplay() { displaying_ = !displaying_; }
    bool displaying() const { return displaying_; }
    Text displayButtonText() const;

    // From now on every row shown is also kept in a temporary file, so the
    // saved file holds every row of the session, not only the rows the list
    // kept. The program's file message when the file cannot be made.
    std::optional<Message> keepEveryRow();
    bool keepsEveryRow() const { return store_.isOpen(); }
    // The rows in the store (every row since the start or the last clear).
    std::uint64_t rowsKept() const { return store_.lines(); }

    // "Clear data": index 0, no rows (kept ones too), empty read-data box.
    void clear();

    // Clicking a row (0 = top) copies its data column into the read-data box.
    // False when there is no such row.
    bool clickRow(std::size_t row);

    int reportIndex() const { return reportIndex_; }
    const std::string& readDataText() const { return readDataText_; }
    // The rows the list keeps (the latest rowLimit), newest first, each with
    // one cell per column.
    const DebugRows& rows() const { return rows_; }

    // "Save Content" / "Stop Saving": whether a path was chosen and waits for
    // the file to be written; the caller owns the path.
    void setSaving(bool on) { saving_ = on; }
    bool saving() const { return saving_; }
    Text saveButtonText() const;

    // The saved file: every row top to bottom (all rows of the session when
    // keepEveryRow() is on, else the rows kept); the master layout with its
    // header. Lines end in "\r\n".
    std::string savedFileText();
    // Writes the saved file to `path` (replacing a regular file, as the
    // Monitor/Modify record does) without holding it in memory. The program's
    // file message on failure, also when the kept rows were lost.
    std::optional<Message> writeSavedFile(const std::string& path);

private:
    // Hands the saved file to `sink` piece by piece; false when the kept rows
    // could not be read back.
    bool forEachSavedPiece(const std::function<bool(std::string_view)>& sink);

    DebugLayout layout_;
    std::size_t rowLimit_;
    DebugRowStore store_;
    int reportIndex_ = 0;
    bool displaying_ = true;
    bool saving_ = false;
    std::string readDataText_;
    DebugRows rows_;
};

}  // namespace korvex::monitor
