// The debug monitor window's model: index, newest row on top, the display
// switch, the read-data box, clearing and the saved file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "hex_bytes.h"
#include "model/texts.h"
#include "monitor/debug_session.h"
#include "serial/gateway_frame.h"

namespace korvex::monitor {
namespace {

using korvex::testing::hexBytes;

// Appends the additive checksum of the given bytes and parses the result in the chosen layout, so
// every test report passes the sum check.
DebugReport report(DebugLayout layout, const char* hex) {
    Bytes b = hexBytes(hex);
    b.push_back(serial::additiveChecksum(b));
    return readDebugReport(layout, b);
}

// Builds a Master-layout body around a status byte and data. The fixed bytes 05, 03 and 00 10
// appear in the saved file as 5, 3 and 16.
DebugReport master(const char* status, const char* data) {
    return report(DebugLayout::Master,
                  (std::string("d3 08 ") + status + " 05 03 00 10 00 " + data).c_str());
}

// The second report (status ff) adds no row but still takes index 2, so the third report is
// numbered "3" while only two rows exist.
TEST(DebugSession, NewestRowOnTopAndIndexCountsHiddenReports) {
    DebugSession s(DebugLayout::Master);
    s.show(master("00", "12 34"));
    EXPECT_FALSE(s.show(master("ff", "00 00")).insertRow);
    const auto third = s.show(master("02", "ab cd"));
    EXPECT_EQ(third.cells.front(), "3");
    ASSERT_EQ(s.rows().size(), 2u);
    EXPECT_EQ(s.rows().front().front(), "3");
    EXPECT_EQ(s.rows().back().front(), "1");
    // The read-data box holds the data of the newest shown row. In Master layout it has a leading
    // space.
    EXPECT_EQ(s.readDataText(), " AB CD");
}

// While the display is stopped, reports are neither listed nor counted. The next shown report
// after resuming therefore gets index 1.
TEST(DebugSession, StoppedDisplayNeitherShowsNorCounts) {
    DebugSession s(DebugLayout::UserConfig);
    s.toggleDisplay();
    EXPECT_EQ(s.displayButtonText().str(), "Continue to Display");
    EXPECT_FALSE(s.show(report(DebugLayout::UserConfig, "d3 02 00 01")).insertRow);
    EXPECT_EQ(s.reportIndex(), 0);
    s.toggleDisplay();
    EXPECT_EQ(s.displayButtonText().str(), "Stop Displaying");
    EXPECT_EQ(s.show(report(DebugLayout::UserConfig, "d3 02 00 01")).cells.front(), "1");
}

// debugReportGetsReply takes the report and whether the display runs. An unmarked Slave report is
// answered only when the display is off.
TEST(DebugSession, SlaveReportWithoutMarkerIsRepliedOnlyWhenNotDisplaying) {
    const DebugReport noMarker = report(DebugLayout::Slave, "d3 05 00 01");
    const DebugReport marked = report(DebugLayout::Slave, "d3 f5 00 01");
    EXPECT_FALSE(debugReportGetsReply(noMarker, true));
    EXPECT_TRUE(debugReportGetsReply(noMarker, false));
    EXPECT_TRUE(debugReportGetsReply(marked, true));
    // The same byte in the other layouts is a count, and every report is answered.
    EXPECT_TRUE(debugReportGetsReply(report(DebugLayout::UserConfig, "d3 02 00 01"), true));
    DebugSession s(DebugLayout::Slave);
    // The session itself does not list an unmarked Slave report, and its index stays unchanged.
    EXPECT_FALSE(s.show(noMarker).insertRow);
    EXPECT_EQ(s.reportIndex(), 0);
}

// clickRow counts from the newest row at 0. Row 1 is the older report, whose data "0A " replaces
// the box. Index 2 is past the two rows and returns false.
TEST(DebugSession, ClickCopiesTheDataColumnAndClearEmptiesAll) {
    DebugSession s(DebugLayout::Slave);
    s.show(report(DebugLayout::Slave, "d3 f5 00 0a"));
    s.show(report(DebugLayout::Slave, "d3 f5 01 0b 0c"));
    EXPECT_EQ(s.readDataText(), "0B 0C ");
    EXPECT_TRUE(s.clickRow(1));
    EXPECT_EQ(s.readDataText(), "0A ");
    EXPECT_FALSE(s.clickRow(2));
    // clear resets the index, the rows and the box, so numbering starts again at 1.
    s.clear();
    EXPECT_EQ(s.reportIndex(), 0);
    EXPECT_TRUE(s.rows().empty());
    EXPECT_TRUE(s.readDataText().empty());
    EXPECT_EQ(s.show(report(DebugLayout::Slave, "d3 f5 00 0a")).cells.front(), "1");
}

// Master files open with a padded title line. Every line ends in CRLF and rows run newest first,
// so report 2 is written above report 1.
TEST(DebugSavedFile, MasterHeaderAndTwoRowsNewestFirst) {
    DebugSession s(DebugLayout::Master);
    s.show(master("00", "12 34"));
    s.show(master("01", "00 02"));
    EXPECT_EQ(s.savedFileText(),
              "Index     Status       Slave Address        Function Code   Starting Address       "
              "Data/Exception Code\r\n"
              "2\tRespond abnormally \t5\t\t3\t16\t\t 00 02\r\n"
              "1\tRespond correctly\t5\t\t3\t16\t\t 12 34\r\n");
}

// Slave and UserConfig files carry no title line. A session with no reports saves an empty string.
TEST(DebugSavedFile, SlaveAndUserConfigHaveNoHeader) {
    DebugSession slave(DebugLayout::Slave);
    slave.show(report(DebugLayout::Slave, "d3 f5 00 0a"));
    EXPECT_EQ(slave.savedFileText(), "1\tModbus->PROFIBUS\t0A \r\n");
    DebugSession user(DebugLayout::UserConfig);
    user.show(report(DebugLayout::UserConfig, "d3 02 01 0a"));
    user.show(report(DebugLayout::UserConfig, "d3 02 00 0b"));
    EXPECT_EQ(user.savedFileText(), "2\tSerial port->PROFIBUS\t0B \r\n1\tPROFIBUS->Serial port\t0A \r\n");
    EXPECT_EQ(DebugSession(DebugLayout::Slave).savedFileText(), "");
}

// Long sessions: the list keeps only the latest rows, the kept store every
// row, and the saved file is the whole session, newest first.
struct RowCapCase {
    // Case label, also used as the test name and by PrintTo.
    const char* name;
    // List limit passed to the session; 0 lists no rows at all.
    std::size_t rowLimit;
    int reports;
    bool keepEveryRow;
    // Rows expected in the list, and lines expected in the saved file, once all reports are shown.
    std::size_t rowsKept;
    std::size_t linesSaved;
};

// Makes gtest print a case by its name instead of its raw bytes.
void PrintTo(const RowCapCase& c, std::ostream* os) { *os << c.name; }

class DebugRowCap : public ::testing::TestWithParam<RowCapCase> {};

// "N\tModbus->PROFIBUS\t0A \r\n" for N = newest down to oldest.
std::string slaveLines(int newest, int oldest) {
    std::string out;
    // Counts down, so the newest line comes first. For example, slaveLines(9, 6) gives four lines
    // numbered 9, 8, 7, 6, and an oldest above newest gives an empty string.
    for (int i = newest; i >= oldest; --i) out += std::to_string(i) + "\tModbus->PROFIBUS\t0A \r\n";
    return out;
}

TEST_P(DebugRowCap, ListKeepsTheLatestRowsAndTheSavedFileEveryRowInOrder) {
    const RowCapCase& c = GetParam();
    DebugSession s(DebugLayout::Slave, c.rowLimit);
    if (c.keepEveryRow) {
        ASSERT_FALSE(s.keepEveryRow());
    }
    const DebugReport r = report(DebugLayout::Slave, "d3 f5 00 0a");
    std::size_t dropped = 0;
    for (int i = 1; i <= c.reports; ++i) {
        const DebugUpdate u = s.show(r);
        ASSERT_TRUE(u.insertRow);
        // dropOldest is summed as a count, one per row the list must remove to stay at its limit.
        dropped += u.dropOldest;
    }
    ASSERT_EQ(s.rows().size(), c.rowsKept);
    // What the list was told to drop is exactly what scrolled away.
    EXPECT_EQ(dropped, c.rowLimit == 0 ? 0u : static_cast<std::size_t>(c.reports) - c.rowsKept);
    if (c.rowsKept > 0) {
        EXPECT_EQ(s.rows().front().front(), std::to_string(c.reports));
        // The oldest kept row is reports − rowsKept + 1; for limit 4 and 9 reports that is row 6.
        EXPECT_EQ(s.rows().back().front(), std::to_string(c.reports - static_cast<int>(c.rowsKept) + 1));
    }
    EXPECT_EQ(s.reportIndex(), c.reports);
    // For the printer case, 3000 − 3000 + 1 = 1, so the file runs from 3000 down to 1 even though
    // the list is empty.
    const int oldestSaved = c.reports - static_cast<int>(c.linesSaved) + 1;
    EXPECT_EQ(s.savedFileText(), slaveLines(c.reports, oldestSaved));
}

INSTANTIATE_TEST_SUITE_P(
    Limits, DebugRowCap,
    ::testing::Values(
        RowCapCase{"UnderTheCap", kMaxDebugRows, 3, true, 3, 3},
        RowCapCase{"AtTheCap", kMaxDebugRows, static_cast<int>(kMaxDebugRows), true, kMaxDebugRows, kMaxDebugRows},
        // Far past the cap, and the store spans many read-back blocks.
        RowCapCase{"PastTheCapSavesEveryRow", kMaxDebugRows, static_cast<int>(kMaxDebugRows) + 2345, true,
                   kMaxDebugRows, kMaxDebugRows + 2345},
        RowCapCase{"PastTheCapWithoutStoreSavesTheList", 4, 9, false, 4, 4},
        RowCapCase{"PrinterKeepsNoRowYetSavesEveryRow", 0, 3000, true, 0, 3000}),
    [](const auto& info) { return std::string(info.param.name); });

// With limit 2 and three reports, only list rows can be clicked: row 2 fails though three reports
// exist. clear also empties the saved text, and the next report is numbered 1 again.
TEST(DebugRowCap, ClearForgetsTheKeptRowsAndClickSeesOnlyTheList) {
    DebugSession s(DebugLayout::Slave, 2);
    ASSERT_FALSE(s.keepEveryRow());
    for (int i = 0; i < 3; ++i) s.show(report(DebugLayout::Slave, "d3 f5 00 0a"));
    EXPECT_TRUE(s.clickRow(1));
    EXPECT_FALSE(s.clickRow(2));
    s.clear();
    EXPECT_EQ(s.savedFileText(), "");
    s.show(report(DebugLayout::Slave, "d3 f5 00 0a"));
    EXPECT_EQ(s.savedFileText(), slaveLines(1, 1));
}

class DebugSavedFileOnDisk : public ::testing::Test {
protected:
    // The process id in the folder name keeps parallel test runs apart.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("korvex_debug_save_" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    static std::string contents(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        // Reads in binary mode, so the CRLF line ends are compared byte for byte.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(DebugSavedFileOnDisk, WritesTheWholeSessionAndRefusesWhatIsNoFile) {
    // The list keeps 5 rows, yet the written file must hold all 4000.
    DebugSession s(DebugLayout::Master, 5);
    ASSERT_FALSE(s.keepEveryRow());
    for (int i = 0; i < 4000; ++i) s.show(master("00", "12 34"));
    const std::string expected = s.savedFileText();
    // writeSavedFile returns no message on success.
    ASSERT_FALSE(s.writeSavedFile((dir / "debug.txt").string()));
    EXPECT_EQ(contents(dir / "debug.txt"), expected);
    // 4001 newlines: one title line plus 4000 rows.
    EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), 4001) << "the header and every row";
    // The saving goes on after a save: the next rows join the same store.
    s.show(master("00", "12 34"));
    // The title line has the same length in both texts, so this offset is the start of the first
    // row. After 4001 reports that row begins "40".
    EXPECT_EQ(s.savedFileText().substr(expected.find('\n') + 1, 2), "40");

    // A path naming a folder is refused with the FileIsFolder message. A path under a missing
    // folder is refused with some message as well.
    const std::optional<Message> folder = s.writeSavedFile(dir.string());
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->id, texts::FileIsFolder);
    EXPECT_TRUE(s.writeSavedFile((dir / "missing" / "debug.txt").string()));
}

TEST(DebugColumns, LayoutsAndWidths) {
    std::vector<std::string> masterTitles;
    for (const auto& c : debugColumns(DebugLayout::Master)) masterTitles.push_back(c.title.str());
    EXPECT_EQ(masterTitles, (std::vector<std::string>{"Index", "Status", "Slave Address", "Function Code",
                                                      "Starting Address", "Data/Exception Code"}));
    const auto slave = debugColumns(DebugLayout::Slave);
    ASSERT_EQ(slave.size(), 3u);
    EXPECT_EQ(slave[2].title.str(), "Data");
    // Widths are given in twelfths of the list and must add up to the full 12.
    EXPECT_DOUBLE_EQ(slave[0].twelfths + slave[1].twelfths + slave[2].twelfths, 12.0);
}

}  // namespace
}  // namespace korvex::monitor
