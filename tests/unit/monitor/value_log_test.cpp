// The CSV log: its time stamps, the fields each report kind gives, and whole
// lines with the quoting a spreadsheet expects.
#include <gtest/gtest.h>

#include "model/texts.h"
#include "monitor/value_log.h"

namespace korvex::monitor {
namespace {

// The LocalTime fields read as year, month, day, hour, minute, second, millisecond and the offset
// from UTC in minutes.
struct TimeCase {
    const char* name;
    LocalTime time;
    const char* expected;
};
void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.name; }

class IsoTimes : public ::testing::TestWithParam<TimeCase> {};

// Milliseconds are padded to three digits and the minute offset becomes a signed hh:mm, so 60
// gives +01:00 and -210 gives -03:30.
TEST_P(IsoTimes, CarryMillisecondsAndOffset) { EXPECT_EQ(isoLocalTime(GetParam().time), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    ValueLog, IsoTimes,
    ::testing::Values(TimeCase{"EastOfUtc", {2026, 3, 1, 14, 5, 9, 42, 60}, "2026-03-01T14:05:09.042+01:00"},
                      TimeCase{"Utc", {2026, 12, 31, 23, 59, 59, 999, 0}, "2026-12-31T23:59:59.999+00:00"},
                      TimeCase{"WestWithHalfHour", {2027, 1, 2, 0, 0, 0, 0, -210}, "2027-01-02T00:00:00.000-03:30"}),
    [](const auto& info) { return std::string(info.param.name); });

// A serial status of 0 gives the correct-answer text and 1 the abnormal one, with no function; an
// Ethernet time-out drops its data; a master debug report carries slave and function, and with no
// command its function 1 makes a bit shape, so 0x05 reads lowest bit first, while a known shape is
// kept; a slave-layout report has no slave and its value 1 names a direction.
TEST(ReportFields, EachKindGivesWhatItCarries) {
    const auto serial = reportFields(SerialMonitorReport{0, 5, 16, 0, {0x12, 0x34}});
    EXPECT_EQ(serial.slave, 5);
    EXPECT_FALSE(serial.function);
    EXPECT_EQ(serial.status, texts::StatusRespondCorrectly.text);
    EXPECT_EQ(serial.data, (Bytes{0x12, 0x34}));

    const auto exception = reportFields(SerialMonitorReport{1, 5, 16, 3, {}});
    EXPECT_EQ(exception.status, texts::StatusRespondAbnormally.text);
    EXPECT_TRUE(exception.data.empty());

    const auto ethernetTimeout = reportFields(EthernetMonitorReport{1, 3, 7, 0, 0, {0xAA}});
    EXPECT_EQ(ethernetTimeout.status, texts::StatusResponseTimeout.text);
    EXPECT_TRUE(ethernetTimeout.data.empty()) << "a time-out carries no data";

    DebugReport master;
    master.layout = DebugLayout::Master;
    master.statusOrDirection = 0;
    master.slave = 9;
    master.function = 1;
    master.data = {0x05};
    const auto debug = reportFields(master);
    EXPECT_EQ(debug.function, 1);
    EXPECT_EQ(debug.slave, 9);
    const auto shape = shapeForReport(debug, std::nullopt);
    EXPECT_TRUE(shape.isBitCommand()) << "the report's function code decides bits without a command";
    EXPECT_EQ(joinValueTexts(decodeValues(debug.data, shape, {})), "1 0 1 0 0 0 0 0");
    const CommandShape known{1, 3};
    EXPECT_EQ(shapeForReport(debug, known), known);

    DebugReport slave;
    slave.layout = DebugLayout::Slave;
    slave.statusOrDirection = 1;
    slave.data = {0x01};
    const auto slaveFields = reportFields(slave);
    EXPECT_FALSE(slaveFields.slave);
    EXPECT_EQ(slaveFields.status, texts::DirectionProfibusToModbus.text);
}

// Data bytes are written as upper-case hex pairs separated by spaces, empty optionals leave blank
// fields, and a field holding a quote or a comma is put in quotes with its inner quotes doubled.
TEST(ValueLogLines, HeaderAndLinesWithQuoting) {
    EXPECT_EQ(valueLogHeader(), "time,command,slave,function,status,data,values\r\n");
    const LocalTime t{2026, 3, 1, 14, 5, 9, 42, 60};
    ReportFields fields{5, 3, "Respond correctly", {0x04, 0xD2, 0xff, 0xfe}};
    EXPECT_EQ(valueLogLine(t, 2, fields, "1234 -2"),
              "2026-03-01T14:05:09.042+01:00,2,5,3,Respond correctly,04 D2 FF FE,1234 -2\r\n");
    ReportFields bare{std::nullopt, std::nullopt, "say \"hi\", then", {}};
    EXPECT_EQ(valueLogLine(t, std::nullopt, bare, ""),
              "2026-03-01T14:05:09.042+01:00,,,,\"say \"\"hi\"\", then\",,\r\n");
}

}  // namespace
}  // namespace korvex::monitor
