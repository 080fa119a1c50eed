/*
 * Turns debug reports into list rows and writes the saved file. show builds each report's cells
 * for the layout, then appends the saved-line form to the DebugRowStore when it is open. It also
 * pushes the tab-joined row onto the front of DebugRows, trimming the oldest beyond rowLimit_.
 * Saving goes through forEachSavedPiece: the master header, then either the store's lines newest
 * first or the rows the list kept. savedFileText gathers those pieces into one string;
 * writeSavedFile writes them in chunks to a RecordFile. readDataText_ is set by show and clickRow
 * and emptied by clear.
 */
#include "monitor/debug_session.h"

#include <cerrno>
#include <cstdio>

#include "model/file_io.h"
#include "model/texts.h"
#include "monitor/record_file.h"
#include "monitor/row_texts.h"

namespace korvex::monitor {

namespace {

// The header of the master layout's saved file, its blanks as the columns line up.
const std::string& masterHeader() {
    // Built once on first use; the blank counts line the header titles up over the saved columns.
    static const std::string header = texts::ColumnIndex.str() + std::string(5, ' ') + texts::ColumnStatus.str() +
                                      std::string(7, ' ') + texts::ColumnSlaveAddress.str() + std::string(8, ' ') +
                                      texts::ColumnFunctionCode.str() + std::string(3, ' ') +
                                      texts::ColumnStartingAddress.str() + std::string(7, ' ') +
                                      texts::ColumnDataOrException.str() + "\r\n";
    return header;
}

// The index of the data cell: master rows have six cells (data at 5), the other layouts three
// (data at 2).
std::size_t dataColumn(DebugLayout layout) { return layout == DebugLayout::Master ? 5 : 2; }

// One line of the saved file.
std::string savedLine(DebugLayout layout, const std::vector<std::string>& c) {
    // Indexes the cells directly, so master rows must have at least six cells and the others
    // three. Master puts two tabs after the slave address and after the starting address.
    if (layout == DebugLayout::Master)
        return c[0] + "\t" + c[1] + "\t" + c[2] + "\t\t" + c[3] + "\t" + c[4] + "\t\t" + c[5] + "\r\n";
    return c[0] + "\t" + c[1] + "\t" + c[2] + "\r\n";
}

// Pieces of the saved file are gathered up to this size before each write.
constexpr std::size_t kSaveChunk = 64 * 1024;

void appendHexUpper(std::string& out, std::uint8_t b) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out += digits[b >> 4];
    out += digits[b & 15];
}

}  // namespace

// Splits at every tab, keeping empty cells: "1\t\tx" gives "1", "" and "x". rows_.at throws
// std::out_of_range for a row past the end.
std::vector<std::string> DebugRows::operator[](std::size_t row) const {
    std::vector<std::string> cells;
    const std::string& text = rows_.at(row);
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = text.find('\t', start);
        cells.push_back(text.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return cells;
}

std::vector<DebugColumn> debugColumns(DebugLayout layout) {
    if (layout == DebugLayout::Master)
        return {{texts::ColumnIndex, 2},         {texts::ColumnStatus, 2},           {texts::ColumnSlaveAddress, 2},
                {texts::ColumnFunctionCode, 2},  {texts::ColumnStartingAddress, 2}, {texts::ColumnDataOrException, 2}};
    // Both sets of widths add up to 12: six times 2, or 1.5 + 3 + 7.5.
    return {{texts::ColumnIndex, 1.5}, {texts::ColumnStatus, 3}, {texts::ColumnData, 7.5}};
}

std::string debugDataText(const DebugReport& report) {
    std::string out;
    out.reserve(report.data.size() * 3);
    for (std::uint8_t b : report.data) {
        // Bytes 0x12 0xAB give " 12 AB" for master and "12 AB " otherwise; three characters per
        // byte, as reserved.
        if (report.layout == DebugLayout::Master) out += ' ';
        appendHexUpper(out, b);
        if (report.layout != DebugLayout::Master) out += ' ';
    }
    return out;
}

bool debugReportGetsReply(const DebugReport& report, bool displaying) {
    // False only while displaying in the slave layout for a report without its marker; a session
    // that is not displaying replies to every report.
    return !(displaying && report.layout == DebugLayout::Slave && !report.hasSlaveMarker());
}

DebugUpdate DebugSession::show(const DebugReport& report) {
    DebugUpdate update;
    // Not displaying: an empty update, and the index is not raised.
    if (!displaying_) return update;
    // A slave-layout report without its marker is neither counted nor shown.
    if (layout_ == DebugLayout::Slave && !report.hasSlaveMarker()) return update;
    // Raised before the hidden check, so hidden reports use up a number: shown, hidden, shown
    // gives rows 1 and 3.
    ++reportIndex_;
    if (report.statusOrDirection == debug_code::Hidden) return update;
    std::vector<std::string> cells{std::to_string(reportIndex_)};
    const std::uint8_t code = report.statusOrDirection;
    switch (layout_) {
        case DebugLayout::Master:
            cells.push_back(statusText(code).str());
            cells.push_back(std::to_string(report.slave));
            cells.push_back(std::to_string(report.function));
            cells.push_back(std::to_string(report.start));
            break;
        case DebugLayout::Slave: cells.push_back(slaveDirectionText(code).str()); break;
        case DebugLayout::UserConfig: cells.push_back(userConfigDirectionText(code).str()); break;
    }
    cells.push_back(debugDataText(report));
    // The read-data box follows the newest row even when rowLimit_ is 0 and the list keeps
    // nothing.
    readDataText_ = cells.back();
    // The append result is not checked here; a lost store keeps its reason and shows up when
    // saving.
    if (store_.isOpen()) store_.append(savedLine(layout_, cells));
    if (rowLimit_ > 0) {
        std::string joined = cells[0];
        for (std::size_t c = 1; c < cells.size(); ++c) joined += '\t' + cells[c];
        rows_.rows_.push_front(std::move(joined));
        // dropOldest counts the rows removed; once the list is full, each new row drops one.
        for (; rows_.size() > rowLimit_; ++update.dropOldest) rows_.rows_.pop_back();
    }
    update.insertRow = true;
    update.cells = std::move(cells);
    update.readDataChanged = true;
    return update;
}

Text DebugSession::displayButtonText() const {
    return displaying_ ? texts::MonitorStopDisplaying : texts::MonitorContinueDisplay;
}

std::optional<Message> DebugSession::keepEveryRow() { return store_.open(); }

// The kept rows on disk are emptied too, so a later save starts from here. The display and saving
// switches are left as they are.
void DebugSession::clear() {
    reportIndex_ = 0;
    rows_.rows_.clear();
    store_.clear();
    readDataText_.clear();
}

bool DebugSession::clickRow(std::size_t row) {
    if (row >= rows_.size()) return false;
    // The row is split again from its joined text to get the data cell.
    readDataText_ = rows_[row][dataColumn(layout_)];
    return true;
}

Text DebugSession::saveButtonText() const { return saving_ ? texts::MonitorStopSaving : texts::MonitorSaveContent; }

bool DebugSession::forEachSavedPiece(const std::function<bool(std::string_view)>& sink) {
    // A sink that refuses the header ends the save with no rows, still counted as success.
    if (layout_ == DebugLayout::Master && !sink(masterHeader())) return true;
    // An open store wins over the list: every row of the session, newest first.
    if (store_.isOpen()) return store_.forEachNewestFirst(sink);
    // A lost store is reported instead of falling back to the shorter list.
    if (store_.failure()) return false;
    // Without a store the list's rows go out, also newest first.
    for (std::size_t row = 0; row < rows_.size(); ++row)
        if (!sink(savedLine(layout_, rows_[row]))) break;
    return true;
}

std::string DebugSession::savedFileText() {
    std::string out;
    // The read result is ignored here: with a lost store the text holds only the master header, or
    // nothing.
    forEachSavedPiece([&out](std::string_view piece) {
        out += piece;
        return true;
    });
    return out;
}

std::optional<Message> DebugSession::writeSavedFile(const std::string& path) {
    RecordFile file;
    if (std::optional<Message> failure = file.open(path)) return failure;
    std::string chunk;
    int writeError = 0;
    // Records errno from a failed append (EIO when errno is 0) and returns false, so the sink
    // stops the reading.
    const auto flush = [&] {
        if (!file.append(chunk)) writeError = errno ? errno : EIO;
        chunk.clear();
        return writeError == 0;
    };
    const bool read = forEachSavedPiece([&](std::string_view piece) {
        chunk += piece;
        // Pieces collect until the chunk reaches kSaveChunk; only then does the short-circuit call
        // flush. A piece larger than that is written whole.
        return chunk.size() < kSaveChunk || flush();
    });
    // Writes what is left after the last piece.
    if (writeError == 0 && !chunk.empty()) flush();
    file.close();
    // A write error is reported before a read error.
    if (writeError != 0) return fileErrorMessage(writeError, path, FileAction::Save);
    // The store's own reason when it has one, else a generic read error for the path.
    if (!read) return store_.failure() ? *store_.failure() : fileErrorMessage(EIO, path, FileAction::Save);
    return std::nullopt;
}

}  // namespace korvex::monitor
