// Reading a command list from a workbook: the sheet's cells laid out as rows,
// bounded as the CSV reader bounds its rows and cells.
#include "export/xlsx_table.h"

#include <map>

#include "export/xlsx_workbook.h"
#include "model/texts.h"

namespace korvex {

namespace T = texts;

// Fills out with one TableRow per sheet row that has a non-empty or formula cell, in ascending row
// order. Each row's cells sit at column − 1. A fault returns a Message and may leave out partly
// filled.
std::optional<Message> readWorkbookTable(std::vector<std::uint8_t> bytes, const std::string& name, Table& out) {
    out.clear();
    XlsxWorkbook book;
    auto notWorkbook = [&](const Message& m) {
        // The workbook code words its faults for templates; here the file is a list.
        if (m.id == T::ExportTemplateDamaged && m.args.size() >= 2) return Message{T::ListNotWorkbook, {name, m.args[1]}};
        return m;
    };
    if (auto err = book.openBytes(std::move(bytes), name)) return notWorkbook(*err);
    const auto names = book.sheetNames();
    if (names.empty()) return Message{T::ListNoSheet, {name}};
    int sheet = -1;
    // findSheet returns a Message only when no sheet matches, exactly or ignoring ASCII case. Only
    // then is the first sheet in workbook order loaded instead.
    if (book.findSheet(T::ListSheetName.text, sheet)) {
        if (auto err = book.findSheet(names.front(), sheet)) return notWorkbook(*err);
    }
    std::vector<SheetCell> cells;
    // Room for the heading row plus kMaxListRows rows of kMaxListCells cells. If those were 100
    // and 20, this would be 101 × 20 = 2020.
    const std::size_t maxCells = static_cast<std::size_t>(kMaxListRows + 1) * static_cast<std::size_t>(kMaxListCells);
    if (auto err = book.readCells(sheet, cells, maxCells)) return notWorkbook(*err);
    if (cells.empty()) return Message{T::ListEmpty, {name}};
    // readCells stops after storing maxCells + 1 cells, so a larger count means the sheet held
    // more, and the last stored cell's row is the one reported.
    if (cells.size() > maxCells)
        return Message{T::ListTooManyRows, {name, std::to_string(cells.back().row), std::to_string(kMaxListRows)}};
    std::map<std::int32_t, std::size_t> rowAt;
    for (const SheetCell& c : cells) {
        const std::string row = std::to_string(c.row);
        if (c.formula) return Message{T::ListFormulaCell, {name, row, cellReference(c.row, c.column)}};
        if (c.column > kMaxListCells) return Message{T::ListTooManyCells, {name, row, std::to_string(kMaxListCells)}};
        if (c.text.size() > kMaxListCellBytes)
            return Message{T::ListCellTooLong, {name, row, std::to_string(kMaxListCellBytes)}};
        auto it = rowAt.find(c.row);
        if (it == rowAt.end()) {
            // A new row is refused once kMaxListRows + 1 rows exist: the heading row plus
            // kMaxListRows.
            if (static_cast<int>(out.size()) > kMaxListRows)
                return Message{T::ListTooManyRows, {name, row, std::to_string(kMaxListRows)}};
            it = rowAt.emplace(c.row, out.size()).first;
            out.push_back(TableRow{c.row, {}});
        }
        auto& rowCells = out[it->second].cells;
        // Columns are 1-based, and growing to the column leaves skipped ones as empty strings, so
        // column 3 alone gives {"", "", text}.
        if (rowCells.size() < static_cast<std::size_t>(c.column)) rowCells.resize(static_cast<std::size_t>(c.column));
        rowCells[static_cast<std::size_t>(c.column) - 1] = c.text;
    }
    return std::nullopt;
}

}  // namespace korvex
