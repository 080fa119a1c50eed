// Command lists as CSV: the column headings, the CSV reader (RFC 4180 quoting,
// comma or semicolon), the heading match and the writer.
#include "export/command_list.h"

#include <algorithm>

#include "export/xlsx_table.h"
#include "model/csv_field.h"
#include "model/blank_text.h"
#include "model/encoding.h"
#include "model/file_io.h"
#include "model/texts.h"

namespace korvex {

namespace T = texts;

namespace {

// Indexed by ListColumn's value, so this order must match the enum's. listColumnHeading,
// matchListColumn and the writer's fixed cell positions all depend on it.
const Text* const kHeadings[kListColumnCount] = {
    &T::ListColumnNodeName,      &T::ListColumnSlaveAddress, &T::ListColumnFunctionCode, &T::ListColumnStartingAddress,
    &T::ListColumnNumberOfData,  &T::ListColumnMappingAddress, &T::ListColumnBitOffset, &T::ListColumnDataFilter,
    &T::ListColumnTypeOfScan,    &T::ListColumnByteSwap,
};


// Lower case, blanks removed, a trailing "(...)" removed.
std::string headingKey(std::string_view h) {
    std::string s;
    for (char c : h) {
        if (isBlank(c)) continue;
        // Only ASCII A to Z are lowered; every other byte, including the bytes of UTF-8 sequences,
        // passes through unchanged.
        s.push_back((c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c);
    }
    // Example: "Slave Address (1-247)" becomes "slaveaddress(1-247)" and then "slaveaddress". A
    // key that starts with its "(" keeps it, since open must be above 0, so this step alone never
    // empties a key.
    if (!s.empty() && s.back() == ')') {
        const auto open = s.rfind('(');
        if (open != std::string::npos && open > 0) s.erase(open);
    }
    return s;
}

// Whether the bytes are well-formed UTF-8 without a zero byte; `bad` is the
// offset of the first fault.
bool validUtf8(std::string_view s, std::size_t& bad) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        std::uint32_t cp = 0;
        // A zero byte counts as a fault here although UTF-8 itself allows it.
        if (c == 0) {
            bad = i;
            return false;
        } else if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1;
            cp = c & 0x1Fu;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2;
            cp = c & 0x0Fu;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3;
            cp = c & 0x07u;
        } else {
            bad = i;
            return false;
        }
        // The last continuation byte sits at i + n, so that index must be below the size. A
        // sequence cut off by the end of the text fails at its lead byte.
        if (i + n >= s.size()) {
            bad = i;
            return false;
        }
        for (std::size_t k = 1; k <= n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) {
                bad = i;
                return false;
            }
            // Each continuation byte adds six bits. For E2 82 AC: 2, then (2<<6)|2, then
            // ((2<<6)|2)<<6 | 0x2C = 0x20AC.
            cp = (cp << 6) | (d & 0x3Fu);
        }
        const std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        // least[n] is the smallest code point that needs n continuation bytes, so overlong forms
        // such as C0 80 fail, as do values above U+10FFFF and UTF-16 surrogates. bad always points
        // at the lead byte.
        if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            bad = i;
            return false;
        }
        i += n + 1;
    }
    return true;
}

// Gives the 1-based line of a byte offset: one plus the newlines before it. An offset past the end
// counts the whole text.
int lineAt(std::string_view s, std::size_t offset) {
    return 1 + static_cast<int>(std::count(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(std::min(offset, s.size())), '\n'));
}

// Counts separators on the first line only, skipping those inside quotes. Each quote toggles the
// state, so a doubled "" inside a field leaves it unchanged, and a newline inside quotes doesn't
// end the line. On a tie, including no separators at all, the comma wins: "a;b,c" has one of each
// and gives ','.
char separatorOf(std::string_view s) {
    int commas = 0, semicolons = 0;
    bool quoted = false;
    for (char c : s) {
        if (c == '"') quoted = !quoted;
        else if (!quoted && c == '\n') break;
        else if (!quoted && c == ',') ++commas;
        else if (!quoted && c == ';') ++semicolons;
    }
    return semicolons > commas ? ';' : ',';
}

// A row with no cells also counts as empty, because all_of over an empty range is true.
bool allEmpty(const std::vector<std::string>& cells) {
    return std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return c.empty(); });
}

// Only the exact text "-1" becomes empty; any other value, even " -1", is kept as it is.
std::string gridBlank(const std::string& s) { return s == "-1" ? std::string() : s; }

}  // namespace

// No range check here: column must be one of the enum's values.
const Text& listColumnHeading(ListColumn column) { return *kHeadings[static_cast<std::size_t>(column)]; }

std::optional<ListColumn> matchListColumn(std::string_view heading) {
    const std::string key = headingKey(heading);
    // A heading made only of blanks gives an empty key and matches no column.
    if (key.empty()) return std::nullopt;
    for (int i = 0; i < kListColumnCount; ++i) {
        // Each stored heading is keyed the same way, so one stored with a range in parentheses
        // still matches its bare name. The first column whose key is equal wins.
        if (headingKey(kHeadings[i]->text) == key) return static_cast<ListColumn>(i);
    }
    return std::nullopt;
}

std::optional<Message> parseCsvTable(std::string_view bytes, const std::string& name, Table& out) {
    // out is cleared first, so after an error it holds the rows read before the fault.
    out.clear();
    // The size limit is checked before the byte-order mark is stripped, so the mark counts toward
    // it.
    if (bytes.size() > kMaxListFileBytes)
        return Message{T::ListTooLarge, {name, std::to_string(kMaxListFileBytes)}};
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    // Text that is empty or only blanks after the mark is reported as empty, before the UTF-8
    // check runs.
    if (std::all_of(bytes.begin(), bytes.end(), isBlank)) return Message{T::ListEmpty, {name}};
    std::size_t bad = 0;
    // The fault is reported with the line of its lead byte, computed by lineAt.
    if (!validUtf8(bytes, bad)) return Message{T::ListNotText, {name, std::to_string(lineAt(bytes, bad))}};

    const char sep = separatorOf(bytes);
    std::size_t i = 0;
    // line counts every newline consumed so far, including those inside quoted fields, so row.line
    // is the line where the row starts.
    int line = 1;
    while (i < bytes.size()) {
        TableRow row;
        row.line = line;
        std::string cell;
        bool endOfRow = false;
        while (!endOfRow) {
            cell.clear();
            if (i < bytes.size() && bytes[i] == '"') {
                // A quoted field: "" is one quote; it ends at a lone quote, which a
                // separator, a line end or the end of the text must follow.
                const int opened = line;
                ++i;
                bool closed = false;
                while (i < bytes.size()) {
                    const char c = bytes[i];
                    if (c == '"') {
                        if (i + 1 < bytes.size() && bytes[i + 1] == '"') {
                            cell.push_back('"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    if (c == '\n') ++line;
                    cell.push_back(c);
                    ++i;
                    // Counted on the unquoted content, so a quoted cell may hold up to
                    // kMaxListCellBytes bytes, newlines included. The message names the line where
                    // the quote opened.
                    if (cell.size() > kMaxListCellBytes)
                        return Message{T::ListCellTooLong, {name, std::to_string(opened), std::to_string(kMaxListCellBytes)}};
                }
                if (!closed) return Message{T::ListBadQuotes, {name, std::to_string(opened)}};
                // A CR right after the closing quote is dropped so CRLF files work. Anything other
                // than the separator, LF or the end then fails, as in "ab"c.
                if (i < bytes.size() && bytes[i] == '\r') ++i;
                if (i < bytes.size() && bytes[i] != sep && bytes[i] != '\n')
                    return Message{T::ListBadQuotes, {name, std::to_string(opened)}};
            } else {
                while (i < bytes.size() && bytes[i] != sep && bytes[i] != '\n') {
                    // In an unquoted field a quote anywhere, as in ab"c, is an error and never a
                    // literal character.
                    if (bytes[i] == '"') return Message{T::ListBadQuotes, {name, std::to_string(line)}};
                    cell.push_back(bytes[i]);
                    ++i;
                    // One extra byte is allowed while reading, so a trailing CR on a full-length
                    // cell isn't counted. The exact limit is checked after the CR is removed.
                    if (cell.size() > kMaxListCellBytes + 1)
                        return Message{T::ListCellTooLong, {name, std::to_string(line), std::to_string(kMaxListCellBytes)}};
                }
                if (!cell.empty() && cell.back() == '\r') cell.pop_back();
                if (cell.size() > kMaxListCellBytes)
                    return Message{T::ListCellTooLong, {name, std::to_string(line), std::to_string(kMaxListCellBytes)}};
            }
            // Checked before the push, so a row holds at most kMaxListCells cells. The message
            // names the row's first line.
            if (static_cast<int>(row.cells.size()) >= kMaxListCells)
                return Message{T::ListTooManyCells, {name, std::to_string(row.line), std::to_string(kMaxListCells)}};
            row.cells.push_back(cell);
            // A separator as the very last byte leaves i at the end with the row still open, so
            // the next pass adds one more empty cell: "a," gives two cells.
            if (i >= bytes.size()) {
                endOfRow = true;
            } else if (bytes[i] == sep) {
                ++i;
            } else {  // '\n'
                ++i;
                ++line;
                endOfRow = true;
            }
        }
        // Rows whose cells are all empty are dropped and never count toward the limit. This covers
        // blank lines, a lone CR and ",,".
        if (allEmpty(row.cells)) continue;
        // out still includes the heading row, so this fails once it already holds kMaxListRows + 1
        // rows. At most kMaxListRows rows are kept under the heading.
        if (static_cast<int>(out.size()) > kMaxListRows)
            return Message{T::ListTooManyRows, {name, std::to_string(row.line), std::to_string(kMaxListRows)}};
        out.push_back(std::move(row));
    }
    return std::nullopt;
}

std::optional<Message> commandListFromTable(const Table& table, const std::string& name, CommandList& out) {
    // out is reset first, so after an error it may still hold the column marks set before the
    // fault.
    out = CommandList{};
    if (table.empty()) return Message{T::ListEmpty, {name}};
    // With the heading row first, table[kMaxListRows + 1] is the first row over the limit, and its
    // line is the one reported. Tables from either reader reach this check.
    if (table.size() > static_cast<std::size_t>(kMaxListRows) + 1)
        return Message{T::ListTooManyRows,
                       {name, std::to_string(table[static_cast<std::size_t>(kMaxListRows) + 1].line),
                        std::to_string(kMaxListRows)}};
    const TableRow& head = table.front();
    std::vector<std::optional<ListColumn>> columns;
    for (const std::string& h : head.cells) {
        // A heading of only spaces and tabs leaves its column unnamed (nullopt) instead of being
        // refused.
        if (h.find_first_not_of(" \t") == std::string::npos) {
            columns.push_back(std::nullopt);
            continue;
        }
        const auto c = matchListColumn(h);
        if (!c) return Message{T::ListUnknownColumn, {name, h}};
        auto& present = out.present[static_cast<std::size_t>(*c)];
        // present doubles as the duplicate check. "Slave address" and "SLAVE ADDRESS (1-247)" give
        // the same column, so the second one is refused.
        if (present) return Message{T::ListDuplicateColumn, {name, h}};
        present = true;
        columns.push_back(c);
    }
    for (std::size_t r = 1; r < table.size(); ++r) {
        const TableRow& tr = table[r];
        // Rows with only empty cells are skipped here too, whichever reader built the table.
        if (allEmpty(tr.cells)) continue;
        CommandList::Row row;
        row.line = tr.line;
        for (std::size_t k = 0; k < tr.cells.size(); ++k) {
            const std::string& v = tr.cells[k];
            // A value under an unnamed heading or past the last heading is an error, but empty
            // cells there are ignored, so trailing commas do no harm. Columns a row lacks stay
            // empty strings.
            if (k >= columns.size() || !columns[k]) {
                if (!v.empty()) return Message{T::ListCellWithoutHeading, {name, std::to_string(tr.line)}};
                continue;
            }
            row.cells[static_cast<std::size_t>(*columns[k])] = v;
        }
        out.rows.push_back(std::move(row));
    }
    // A heading row alone, or only blank rows under it, is refused.
    if (out.rows.empty()) return Message{T::ListNoRows, {name}};
    return std::nullopt;
}

std::optional<Message> readCommandListFile(const std::string& path, CommandList& out) {
    out = CommandList{};
    std::vector<std::uint8_t> bytes;
    // The cap is one past the limit, so the check below can tell a file over the limit from one
    // exactly at it.
    if (auto err = readWholeFile(path, bytes, kMaxListFileBytes + 1)) return err;
    if (bytes.size() > kMaxListFileBytes) return Message{T::ListTooLarge, {path, std::to_string(kMaxListFileBytes)}};
    Table table;
    // headingKey lowers the last five characters, so ".XLSX" also selects the workbook reader. Any
    // other ending is parsed as CSV.
    const bool workbook = path.size() >= 5 && headingKey(path.substr(path.size() - 5)) == ".xlsx";
    if (workbook) {
        if (auto err = readWorkbookTable(std::move(bytes), path, table)) return err;
    } else {
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (auto err = parseCsvTable(text, path, table)) return err;
    }
    // Both readers feed the same heading match, so CSV and workbook lists follow one set of rules.
    // path names the file in every message.
    return commandListFromTable(table, path, out);
}

std::string writeCommandListCsv(const Project& project, int subnet, bool plcForm) {
    const SubnetConfig& c = project.subnet(subnet);
    std::string out;
    // Every row has exactly kListColumnCount cells joined by commas and ended by CRLF, and each
    // cell goes through csvField. The writer always uses a comma as the separator.
    auto row = [&](const std::array<std::string, kListColumnCount>& cells) {
        for (int i = 0; i < kListColumnCount; ++i) {
            if (i > 0) out += ',';
            out += csvField(cells[static_cast<std::size_t>(i)]);
        }
        out += "\r\n";
    };
    std::array<std::string, kListColumnCount> head;
    // The heading row uses the same kHeadings texts that matchListColumn compares against, so each
    // written heading matches its own column when read back.
    for (int i = 0; i < kListColumnCount; ++i) head[static_cast<std::size_t>(i)] = kHeadings[i]->str();
    row(head);
    // Counts are clamped to 0..kMaxNodes and 0..kMaxCommands before they index nodes and commands,
    // so a negative count gives no rows.
    const int nodes = std::clamp<std::int32_t>(c.nodeCount, 0, kMaxNodes);
    const int commands = std::clamp<std::int32_t>(c.commandCount, 0, kMaxCommands);
    // Indexed by 1-based node number, so slot 0 is unused and the size is nodes + 1.
    std::vector<bool> nodeHasCommand(static_cast<std::size_t>(nodes) + 1, false);
    auto nodeCells = [&](int nodeIndex, std::array<std::string, kListColumnCount>& cells) {
        // A node number outside 1..nodes leaves both cells empty.
        if (nodeIndex < 1 || nodeIndex > nodes) return;
        const SlaveNode& n = c.nodes[static_cast<std::size_t>(nodeIndex - 1)];
        cells[0] = windows1252ToUtf8(n.name);
        cells[1] = windows1252ToUtf8(gridBlank(n.address));
    };
    for (int k = 0; k < commands; ++k) {
        const ModbusCommand& cmd = c.commands[static_cast<std::size_t>(k)];
        std::array<std::string, kListColumnCount> cells;
        nodeCells(cmd.nodeIndex, cells);
        // A command naming a valid node takes that node's name and address and marks the node.
        // Otherwise its own slave address fills column 1 and the name stays empty: nodeIndex 0
        // with slaveAddress "5" gives an empty name and "5".
        if (cmd.nodeIndex >= 1 && cmd.nodeIndex <= nodes) nodeHasCommand[static_cast<std::size_t>(cmd.nodeIndex)] = true;
        else cells[1] = windows1252ToUtf8(gridBlank(cmd.slaveAddress));
        cells[2] = windows1252ToUtf8(cmd.functionCode);
        cells[3] = windows1252ToUtf8(gridBlank(cmd.startAddress));
        cells[4] = windows1252ToUtf8(gridBlank(cmd.dataCount));
        // An empty or "-1" mapping address stays empty. Otherwise the hex suffix is appended
        // unless plcForm is set.
        if (!cmd.mappingAddress.empty() && cmd.mappingAddress != "-1")
            cells[5] = windows1252ToUtf8(plcForm ? cmd.mappingAddress : cmd.mappingAddress + T::ExportHexSuffix.str());
        cells[6] = windows1252ToUtf8(gridBlank(cmd.bitOffset));
        cells[7] = windows1252ToUtf8(cmd.dataFilter);
        cells[8] = windows1252ToUtf8(cmd.scanType);
        cells[9] = windows1252ToUtf8(cmd.byteSwap);
        row(cells);
    }
    // Nodes that no command referred to still get a row, after all command rows, holding only
    // their name and address.
    for (int n = 1; n <= nodes; ++n) {
        if (nodeHasCommand[static_cast<std::size_t>(n)]) continue;
        std::array<std::string, kListColumnCount> cells;
        nodeCells(n, cells);
        row(cells);
    }
    return out;
}

std::optional<Message> writeCommandListFile(const Project& project, int subnet, const std::string& path,
                                            bool plcForm) {
    const std::string text = writeCommandListCsv(project, subnet, plcForm);
    // The text is written byte for byte, already UTF-8, with no byte-order mark.
    return writeFileAtomically(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace korvex
