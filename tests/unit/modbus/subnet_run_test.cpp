// Running a subnet's command list and scanning a bus, against the device model
// on the scripted line.
#include "modbus/subnet_run.h"

#include <gtest/gtest.h>

#include "modbus_device_model.h"
#include "hex_bytes.h"
#include "model/texts.h"

namespace korvex::modbus {
namespace {

using korvex::testing::DeviceModel;
using korvex::testing::hexBytes;
using korvex::testing::ScriptedLink;

// A project whose subnet 1 is a master with nodes 1 and 2 and the given commands
// (slave, function, start, count, mapping).
Project projectWith(const std::vector<std::array<const char*, 5>>& commands) {
    // Starts from resetToDefaults and fills subnet index 0 in place. The plan test expects exactly
    // one planned command, which shows the reset leaves no commands there.
    Project project;
    resetToDefaults(project);
    SubnetConfig& subnet = project.subnet(0);
    subnet.nodeCount = 2;
    subnet.nodes[0] = {"1", "Node-1"};
    subnet.nodes[1] = {"2", "Pump"};
    for (const auto& c : commands) {
        // The post-increment uses the current count as the slot and then grows it, so commands
        // fill slots 0, 1, 2 in the order given.
        ModbusCommand& command = subnet.commands[static_cast<std::size_t>(subnet.commandCount++)];
        command.slaveAddress = c[0];
        // nodeIndex is 1-based: slave "1" points at nodes[0] and "2" at nodes[1]. Any other
        // address gets 0, meaning no node, which the reads test relies on for slave 3.
        command.nodeIndex = std::string(c[0]) == "1" ? 1 : std::string(c[0]) == "2" ? 2 : 0;
        command.functionCode = c[1];
        command.startAddress = c[2];
        command.dataCount = c[3];
        command.mappingAddress = c[4];
    }
    return project;
}

// One way to break the otherwise valid one-command project, with the message id planSubnet must
// refuse it with.
struct PlanRefusal {
    const char* name;
    std::function<void(Project&)> change;
    Text message;
};
// Lets gtest print a failing parameter by its name; a std::function member has no printer of its
// own.
void PrintTo(const PlanRefusal& c, std::ostream* os) { *os << c.name; }

class PlanRefusals : public ::testing::TestWithParam<PlanRefusal> {};

// The baseline reads 8 holding registers from slave 1 at address 0. Each case changes one field,
// so the refusal can only come from that change.
TEST_P(PlanRefusals, NameWhatCanNotRun) {
    Project project = projectWith({{"1", "3", "0", "8", "0"}});
    GetParam().change(project);
    const auto plan = planSubnet(project, 0);
    ASSERT_TRUE(std::holds_alternative<Message>(plan));
    EXPECT_EQ(std::get<Message>(plan).id, GetParam().message);
}

// Worked limits: start 65530 with count 8 would reach address 65537, past 65535. A count of 126 is
// refused where the baseline's 8 passes. Setting node 1's address to "-1" spoils the command that
// points at it.
INSTANTIATE_TEST_SUITE_P(
    Subnets, PlanRefusals,
    ::testing::Values(
        PlanRefusal{"SlaveMode", [](Project& p) { p.subnet(0).protocolMode = "Modbus Slave"; }, texts::ModbusNotMasterSubnet},
        PlanRefusal{"NoCommands", [](Project& p) { p.subnet(0).commandCount = 0; }, texts::ModbusNoCommands},
        PlanRefusal{"BaudNotANumber", [](Project& p) { p.subnet(0).masterBaudRate = "fast"; }, texts::ModbusBadSetting},
        PlanRefusal{"UnknownParity", [](Project& p) { p.subnet(0).masterParity = "Maybe"; }, texts::ModbusBadSetting},
        PlanRefusal{"TimeoutTooLong", [](Project& p) { p.subnet(0).responseTimeout = "60001"; }, texts::ModbusBadSetting},
        PlanRefusal{"UnknownFunction", [](Project& p) { p.subnet(0).commands[0].functionCode = "7"; }, texts::ModbusBadCommand},
        PlanRefusal{"TooManyRegisters", [](Project& p) { p.subnet(0).commands[0].dataCount = "126"; }, texts::ModbusBadCommand},
        PlanRefusal{"PastTheLastAddress",
                    [](Project& p) { p.subnet(0).commands[0].startAddress = "65530"; }, texts::ModbusBadCommand},
        PlanRefusal{"NodeWithoutAddress", [](Project& p) { p.subnet(0).nodes[0].address = "-1"; }, texts::ModbusBadCommand}),
    [](const auto& info) { return std::string(info.param.name); });

// Each master-line field is set away from its default so it can be seen to reach the plan; data
// bits are left alone and come back as 8.
TEST(SubnetPlan, TakesTheMasterLineAndEachCommandAsTheGatewaySendsIt) {
    Project project = projectWith({{"2", "16", "10", "2", "4002"}});
    SubnetConfig& subnet = project.subnet(0);
    subnet.masterBaudRate = "9600";
    subnet.masterParity = "Even";
    subnet.masterStopBits = "2";
    subnet.masterTransmissionMode = "ASCII";
    subnet.responseTimeout = "250";
    subnet.pollDelay = "40";
    const auto plan = std::get<SubnetPlan>(planSubnet(project, 0));
    // LineSettings is ordered baud, data bits, parity, stop bits.
    EXPECT_EQ(plan.line, (serial::LineSettings{9600, 8, serial::Parity::Even, 2}));
    EXPECT_EQ(plan.framing, Framing::Ascii);
    EXPECT_EQ(plan.responseTimeoutMs, 250);
    EXPECT_EQ(plan.pollDelayMs, 40);
    ASSERT_EQ(plan.commands.size(), 1u);
    // projectWith gave slave "2" nodeIndex 2, so the name comes from nodes[1].
    EXPECT_EQ(plan.commands[0].nodeName, "Pump");
    EXPECT_EQ(plan.commands[0].request.slave, 2);
    EXPECT_EQ(plan.commands[0].request.start, 10);
    // The mapping text "4002" is read as hexadecimal, giving 0x4002 (16386), not 4002.
    EXPECT_EQ(plan.commands[0].mappingAddress, 0x4002);
}

// Each test runs once with RTU framing and once with ASCII; the device model is set to the same
// framing as the master.
class SubnetRun : public ::testing::TestWithParam<Framing> {
protected:
    // Seeds the values the reads test checks: holding registers 0 and 1, input register 5, coil 2,
    // and discrete inputs 0 and 9.
    void SetUp() override {
        device.ascii = GetParam() == Framing::Ascii;
        device.slaves = {1, 2};
        device.attach(link);
        device.holding[0] = 0x1234;
        device.holding[1] = 0xABCD;
        device.input[5] = 7;
        device.coils[2] = true;
        device.discrete[0] = true;
        device.discrete[9] = true;
    }
    // May be called more than once in a test: plan and outcome are replaced each time, while
    // image, device and link keep their state.
    std::vector<CommandResult> run(const Project& project, bool allowWrites, int cycles = 1) {
        plan = std::get<SubnetPlan>(planSubnet(project, 0));
        // Overrides the project's transmission mode so the same project runs in the parameter's
        // framing.
        plan.framing = GetParam();
        Master master(link, plan.line, plan.framing, plan.responseTimeoutMs);
        std::vector<CommandResult> results;
        // The callback collects results in the order runSubnet reports them; the returned outcome
        // is kept for the test to check.
        outcome = runSubnet(master, plan, image, {allowWrites, cycles}, [&](const CommandResult& r) { results.push_back(r); });
        return results;
    }
    ScriptedLink link;
    DeviceModel device;
    SubnetPlan plan;
    OutputImage image;
    RunOutcome outcome;
};

TEST_P(SubnetRun, ReadsGiveTheDevicesDataAndFaultsTheirStatus) {
    const auto results = run(projectWith({{"1", "3", "0", "2", "0"},
                                          {"1", "4", "5", "1", "4"},
                                          {"1", "1", "0", "3", "6"},
                                          {"2", "2", "0", "10", "7"},
                                          {"1", "3", "99", "2", "9"},
                                          {"3", "3", "0", "1", "B"}}),
                             false);
    ASSERT_EQ(results.size(), 6u);
    // Two holding registers come back big-endian: 0x1234 and then 0xABCD.
    EXPECT_EQ(results[0].data, hexBytes("12 34 AB CD"));
    EXPECT_EQ(results[1].data, hexBytes("00 07"));
    // Coils 0 to 2 with only coil 2 set pack into one byte with bit 2 set, 0x04.
    EXPECT_EQ(results[2].data, hexBytes("04"));
    // Discrete inputs 0 to 9 with 0 and 9 set give 0x01, then 0x02, because input 9 is bit 1 of
    // the second byte.
    EXPECT_EQ(results[3].data, hexBytes("01 02"));
    // The model refuses start 99 with exception 2, and the refusal is reported as a result rather
    // than ending the run.
    EXPECT_EQ(statusWord(results[4]), "exception 2");
    // index counts commands from 1, so the fifth command has index 5.
    EXPECT_EQ(results[4].command->index, 5);
    // Slave 3 is in no node: the command's own address is sent, and nobody answers.
    EXPECT_EQ(statusWord(results[5]), "no answer");
    // One refused command and one unanswered command are enough to clear allOk.
    EXPECT_FALSE(outcome.allOk);
}

TEST_P(SubnetRun, WritesAreSkippedUnlessAllowedThenSendTheOutputImage) {
    const Project project = projectWith({{"1", "16", "10", "2", "4000"},
                                         {"1", "6", "20", "1", "4004"},
                                         {"1", "5", "3", "1", "4006"},
                                         {"1", "15", "4", "10", "4007"}});
    // Byte offsets from 0x4000: 0 to 3 feed registers 10 and 11, 4 and 5 feed register 20, 6 feeds
    // coil 3, and 7 and 8 feed coils 4 to 13.
    image.set(0x4000, hexBytes("0A 1B 2C 3D 00 07 09 FF 03"));
    auto results = run(project, false);
    ASSERT_EQ(results.size(), 4u);
    for (const auto& r : results) {
        // Skipped commands get no round-trip time and send nothing, yet they leave allOk set.
        EXPECT_EQ(statusWord(r), "skipped");
        EXPECT_FALSE(r.roundTripMs);
    }
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(outcome.allOk);

    results = run(project, true);
    ASSERT_EQ(results.size(), 4u);
    for (const auto& r : results) EXPECT_EQ(statusWord(r), "ok");
    EXPECT_EQ(device.holding[10], 0x0A1B);
    EXPECT_EQ(device.holding[11], 0x2C3D);
    EXPECT_EQ(device.holding[20], 0x0007);
    EXPECT_TRUE(device.coils[3]);
    // The single-coil write taken from byte 09 is sent as FF 00, the standard Modbus "on" value.
    EXPECT_EQ(results[2].data, hexBytes("FF 00"));
    EXPECT_EQ(results[3].data, hexBytes("FF 03"));
    // Ten coils from FF 03: FF sets coils 4 to 11, and the low two bits of 03 set coils 12 and 13.
    // Coil 14 lies past the count and stays off.
    EXPECT_TRUE(device.coils[4] && device.coils[11] && device.coils[13] && !device.coils[14]);
}

// Two commands over three cycles give six results; the last one is cycle 3, command 2.
TEST_P(SubnetRun, CyclesRepeatTheListWithThePollDelayBetweenCommands) {
    Project project = projectWith({{"1", "3", "0", "1", "0"}, {"2", "3", "1", "1", "2"}});
    project.subnet(0).pollDelay = "50";
    const auto results = run(project, false, 3);
    ASSERT_EQ(results.size(), 6u);
    EXPECT_EQ(results[5].cycle, 3);
    EXPECT_EQ(results[5].command->index, 2);
    // The check covers every pair of consecutive sends on the scripted clock, including the pair
    // that crosses into the next cycle, so the 50 ms delay also separates cycles.
    for (std::size_t i = 1; i < link.sentAtMs.size(); ++i) EXPECT_GE(link.sentAtMs[i] - link.sentAtMs[i - 1], 50);
}

// cycles is 0 here, yet the run starts; the lost link is what ends it, after the first command's
// result.
TEST_P(SubnetRun, ALostPortEndsTheRun) {
    link.failAtRequest = 1;
    const auto results = run(projectWith({{"1", "3", "0", "1", "0"}, {"1", "3", "0", "1", "0"}}), false, 0);
    EXPECT_EQ(results.size(), 1u);
    EXPECT_TRUE(outcome.linkLost);
}

INSTANTIATE_TEST_SUITE_P(BothFramings, SubnetRun, ::testing::Values(Framing::Rtu, Framing::Ascii),
                         [](const auto& info) { return std::string(info.param == Framing::Rtu ? "Rtu" : "Ascii"); });

// Scans every address from 1 to 247 with a 100 ms response timeout; the progress callback runs
// once per address, hit or not.
TEST(BusScan, FindsExactlyTheAnsweringAddressesWithinItsBound) {
    ScriptedLink link;
    DeviceModel device;
    device.slaves = {1, 17, 247};
    device.size = 0;  // every read is refused with exception 02: still a device
    device.attach(link);
    Master master(link, {9600, 8, serial::Parity::None, 1}, Framing::Rtu, 100);
    int reported = 0;
    const ScanOutcome outcome = scanBus(master, 1, 247, [&](int, const ScanHit*) { ++reported; });
    ASSERT_EQ(outcome.hits.size(), 3u);
    EXPECT_EQ(outcome.hits[0].address, 1);
    EXPECT_EQ(outcome.hits[1].address, 17);
    EXPECT_EQ(outcome.hits[2].address, 247);
    // A refusal with exception 2 still counts as a hit and keeps its code.
    EXPECT_EQ(outcome.hits[1].exceptionCode, std::optional<std::uint8_t>(2));
    EXPECT_EQ(reported, 247);
    // Each silent address costs about one timeout: 244 × 100 ms is 24400 ms, which stays under the
    // 30000 ms bound on the scripted clock.
    EXPECT_LT(link.nowMs(), 30000);
    // After the address byte, each probe is function 3 reading one register at address 0.
    for (const auto& request : device.requests) EXPECT_EQ(hexBytes("03 00 00 00 01"), ScriptedLink::Bytes(request.begin() + 1, request.end()));
}

// Nodes 1, 5 and 40 are checked against hits at 1 and 9 in the range 1 to 20. Node 1 answered and
// node 5 is silent; node 40 is outside the range and is not listed. Address 9 answered without
// being a node.
TEST(BusScan, SummaryNamesSilentNodesAndUnknownDevicesInTheRange) {
    const std::vector<SubnetNode> nodes{{1, "Node-1"}, {5, "Pump"}, {40, "Far"}};
    const ScanSummary summary = summarizeScan(nodes, {{1, std::nullopt}, {9, 2}}, 1, 20);
    ASSERT_EQ(summary.silentNodes.size(), 1u);
    EXPECT_EQ(summary.silentNodes[0].name, "Pump");
    EXPECT_EQ(summary.unknownDevices, std::vector<int>{9});
}

// Codes 2 and 0x0B have their standard Modbus names; 7 has none and gives the unknown text.
TEST(ExceptionNames, SpellOutTheStandardCodes) {
    EXPECT_EQ(exceptionName(2).text, "Illegal data address");
    EXPECT_EQ(exceptionName(0x0B).text, "Gateway target device failed to respond");
    EXPECT_EQ(exceptionName(7), texts::ModbusExceptionUnknown);
}

}  // namespace
}  // namespace korvex::modbus
