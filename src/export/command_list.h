#pragma once
// Command lists as tables: one row per Modbus command of a subnet, with the
// columns of the property grid. Read from CSV text (comma or semicolon, quoted
// fields, UTF-8 with or without a byte-order mark, CRLF or LF) or from a
// worksheet, and written as CSV.
//
// A list file is untrusted input: its size, its rows, its cells and the length of
// every cell are bounded, and anything malformed gives a message naming the file
// and the row, never a crash.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/project.h"
#include "model/texts/text.h"

namespace korvex {

constexpr std::size_t kMaxListFileBytes = 8u * 1024u * 1024u;
constexpr std::size_t kMaxListCellBytes = 1024;
constexpr int kMaxListRows = 1000;   // rows under the heading row
constexpr int kMaxListCells = 64;    // cells in one row

enum class ListColumn {
    NodeName,
    SlaveAddress,
    FunctionCode,
    StartingAddress,
    NumberOfData,
    MappingAddress,
    BitOffset,
    DataFilter,
    TypeOfScan,
    ByteSwap,
};
constexpr int kListColumnCount = 10;

// The heading a column is written with.
const Text& listColumnHeading(ListColumn column);
// The column a heading names: case and blanks ignored, and a trailing range in
// parentheses ("(1-247)") ignored. nullopt: no column has that name.
std::optional<ListColumn> matchListColumn(std::string_view heading);

// Cells as read from a file, row by row; `line` is where the row starts in the
// file (1 = the heading row of a workbook or the first line of a CSV file).
struct TableRow {
    int line = 0;
    std::vector<std::string> cells;  // UTF-8
};
using Table = std::vector<TableRow>;

// A command list: which columns the file has, and each row's cells by column.
struct CommandList {
    std::array<bool, kListColumnCount> present{};
    struct Row {
        int line = 0;
        std::array<std::string, kListColumnCount> cells;  // UTF-8; empty when absent
        const std::string& operator[](ListColumn c) const { return cells[static_cast<std::size_t>(c)]; }
    };
    std::vector<Row> rows;
    bool has(ListColumn c) const { return present[static_cast<std::size_t>(c)]; }
};

// CSV text into rows of cells. `name` names the file in messages. Empty lines are
// skipped; the separator is the one the first line uses (semicolon when it has
// more semicolons than commas, else comma).
std::optional<Message> parseCsvTable(std::string_view bytes, const std::string& name, Table& out);
// The heading row matched to the columns and the rows under it.
std::optional<Message> commandListFromTable(const Table& table, const std::string& name, CommandList& out);
// A CSV or workbook file (by its ".xlsx" ending) read into a command list.
std::optional<Message> readCommandListFile(const std::string& path, CommandList& out);

// The subnet's commands (0-based subnet) as CSV text: the heading row, then one row
// per command in list order, then one row per node without commands (its function
// code empty). Values as the property grid shows them; `plcForm`: mapping
// addresses are shown in PLC form (no "H").
std::string writeCommandListCsv(const Project& project, int subnet, bool plcForm = false);
// The same written to a file (through a temporary file renamed over it).
std::optional<Message> writeCommandListFile(const Project& project, int subnet, const std::string& path,
                                            bool plcForm = false);

}  // namespace korvex
