// Command lists as CSV: the reader (separators, quotes, byte-order mark, line
// ends, bad input refused with the file and the row), the heading match, the
// import through the editor's commit rules, and the round trip through the writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "export/command_import.h"
#include "export/command_list.h"
#include "model/texts.h"

namespace korvex {
namespace {

namespace T = texts;
using namespace std::string_literals;

// ---- The CSV reader -------------------------------------------------------

struct CsvCase {
    // Shown by PrintTo below in place of the bytes, so a failing case is reported by this name and
    // not by a megabyte of text.
    std::string name;
    std::string bytes;
    std::vector<std::vector<std::string>> cells;  // expected rows when read
    std::vector<int> lines;                       // expected line of each row
    // Key of the text the reader refuses with, compared against err->id.key.
    std::string errorKey;                         // expected refusal (empty: none)
    // The row the refusal names as text, compared against the second argument of the error; empty
    // skips that check.
    std::string errorRow;                         // the row the refusal names
};
// GoogleTest calls this overload to print a parameter, so a failing case is reported by its name
// and not by the cell with a megabyte in it.
void PrintTo(const CsvCase& c, std::ostream* os) { *os << c.name; }

// Builds the table once for ValuesIn; the large inputs are built here because they cannot be
// written as literals.
std::vector<CsvCase> csvCases() {
    // One cell of 1048576 bytes, which the MegabyteCell cases expect to be refused whether or not
    // it is quoted.
    const std::string bigCell(1024 * 1024, 'x');
    std::string manyRows = "Slave Address\n";
    for (int i = 0; i < 10000; ++i) manyRows += "1\n";
    std::string manyCells(100, ',');
    return {
        {"CommaLf", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}, {1, 2}, "", ""},
        {"SemicolonCrLf", "a;b\r\n1;2,5\r\n", {{"a", "b"}, {"1", "2,5"}}, {1, 2}, "", ""},
        {"FirstLineDecides", "a,b;c\n1;2,3\n", {{"a", "b;c"}, {"1;2", "3"}}, {1, 2}, "", ""},
        {"ByteOrderMark", "\xEF\xBB\xBF" "a,b\n1,2", {{"a", "b"}, {"1", "2"}}, {1, 2}, "", ""},
        {"QuotedSeparatorQuoteAndLineBreak", "a,b\n\"x,y\",\"say \"\"hi\"\"\"\n\"two\r\nlines\",z\n3,4\n",
         {{"a", "b"}, {"x,y", "say \"hi\""}, {"two\r\nlines", "z"}, {"3", "4"}}, {1, 2, 3, 5}, "", ""},
        {"EmptyLinesSkipped", "a\n\n,\n1\n", {{"a"}, {"1"}}, {1, 4}, "", ""},
        {"Utf8Kept", "N\nPumpe \xC3\xBC\n", {{"N"}, {"Pumpe \xC3\xBC"}}, {1, 2}, "", ""},
        {"Empty", "", {}, {}, "ListEmpty", ""},
        {"OnlyByteOrderMarkAndBlanks", "\xEF\xBB\xBF \r\n", {}, {}, "ListEmpty", ""},
        {"Binary", "a,b\n1,\x00\x01\x02"s, {}, {}, "ListNotText", "2"},
        {"NotUtf8", "a\n\n\xFF\xFE\n", {}, {}, "ListNotText", "3"},
        {"UnbalancedQuote", "a,b\n1,2\n3,\"open\n4,5\n", {}, {}, "ListBadQuotes", "3"},
        {"TextAfterClosingQuote", "a\n\"x\"y\n", {}, {}, "ListBadQuotes", "2"},
        {"QuoteInsideField", "a\nx\"y\n", {}, {}, "ListBadQuotes", "2"},
        {"MegabyteCell", "a\n1\n" + bigCell + "\n", {}, {}, "ListCellTooLong", "3"},
        {"MegabyteQuotedCell", "a\n\"" + bigCell + "\"\n", {}, {}, "ListCellTooLong", "2"},
        {"TenThousandRows", manyRows, {}, {}, "ListTooManyRows", "1002"},
        {"TooManyCells", "a\n" + manyCells + "\n", {}, {}, "ListTooManyCells", "2"},
    };
}

class CsvReader : public ::testing::TestWithParam<CsvCase> {};

// Each refusal carries the file name as its first argument and, where a row applies, the row
// number as text as its second.
TEST_P(CsvReader, ReadsOrRefusesNamingFileAndRow) {
    const CsvCase& c = GetParam();
    Table table;
    const auto err = parseCsvTable(c.bytes, "list.csv", table);
    if (c.errorKey.empty()) {
        // GoogleTest builds the streamed message only when the assertion fails, so err is
        // dereferenced only when it holds an error.
        ASSERT_FALSE(err) << err->text();
        ASSERT_EQ(table.size(), c.cells.size());
        for (std::size_t i = 0; i < table.size(); ++i) {
            EXPECT_EQ(table[i].cells, c.cells[i]) << "row " << i;
            EXPECT_EQ(table[i].line, c.lines[i]) << "row " << i;
        }
    } else {
        ASSERT_TRUE(err);
        EXPECT_EQ(err->id.key, c.errorKey) << err->text();
        ASSERT_FALSE(err->args.empty());
        EXPECT_EQ(err->args[0], "list.csv");
        // The ListEmpty cases have no row to name, so they leave errorRow empty and only the file
        // name is checked.
        if (!c.errorRow.empty()) {
            ASSERT_GE(err->args.size(), 2u);
            EXPECT_EQ(err->args[1], c.errorRow);
        }
    }
}

// The generator uses each case's name as the test name, so every name must be unique and made only
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CsvReader, ::testing::ValuesIn(csvCases()),
                         [](const auto& info) { return info.param.name; });

// ---- Headings -------------------------------------------------------------

struct HeadingCase {
    std::string name;
    std::string csv;
    std::string errorKey;   // empty: read
    std::string errorArg;   // the refused heading
    // Columns that list.has() must report after the read; every other column must be absent.
    std::vector<ListColumn> present;
};
void PrintTo(const HeadingCase& c, std::ostream* os) { *os << c.name; }

class Headings : public ::testing::TestWithParam<HeadingCase> {};

// The CSV in every case has to parse, so a failure here is always a heading or row fault from
// commandListFromTable and never a reader fault.
TEST_P(Headings, MatchByNameInAnyOrder) {
    const HeadingCase& c = GetParam();
    Table table;
    ASSERT_FALSE(parseCsvTable(c.csv, "l.csv", table));
    CommandList list;
    const auto err = commandListFromTable(table, "l.csv", list);
    if (!c.errorKey.empty()) {
        ASSERT_TRUE(err);
        EXPECT_EQ(err->id.key, c.errorKey);
        if (!c.errorArg.empty()) {
            // at(1) throws if the error has no second argument, and GoogleTest reports that as a
            // failure instead of reading past the end.
            EXPECT_EQ(err->args.at(1), c.errorArg);
        }
        return;
    }
    ASSERT_FALSE(err) << err->text();
    // Checks every column, not only the expected ones, so a heading matched to the wrong column
    // fails as well.
    for (int i = 0; i < kListColumnCount; ++i) {
        const auto col = static_cast<ListColumn>(i);
        const bool expected = std::find(c.present.begin(), c.present.end(), col) != c.present.end();
        EXPECT_EQ(list.has(col), expected) << listColumnHeading(col).text;
    }
}

// "SLAVEADDRESS" and "  Node  Name " match, so case and blanks in a heading are ignored. A
// bracketed suffix such as "(1-247)" is dropped and an empty heading is skipped. For a duplicate,
// the refusal names the second spelling, "byte swap".
INSTANTIATE_TEST_SUITE_P(
    Cases, Headings,
    ::testing::Values(
        HeadingCase{"OtherOrderCaseAndBlanks", "function code,SLAVEADDRESS,  Node  Name \n3,1,A\n", "", "",
                    {ListColumn::FunctionCode, ListColumn::SlaveAddress, ListColumn::NodeName}},
        HeadingCase{"RangeSuffixIgnored", "Slave Address(1-247),Bit Offset (0-7),Mapping Address(HEX)\n1,,\n", "", "",
                    {ListColumn::SlaveAddress, ListColumn::BitOffset, ListColumn::MappingAddress}},
        HeadingCase{"EmptyTrailingHeading", "Slave Address,\n1,\n", "", "", {ListColumn::SlaveAddress}},
        HeadingCase{"UnknownColumnNamed", "Slave Address,Colour\n1,red\n", "ListUnknownColumn", "Colour", {}},
        HeadingCase{"DuplicateColumn", "Byte Swap,byte swap\nNo Swap,No Swap\n", "ListDuplicateColumn", "byte swap", {}},
        HeadingCase{"HeadingRowOnly", "Slave Address,Function Code\n", "ListNoRows", "", {}},
        HeadingCase{"CellWithoutHeading", "Slave Address\n1,3\n", "ListCellWithoutHeading", "", {}}),
    [](const auto& info) { return info.param.name; });

// ---- Import ---------------------------------------------------------------

Project newProject(int kind = 3) {
    Project p;
    resetToDefaults(p, kind);
    addDefaultNode(p);  // Node-1 with its two commands, as File > New makes it
    // Cleared so that each test can see whether the import itself sets the flag.
    p.modified = false;
    return p;
}

// Uses EXPECT and not ASSERT because ASSERT can only be used in functions that return void; on a
// failure the test goes on with a partly filled list.
CommandList listOf(const std::string& csv) {
    Table table;
    CommandList list;
    EXPECT_FALSE(parseCsvTable(csv, "l.csv", table));
    EXPECT_FALSE(commandListFromTable(table, "l.csv", list));
    return list;
}

struct RefusalCase {
    std::string name;
    std::string csv;
    // Text from refusalLine, in the form "row N, Column: message"; N is the file line, so it still
    // counts skipped blank lines.
    std::vector<std::string> lines;  // refusalLine of each refusal, in order
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class ImportRefusals : public ::testing::TestWithParam<RefusalCase> {};

// A refused import must leave the project exactly as newProject made it, including the modified
// flag.
TEST_P(ImportRefusals, NameRowColumnAndTheGridsMessageAndChangeNothing) {
    const RefusalCase& c = GetParam();
    Project p = newProject();
    const Project before = p;
    // Default options: subnet 0, without append.
    const ImportOutcome out = importCommandList(p, listOf(c.csv), {});
    std::vector<std::string> lines;
    for (const auto& r : out.refusals) lines.push_back(refusalLine(r));
    EXPECT_EQ(lines, c.lines);
    EXPECT_FALSE(out.ok());
    EXPECT_FALSE(p.modified);
    EXPECT_EQ(p.subnet(0).commandCount, before.subnet(0).commandCount);
    EXPECT_EQ(p.subnet(0).commands, before.subnet(0).commands);
    EXPECT_EQ(p.subnet(0).nodes, before.subnet(0).nodes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportRefusals,
    ::testing::Values(
        RefusalCase{"SlaveAddressOutOfRange", "Slave Address,Function Code\n300,3\n",
                    {"row 2, Slave Address: Slave address range is 1 ~ 247"}},
        RefusalCase{"StartingAddressNotANumber", "Slave Address,Function Code,Starting Address\n1,3,12a\n",
                    {"row 2, Starting Address: \"12a\" was not stored: enter a number from 0 to 65535, without leading zeros."}},
        RefusalCase{"FunctionCodeUnknown", "Slave Address,Function Code\n1,Read Everything\n1,17\n",
                    {"row 2, Function Code: \"Read Everything\" is not a function code (1, 2, 3, 4, 5, 6, 15, 16 or its name).",
                     "row 3, Function Code: \"17\" is not a function code (1, 2, 3, 4, 5, 6, 15, 16 or its name)."}},
        RefusalCase{"ChoiceNotInList", "Slave Address;Function Code;Type of Scan\n1;3;Medium Scan\n",
                    {"row 2, Type of Scan: \"Medium Scan\" is not one of the choices of this cell."}},
        RefusalCase{"GreyCellTyped", "Slave Address,Function Code,Number of Data\n1,5,4\n",
                    {"row 2, Number of Data: The cell takes no input for this command."}},
        RefusalCase{"DataPastTheArea", "Slave Address,Function Code,Number of Data\n1,3,200\n",
                    {"row 2, Number of Data: Data out of bounds!"}},
        RefusalCase{"EveryRefusalListedInRowOrder",
                    "Slave Address,Function Code,Starting Address,Bit Offset\n1,1,0,9\n\n2,3,x,\n",
                    {"row 2, Bit Offset: \"9\" was not stored: enter a number from 0 to 7, without leading zeros.",
                     "row 4, Starting Address: \"x\" was not stored: enter a number from 0 to 65535, without leading zeros."}}),
    [](const auto& info) { return info.param.name; });

// Default options replace Node-1: nodeIndex counts from 1, so nodes[0] (address 7, first seen on
// row 2) is 1 and address 3 is 2. Only a node's first row names it, so "Ignored" and "Valve" are
// dropped. Function codes are read by number, by "01 Read Coil Status", or by name in any case.
TEST(Import, NodesByFirstAppearanceNamedByTheirFirstNameCodesByNameAndMappingRuns) {
    Project p = newProject();
    const ImportOutcome out = importCommandList(
        p,
        listOf("Function Code,Slave Address,Node Name,Number of Data\n"
               "Read Holding Registers,7,Pump,2\n"
               "16,3,,4\n"
               "01 Read Coil Status,7,Ignored,10\n"
               "read input registers,3,Valve,1\n"),
        {});
    ASSERT_TRUE(out.ok()) << (out.refusals.empty() ? "" : refusalLine(out.refusals.front()));
    // The list has no Mapping Address column, so the automatic mapping fills in every command's
    // address.
    EXPECT_TRUE(out.mappingRan);
    EXPECT_TRUE(p.modified);
    const SubnetConfig& c = p.subnet(0);
    ASSERT_EQ(c.nodeCount, 2);
    EXPECT_EQ(c.nodes[0].address, "7");
    EXPECT_EQ(c.nodes[0].name, "Pump");
    EXPECT_EQ(c.nodes[1].address, "3");
    EXPECT_EQ(c.nodes[1].name, "Node-3");  // as a new node is named
    ASSERT_EQ(c.commandCount, 4);
    const std::vector<std::pair<std::string, int>> expected{{"3", 1}, {"16", 2}, {"1", 1}, {"4", 2}};
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(c.commands[k].functionCode, expected[k].first) << k;
        EXPECT_EQ(c.commands[k].nodeIndex, expected[k].second) << k;
        EXPECT_FALSE(c.commands[k].mappingAddress.empty()) << k;  // laid out by the automatic mapping
    }
    EXPECT_EQ(c.commands[1].dataCount, "4");
    EXPECT_EQ(c.commands[1].slaveAddress, "3");
}

// Options {0, true} append to subnet 0: the two commands of Node-1 stay at indexes 0 and 1, and
// the "20H" mapping address is stored without its H.
TEST(Import, AppendAddsAfterTheSubnetsCommandsAndLimitsApply) {
    Project p = newProject();
    ASSERT_TRUE(importCommandList(p, listOf("Slave Address,Function Code,Mapping Address\n1,4,20H\n5,3,30\n"),
                                  {0, true})
                    .ok());
    const SubnetConfig& c = p.subnet(0);
    ASSERT_EQ(c.nodeCount, 2);  // address 1 is the existing node's
    ASSERT_EQ(c.commandCount, 4);
    EXPECT_EQ(c.commands[2].nodeIndex, 1);
    EXPECT_EQ(c.commands[2].mappingAddress, "20");
    EXPECT_EQ(c.commands[3].mappingAddress, "30");

    std::string many = "Slave Address,Function Code,Mapping Address\n";
    for (int i = 0; i < 99; ++i) many += "1,3,0\n";
    const ImportOutcome full = importCommandList(p, listOf(many), {0, true});
    ASSERT_EQ(full.refusals.size(), 3u);  // 4 + 96 fit
    EXPECT_EQ(refusalLine(full.refusals.front()), "row 98, Function Code: Command number go beyond the limit!");
    // Any refusal stops the whole import, so none of the 96 rows that would fit is added.
    EXPECT_EQ(p.subnet(0).commandCount, 4);
}

// A subnet-level failure is reported in out.failure, apart from the per-row refusals, before any
// row is looked at.
TEST(Import, SubnetThatTakesNoCommandsFailsBeforeAnyRow) {
    Project p = newProject(5);
    const ImportOutcome out = importCommandList(p, listOf("Slave Address,Function Code\n1,3\n"), {});
    ASSERT_TRUE(out.failure);
    EXPECT_EQ(out.failure->id, T::ListSubnetNotMaster);
    Project q = newProject();
    // Option {2} names subnet index 2, which the kind-3 project does not have.
    const ImportOutcome none = importCommandList(q, listOf("Slave Address,Function Code\n1,3\n"), {2});
    ASSERT_TRUE(none.failure);
    EXPECT_EQ(none.failure->id, T::ListNoSubnet);
}

// ---- Round trip -----------------------------------------------------------

TEST(CommandListRoundTrip, WrittenListImportedGivesTheSameCommands) {
    // The first row's name holds a separator and doubled quotes. The second and third rows share
    // one node, and "Spare" has no function code.
    Project p = newProject();
    // Varied values, typed through the import itself, then written and read back.
    ASSERT_TRUE(importCommandList(p,
                                  listOf("Node Name,Slave Address,Function Code,Starting Address,Number of Data,"
                                         "Mapping Address,Bit Offset,Data Filter,Type of Scan,Byte Swap\n"
                                         "\"Pump, \"\"north\"\"\",12,3,100,4,10H,,Fullword,Slow Scan,Two Bytes Swap\n"
                                         "Pump \xC3\xBC,13,4,7,2,20H,,High byte,Fast Scan,No Swap\n"
                                         "Pump \xC3\xBC,13,15,40,3,4000H,5,Fullword,Slow Scan,No Swap\n"
                                         "Spare,14,,,,,,,,\n"),
                                  {})
                    .ok());
    // The writer ends rows with CRLF, so the heading is the text before the first '\r'.
    const std::string csv = writeCommandListCsv(p, 0);
    EXPECT_EQ(csv.substr(0, csv.find('\r')),
              "Node Name,Slave Address,Function Code,Starting Address,Number of Data,Mapping Address,Bit Offset,"
              "Data Filter,Type of Scan,Byte Swap");
    // On writing, the name goes back into quotes with its inner quotes doubled, and the 10H
    // mapping address keeps its H.
    EXPECT_NE(csv.find("\"Pump, \"\"north\"\"\",12,3,100,4,10H,,Fullword,Slow Scan,Two Bytes Swap\r\n"), std::string::npos);
    Project q = newProject();
    const ImportOutcome back = importCommandList(q, listOf(csv), {});
    ASSERT_TRUE(back.ok()) << (back.refusals.empty() ? "" : refusalLine(back.refusals.front()));
    // The written file carries a Mapping Address for each command, so the import into q keeps them
    // and the automatic mapping does not run.
    EXPECT_FALSE(back.mappingRan);
    EXPECT_EQ(q.subnet(0).nodeCount, 3);
    EXPECT_EQ(q.subnet(0).commandCount, p.subnet(0).commandCount);
    for (int k = 0; k < p.subnet(0).commandCount; ++k)
        EXPECT_EQ(q.subnet(0).commands[static_cast<std::size_t>(k)], p.subnet(0).commands[static_cast<std::size_t>(k)]) << k;
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(q.subnet(0).nodes[static_cast<std::size_t>(n)], p.subnet(0).nodes[static_cast<std::size_t>(n)]) << n;
    // The name comes back with its separator and quotes after both the quoting by the writer and
    // the unquoting by the reader.
    EXPECT_EQ(q.subnet(0).nodes[0].name, "Pump, \"north\"");
    EXPECT_EQ(q.subnet(0).nodes[1].name, "Pump \xFC");  // stored in the project's windows-1252
}

}  // namespace
}  // namespace korvex
