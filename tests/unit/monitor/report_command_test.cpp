// A report finds its command by subnet, slave, starting address and, when the
// report names one, function code; the command's fields give the shape.
#include <gtest/gtest.h>

#include "monitor/report_command.h"

namespace korvex::monitor {
namespace {

// Only slave, function code, start and count take part in matching; filter and swap are fixed here
// so the shape test starts from Fullword and no swap.
ModbusCommand cmd(const char* slave, const char* fc, const char* start, const char* count) {
    ModbusCommand c;
    c.slaveAddress = slave;
    c.functionCode = fc;
    c.startAddress = start;
    c.dataCount = count;
    c.dataFilter = "Fullword";
    c.byteSwap = "No Swap";
    return c;
}

// Commands 0 and 1 share slave 1 and start 0 and differ only in function code, and slave 2 at
// start 100 sits on both subnets, so both the function choice and the subnet order can be checked.
Project project() {
    Project p;
    p.deviceKind = 3;
    auto& s1 = p.subnet(0);
    s1.commandCount = 3;
    s1.commands[0] = cmd("1", "3", "0", "8");
    s1.commands[1] = cmd("1", "16", "0", "8");
    s1.commands[2] = cmd("2", "1", "100", "10");
    s1.commands[3] = cmd("7", "3", "5", "2");  // past the count: unused
    auto& s2 = p.subnet(1);
    s2.commandCount = 1;
    s2.commands[0] = cmd("2", "4", "100", "2");
    s2.commands[0].dataFilter = "Low byte";
    return p;
}

// The key reads subnet, slave, start, function; an empty subnet or function matches any, and an
// empty expected value means nothing matches.
struct MatchCase {
    const char* name;
    ReportKey key;
    std::optional<CommandRef> expected;
};
void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

class ReportCommands : public ::testing::TestWithParam<MatchCase> {};

TEST_P(ReportCommands, FoundByTheReportsFields) {
    EXPECT_EQ(findReportCommand(project(), GetParam().key), GetParam().expected);
}

// With no function the first of commands 0 and 1 wins, giving {0, 0}; slave 7 lives only in the
// slot past the count and subnet 9 is past the table, so both find nothing.
INSTANTIATE_TEST_SUITE_P(
    Values, ReportCommands,
    ::testing::Values(MatchCase{"FirstOfSameStartWithoutFunction", {std::nullopt, 1, 0, std::nullopt}, CommandRef{0, 0}},
                      MatchCase{"FunctionPicksTheWrite", {std::nullopt, 1, 0, 16}, CommandRef{0, 1}},
                      MatchCase{"FirstSubnetWithAMatch", {std::nullopt, 2, 100, std::nullopt}, CommandRef{0, 2}},
                      MatchCase{"SubnetGiven", {1, 2, 100, std::nullopt}, CommandRef{1, 0}},
                      MatchCase{"WrongFunction", {std::nullopt, 1, 0, 4}, std::nullopt},
                      MatchCase{"OtherStart", {std::nullopt, 1, 1, std::nullopt}, std::nullopt},
                      MatchCase{"CommandPastTheCountIgnored", {std::nullopt, 7, 5, std::nullopt}, std::nullopt},
                      MatchCase{"SubnetOutOfRange", {9, 1, 0, std::nullopt}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A count above the table is cut to the table's size, which exposes the fourth slot as {0, 3}; a
// negative count reads as no commands, so even slave 1 at start 0 is not found.
TEST(ReportCommands, CountsBeyondTheTableAreBounded) {
    Project p = project();
    p.subnet(0).commandCount = 100000;
    EXPECT_EQ(findReportCommand(p, {std::nullopt, 7, 5, std::nullopt}), (CommandRef{0, 3}));
    p.subnet(0).commandCount = -5;
    EXPECT_EQ(findReportCommand(p, {std::nullopt, 1, 0, std::nullopt}), std::nullopt);
}

// Kind 3 reads the dataFilter text as the filter; kind 2 reads that same field as the swap, so
// "Two Bytes Swap" gives TwoBytes and the filter stays Fullword.
TEST(ReportCommands, ShapeFollowsTheProjectKind) {
    const Project p = project();
    EXPECT_EQ(shapeOfCommand(p, {1, 0}), (CommandShape{4, 2, DataFilter::LowByte, ByteSwap::None}));
    Project other = project();
    other.deviceKind = 2;
    other.subnet(1).commands[0].dataFilter = "Two Bytes Swap";
    EXPECT_EQ(shapeOfCommand(other, {1, 0}), (CommandShape{4, 2, DataFilter::Fullword, ByteSwap::TwoBytes}));
}

}  // namespace
}  // namespace korvex::monitor
