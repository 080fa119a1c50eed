// Downloads into the simulated gateway and uploads back, for every DeviceKind,
// with and without faults injected into the gateway. Runs on the simulated
// link's virtual clock at 19200 baud.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <tuple>
#include <string>
#include <vector>

#include "case_names.h"
#include "gateway_engine.h"
#include "mapping/auto_mapping.h"
#include "model/failure_cause.h"
#include "model/operator.h"
#include "model/texts.h"
#include "simulated_link.h"
#include "serial/download.h"
#include "serial/exchange.h"
#include "serial/upload.h"
#include "serial/upload_conversion.h"

namespace korvex::serial {
namespace {

using gatewaysim::DeviceOptions;
using gatewaysim::Fault;
using gatewaysim::FaultKind;
using gatewaysim::GatewayEngine;
using gatewaysim::SimulatedLink;

// No run may take longer than this on the virtual clock: every wait is bounded.
constexpr std::int64_t kLongestRunMs = 30'000;

// The text fields of one command as the editor holds them; every value, numbers included, is a
// string.
struct CommandSpec {
    const char* slave;
    const char* functionCode;
    const char* start;
    const char* count;
    const char* mapping;  // lower-case hex, as an upload writes it
    const char* bitOffset;
    const char* scanType;
    const char* dataFilter;
    const char* byteSwap;
};

// Appends a command the way the editor leaves it: node by slave address (in the
// order the slaves first appear), byte count and check type filled in.
void addCommand(SubnetConfig& c, const CommandSpec& spec) {
    // Finds the node whose address equals the slave text by a linear search, and appends a node
    // named "Node-<slave>" when none matches. Example: swapChoiceCommands adds slaves 5, 7, 5, 9,
    // which gives nodes 5, 7, 9, and the third command reuses node 0.
    int node = 0;
    while (node < c.nodeCount && c.nodes[static_cast<size_t>(node)].address != spec.slave) ++node;
    if (node == c.nodeCount) c.nodes[static_cast<size_t>(c.nodeCount++)] = {spec.slave, std::string("Node-") + spec.slave};
    // The command goes into the next free slot and commandCount grows by one.
    ModbusCommand& cmd = c.commands[static_cast<size_t>(c.commandCount++)];
    // The check type follows the subnet's transmission mode at the time of the call, so
    // masterSettings has to run before the commands are added for ASCII to give "LRC". The node
    // index is stored 1-based (node + 1).
    cmd = ModbusCommand{spec.slave, spec.functionCode, spec.start, spec.count, spec.mapping, spec.bitOffset, "",
                        spec.dataFilter, c.masterTransmissionMode == "ASCII" ? "LRC" : "CRC", spec.scanType,
                        spec.byteSwap, node + 1};
}

// Fills the master line and timing texts of a subnet. It sets ASCII mode, so commands added
// afterwards get the LRC check type.
void masterSettings(SubnetConfig& c) {
    c.masterBaudRate = "9600";
    c.masterParity = "Odd";
    c.masterStopBits = "2";
    c.masterTransmissionMode = "ASCII";
    c.responseTimeout = "500";
    c.pollDelay = "100";
    c.outputMode = "Pluse output";
    c.outputPulse = "300";
    c.scanRate = "20";
}

// Commands of a kind whose dataFilter holds a byte-swap choice.
void swapChoiceCommands(SubnetConfig& c) {
    // Four commands on slaves 5, 7, 5 and 9 with function codes 3, 1, 16 and 5. Both swap choices
    // appear in dataFilter, and the mappings are written in lower-case hex.
    addCommand(c, {"5", "3", "100", "4", "2", "0", "Fast Scan", "Two Bytes Swap", "No Swap"});
    addCommand(c, {"7", "1", "0", "10", "a", "3", "Slow Scan", "No Swap", "No Swap"});
    addCommand(c, {"5", "16", "200", "2", "4000", "0", "Fast Scan", "Four Bytes Swap", "No Swap"});
    addCommand(c, {"9", "5", "7", "1", "4004", "2", "Fast Scan", "No Swap", "No Swap"});
}

// Builds, per device kind, a project whose kind-specific fields hold set values, so a round trip
// carries those fields both ways. Kinds other than 0, 1, 2, 3, 5 and 6 get only the common subnet
// and firmware-6 edits.
Project richProject(int kind, bool firmware6) {
    Project p;
    resetToDefaults(p, kind);
    SubnetConfig& first = p.subnet(0);
    first.timeoutAction = "Clear Data";
    first.retransmissionTimes = "7";
    first.charIntervalSend = "300";
    first.charIntervalReceive = "6000";
    // The firmware-6 PROFIBUS settings are set for every kind, so they are part of each firmware-6
    // round trip.
    if (firmware6) {
        p.fieldbus.profibusAddress = "12";
        p.fieldbus.configurationMode = "Via the Configuration Software of PROFIBUS DP Master";
        p.fieldbus.compatibilityMode = "Enable";
    }
    // Kind 0 adds DeviceNet settings, kind 2 fills all four subnets, kind 3 uses word choices in
    // dataFilter, and kinds 5 and 6 set slave or user-protocol fields without commands.
    switch (kind) {
        case 0:
            p.fieldbus.deviceNetAddress = "12";
            p.fieldbus.deviceNetBaudRate = "250K";
            p.fieldbus.inputSize = "32";
            p.fieldbus.outputSize = "16";
            masterSettings(first);
            swapChoiceCommands(first);
            break;
        case 1:
            masterSettings(first);
            swapChoiceCommands(first);
            break;
        case 2: {
            masterSettings(first);
            swapChoiceCommands(first);
            SubnetConfig& slave = p.subnet(1);
            slave.protocolMode = "Modbus Slave";
            slave.slaveBaudRate = "38400";
            slave.slaveParity = "Even";
            slave.slaveAddress = "17";
            slave.slaveTransmissionMode = "ASCII";
            SubnetConfig& custom = p.subnet(2);
            custom.protocolMode = "Self-defining protocol";
            custom.customBaudRate = "2400";
            custom.customStopBits = "2";
            SubnetConfig& many = p.subnet(3);  // two batches of 20
            // Writes 25 commands with slaves cycling 1 to 5, starts 0, 10, ..., 240 and mappings
            // 0x40 + 2k. Example: k = 24 gives slave "5", start "240" and map "70".
            for (int k = 0; k < 25; ++k) {
                const std::string slaveText = std::to_string(1 + k % 5);
                const std::string start = std::to_string(10 * k);
                // Eight chars hold the longest value printed, "70", plus the terminator; %x gives
                // the lower-case hex an upload writes.
                char map[8];
                std::snprintf(map, sizeof map, "%x", 0x40 + 2 * k);  // after subnet 1's inputs
                addCommand(many, {slaveText.c_str(), "4", start.c_str(), "1", map, "0", "Fast Scan",
                                  "No Swap", "No Swap"});
            }
            break;
        }
        case 3:
            masterSettings(first);
            first.responseStatus = "2Bytes";
            first.commInterface = "RS232";
            first.debugInterface = "RS485";
            // p.subnet(0) is the same subnet as first.
            p.subnet(0).inputLengthPrefix = "Enable";
            // In kind 3, dataFilter holds a word choice ("High byte", "Fullword") and the byte
            // swap moves to the last field, with all three swap values used.
            addCommand(first, {"5", "3", "100", "4", "2", "0", "Fast Scan", "High byte", "No Swap"});
            addCommand(first, {"7", "1", "0", "300", "a", "3", "Slow Scan", "Fullword", "No Swap"});
            addCommand(first, {"5", "16", "200", "2", "4000", "0", "Fast Scan", "Fullword", "Four Bytes Swap"});
            addCommand(first, {"9", "4", "7", "3", "50", "0", "Fast Scan", "Fullword", "Two Bytes Swap"});
            break;
        case 5:
            first.slaveAddress = "33";
            first.slaveBaudRate = "115200";
            first.commInterface = "RS232";
            first.debugInterface = "RS485";
            break;
        case 6:
            first.frameType = "Frame Length";
            first.charInterval = "50";
            first.frameLength = "20";
            first.autoSending = "Enable";
            first.autoSendPeriod = "500";
            first.crcCheck = "Enable";
            first.userParity = "Mark";
            p.subnet(0).inputLengthPrefix = "Enable";
            // The gateway keeps the size codes only; a subnet without commands sends 0 ("8").
            p.fieldbus.inputSize = "8";
            p.fieldbus.outputSize = "8";
            break;
        default:
            break;
    }
    // The byte counts derive from the commands. They are recomputed after every edit, as the
    // uploaded project is at the end of the round trip, so both sides are compared in the same
    // form.
    recomputeByteCounts(p);
    return p;
}

// Compares only the device kind, flags, fieldbus and subnets; any other part of Project is left
// out of a round-trip comparison.
bool sameContents(const Project& a, const Project& b) {
    return a.deviceKind == b.deviceKind && a.flags == b.flags && a.fieldbus == b.fieldbus && a.subnets == b.subnets;
}

// The first field that differs, for a readable failure.
std::string firstDifference(const Project& a, const Project& b) {
    // Walks the same member-pointer tables the fields are listed in and returns the first text
    // that differs. When no text differs it falls back to counts, then to the whole subnet, and
    // finally to "deviceKind or flags"; it is only meant to be called after sameContents failed.
    for (const auto& f : fieldbusTextFields())
        if (a.fieldbus.*f.member != b.fieldbus.*f.member)
            return std::string(f.name) + ": " + a.fieldbus.*f.member + " / " + b.fieldbus.*f.member;
    for (int s = 0; s < kSubnetCount; ++s) {
        const SubnetConfig& x = a.subnet(s);
        const SubnetConfig& y = b.subnet(s);
        for (const auto& f : subnetTextFields())
            if (x.*f.member != y.*f.member)
                return "subnet " + std::to_string(s + 1) + " " + std::string(f.name) + ": " + x.*f.member + " / " + y.*f.member;
        if (x.nodeCount != y.nodeCount || x.commandCount != y.commandCount) return "subnet " + std::to_string(s + 1) + " counts";
        // Checks all kMaxCommands slots, not just the first commandCount, so a leftover value in
        // an unused slot is reported too.
        for (int k = 0; k < kMaxCommands; ++k) {
            for (const auto& f : commandTextFields())
                if (x.commands[static_cast<size_t>(k)].*f.member != y.commands[static_cast<size_t>(k)].*f.member)
                    return "subnet " + std::to_string(s + 1) + " command " + std::to_string(k) + " " + std::string(f.name) +
                           ": " + x.commands[static_cast<size_t>(k)].*f.member + " / " +
                           y.commands[static_cast<size_t>(k)].*f.member;
        }
        // The whole-subnet comparison catches what the text tables leave out, such as nodes and
        // the stored node indexes.
        if (!(x == y)) return "subnet " + std::to_string(s + 1) + " nodes or node indexes";
    }
    return "deviceKind or flags";
}

// The last frames on the line, for a readable failure.
std::string lastFrames(const SimulatedLink& link, std::size_t count = 6) {
    const auto& records = link.transcript();
    std::string out;
    // Starts at max(0, size - count). Example: 10 records with count 6 prints records 4 to 9; 3
    // records print all 3.
    for (std::size_t i = records.size() > count ? records.size() - count : 0; i < records.size(); ++i) {
        // "<-" marks bytes from the gateway, "->" bytes sent to it.
        out += records[i].fromGateway ? "\n  <-" : "\n  ->";
        for (std::uint8_t b : records[i].bytes) {
            char hex[4];
            // Four chars fit a space, two hex digits and the terminator.
            std::snprintf(hex, sizeof hex, " %02X", b);
            out += hex;
        }
    }
    return out;
}

struct Firmware {
    int major, minor;
};

struct RoundTripCase {
    const char* name;
    int kind;
    Firmware firmware;
};
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, UploadReturnsWhatTheDownloadWrote) {
    const RoundTripCase& c = GetParam();
    // Firmware 6.0 is the only major-6 version in the cases, and it switches on the extra PROFIBUS
    // fields in richProject.
    const bool firmware6 = c.firmware.major >= 6;
    // The engine's device number is the project kind plus one; major and minor come from the case.
    GatewayEngine engine(DeviceOptions{static_cast<std::uint8_t>(c.kind + 1), static_cast<std::uint8_t>(c.firmware.major),
                                       static_cast<std::uint8_t>(c.firmware.minor), 244});
    SimulatedLink link(engine);

    Project original = richProject(c.kind, firmware6);
    // The download works on a copy, so original stays as built for the final comparison.
    Project sent = original;
    // Two Yes answers cover the two questions a download can ask.
    ScriptedOperator downloadOp({Answer::Yes, Answer::Yes});
    MappingState mapping;
    const DownloadResult down = runDownload(link, downloadOp, sent, mapping, nullptr);
    ASSERT_EQ(down.outcome, TransferOutcome::Completed)
        << ::testing::PrintToString(downloadOp.shownKeys()) << lastFrames(link);
    EXPECT_TRUE(down.everythingAcknowledged);
    std::vector<std::string> questions;
    if (firmware6) questions.push_back("ConfigurationStateQuestion");
    // The start question is asked above firmware 5.2. Example: {5,2} gives 5 > 5 false and 2 > 2
    // false, so no question; {5,3} and {5,9} ask it through the minor number.
    if (c.firmware.major > 5 || c.firmware.minor > 2) questions.push_back("StartCommunicationQuestion");
    EXPECT_EQ(downloadOp.shownKeys(), questions);

    Project uploaded;
    // The upload target starts from the defaults of the same kind, so fields an upload does not
    // read match the original's defaults.
    resetToDefaults(uploaded, c.kind);
    ScriptedOperator uploadOp;
    const UploadResult up = runUpload(link, uploadOp, uploaded, nullptr);
    ASSERT_EQ(up.outcome, TransferOutcome::Completed)
        << ::testing::PrintToString(uploadOp.shownKeys()) << lastFrames(link);
    EXPECT_TRUE(up.everythingRead);
    // A successful upload shows nothing at all, neither questions nor messages.
    EXPECT_TRUE(uploadOp.shown().empty());
    // Recomputed as richProject does before the comparison.
    recomputeByteCounts(uploaded);
    EXPECT_TRUE(sameContents(uploaded, original)) << firstDifference(uploaded, original);
    // Measured on the simulated link's virtual clock, so this bounds the waits of the whole run,
    // not real time.
    EXPECT_LT(link.nowMs(), kLongestRunMs);
}

// Two firmware versions per kind; kind 4 has no round-trip case.
INSTANTIATE_TEST_SUITE_P(Kinds, RoundTrip,
                         ::testing::Values(RoundTripCase{"DeviceNetFirmware52", 0, {5, 2}},
                                           RoundTripCase{"DeviceNetFirmware60", 0, {6, 0}},
                                           RoundTripCase{"ProfibusShortFirmware52", 1, {5, 2}},
                                           RoundTripCase{"ProfibusShortFirmware60", 1, {6, 0}},
                                           RoundTripCase{"FourSubnetsFirmware53", 2, {5, 3}},
                                           RoundTripCase{"FourSubnetsFirmware60", 2, {6, 0}},
                                           RoundTripCase{"ProfibusLongFirmware52", 3, {5, 2}},
                                           RoundTripCase{"ProfibusLongFirmware60", 3, {6, 0}},
                                           RoundTripCase{"ModbusSlaveFirmware59", 5, {5, 9}},
                                           RoundTripCase{"ModbusSlaveFirmware60", 5, {6, 0}},
                                           RoundTripCase{"UserConfigFirmware52", 6, {5, 2}},
                                           RoundTripCase{"UserConfigFirmware60", 6, {6, 0}}),
                         testing::CaseName());

// ---- Faults -----------------------------------------------------------------------------

// A link that fails (the adapter is pulled) when request number n is sent.
class UnpluggingLink : public ByteLink {
public:
    // Forwards everything to the simulated link, but pulls its cable when send number failAt is
    // about to go out. That send is still forwarded, so the request goes into a pulled cable.
    UnpluggingLink(SimulatedLink& inner, int failAt) : inner_(inner), failAt_(failAt) {}
    bool send(std::span<const std::uint8_t> bytes) override {
        // The counter starts at 0 and is post-incremented, so failAt 0 means the very first send.
        if (requests_++ == failAt_) inner_.unplug();
        return inner_.send(bytes);
    }
    std::size_t bytesWaiting() override { return inner_.bytesWaiting(); }
    std::size_t read(std::span<std::uint8_t> out) override { return inner_.read(out); }
    std::size_t waitForBytes(std::size_t count, int timeoutMs) override { return inner_.waitForBytes(count, timeoutMs); }
    void purge() override { inner_.purge(); }
    std::int64_t nowMs() override { return inner_.nowMs(); }
    bool isOpen() const override { return inner_.isOpen(); }

private:
    SimulatedLink& inner_;
    int failAt_;
    int requests_ = 0;
};

enum class Direction { Download, Upload };

// One injected fault: which run, the command byte whose answer the engine spoils, how it is
// spoiled, and what the operator and result must show.
struct FaultCase {
    const char* name;
    Direction direction;
    std::uint8_t command;
    Fault fault;
    std::vector<std::string> messages;  // questions left out
    TransferOutcome outcome;
    bool everything;  // everything acknowledged / read
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class GatewayFault : public ::testing::TestWithParam<FaultCase> {};

// Keeps the keys of the messages shown, in order, and leaves questions out.
std::vector<std::string> messagesOf(const ScriptedOperator& op) {
    std::vector<std::string> keys;
    for (const auto& s : op.shown())
        if (!s.question) keys.emplace_back(s.message.id.key);
    return keys;
}

// Every case uses a kind-3 project on an engine with device number 4 and firmware 6.0.
TEST_P(GatewayFault, EndsWithTheStepMessageAndNeverHangs) {
    const FaultCase& c = GetParam();
    GatewayEngine engine(DeviceOptions{4, 6, 0, 244});
    SimulatedLink link(engine);
    Project project = richProject(3, true);
    ScriptedOperator op({Answer::Yes, Answer::Yes});
    TransferOutcome outcome;
    bool everything = false;
    // For an upload the gateway is first filled by a clean download; the fault is set only after
    // it, so the download cannot trip on it.
    if (c.direction == Direction::Upload) {
        MappingState mapping;
        Project sent = project;
        ScriptedOperator quiet({Answer::Yes, Answer::Yes});
        ASSERT_EQ(runDownload(link, quiet, sent, mapping, nullptr).outcome, TransferOutcome::Completed);
        engine.setFault(c.command, c.fault);
        Project uploaded;
        resetToDefaults(uploaded, 3);
        const auto result = runUpload(link, op, uploaded, nullptr);
        outcome = result.outcome;
        everything = result.everythingRead;
    } else {
        engine.setFault(c.command, c.fault);
        MappingState mapping;
        const auto result = runDownload(link, op, project, mapping, nullptr);
        outcome = result.outcome;
        everything = result.everythingAcknowledged;
    }
    EXPECT_EQ(messagesOf(op), c.messages);
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(everything, c.everything);
    EXPECT_LT(link.nowMs(), kLongestRunMs);
}

// lateMs is used only by Late faults. Every fault carries 0x0E, which the matrix below expects to
// see in a refused answer's cause text.
Fault fault(FaultKind kind, int lateMs = 0) { return Fault{kind, lateMs, 0x0E}; }

// "GoesOn" cases end Completed but not fully acknowledged or read. A late answer within its wait
// (200 ms on a command, 600 ms on a batch) completes with no message, while 4000 ms on a command
// fails.
INSTANTIATE_TEST_SUITE_P(
    Injected, GatewayFault,
    ::testing::Values(
        FaultCase{"DownloadStateSwitchSilent", Direction::Download, 0x0F, fault(FaultKind::Silent),
                  {"ConfigurationStateFailed"}, TransferOutcome::Failed, false},
        FaultCase{"DownloadFieldbusErrorFrame", Direction::Download, 0x30, fault(FaultKind::ErrorFrame),
                  {"FieldbusDownloadFailed"}, TransferOutcome::Failed, false},
        FaultCase{"DownloadSubnetErrorFrame", Direction::Download, 0x03, fault(FaultKind::ErrorFrame),
                  {"SubnetParametersFailed"}, TransferOutcome::Failed, false},
        FaultCase{"DownloadClearSilentGoesOn", Direction::Download, 0x14, fault(FaultKind::Silent),
                  {"ClearCommandsFailed"}, TransferOutcome::Completed, false},
        FaultCase{"DownloadCommandBadChecksum", Direction::Download, 0x10, fault(FaultKind::BadChecksum),
                  {"CommandFailed"}, TransferOutcome::Failed, false},
        FaultCase{"DownloadCommandLateWithinTheBound", Direction::Download, 0x10, fault(FaultKind::Late, 200), {},
                  TransferOutcome::Completed, true},
        FaultCase{"DownloadCommandLaterThanTheBound", Direction::Download, 0x10, fault(FaultKind::Late, 4000),
                  {"CommandFailed"}, TransferOutcome::Failed, false},
        FaultCase{"DownloadCommandSilent", Direction::Download, 0x10, fault(FaultKind::Silent), {"CommandFailed"},
                  TransferOutcome::Failed, false},
        FaultCase{"DownloadTimeoutHandlingSilent", Direction::Download, 0x32, fault(FaultKind::Silent),
                  {"TimeoutHandlingTimeout"}, TransferOutcome::Failed, false},
        FaultCase{"DownloadCharIntervalsErrorGoesOn", Direction::Download, 0x05, fault(FaultKind::ErrorFrame),
                  {"CharIntervalsWriteFailed"}, TransferOutcome::Completed, false},
        FaultCase{"DownloadAddressLate", Direction::Download, 0x36, fault(FaultKind::Late, 1000),
                  {"ProfibusAddressFailed"}, TransferOutcome::Failed, false},
        FaultCase{"DownloadModesErrorFrame", Direction::Download, 0x3A, fault(FaultKind::ErrorFrame),
                  {"ConfigurationModesFailed"}, TransferOutcome::Failed, false},
        FaultCase{"UploadDeviceTypeSilent", Direction::Upload, 0x01, fault(FaultKind::Silent),
                  {"ReadDeviceTypeTimeout"}, TransferOutcome::Failed, false},
        FaultCase{"UploadFieldbusErrorFrame", Direction::Upload, 0x31, fault(FaultKind::ErrorFrame),
                  {"ReadFieldbusFailed"}, TransferOutcome::Failed, false},
        FaultCase{"UploadSubnetLate", Direction::Upload, 0x04, fault(FaultKind::Late, 500), {"ReadSubnetTimeout"},
                  TransferOutcome::Failed, false},
        FaultCase{"UploadSubnetBadChecksum", Direction::Upload, 0x04, fault(FaultKind::BadChecksum),
                  {"ReadSubnetFailed"}, TransferOutcome::Failed, false},
        FaultCase{"UploadCountSilent", Direction::Upload, 0x15, fault(FaultKind::Silent),
                  {"ReadCommandCountTimeout"}, TransferOutcome::Failed, false},
        FaultCase{"UploadBatchBadChecksum", Direction::Upload, 0x16, fault(FaultKind::BadChecksum),
                  {"ReadCommandListFailed"}, TransferOutcome::Failed, false},
        FaultCase{"UploadBatchLateWithinTheBound", Direction::Upload, 0x16, fault(FaultKind::Late, 600), {},
                  TransferOutcome::Completed, true},
        FaultCase{"UploadTimeoutHandlingErrorFrame", Direction::Upload, 0x33, fault(FaultKind::ErrorFrame),
                  {"TimeoutHandlingFailed"}, TransferOutcome::Failed, false},
        FaultCase{"UploadAddressSilent", Direction::Upload, 0x37, fault(FaultKind::Silent), {"UploadFailedCheckPort"},
                  TransferOutcome::Failed, false},
        FaultCase{"UploadCharIntervalsBadChecksum", Direction::Upload, 0x06, fault(FaultKind::BadChecksum),
                  {"CharIntervalsReadFailed"}, TransferOutcome::Completed, false}),
    testing::CaseName());

// Firmware 5.2 asks no questions, so operators with no answers are enough.
TEST(GatewayFault, UnpluggedDuringDownloadAndUpload) {
    GatewayEngine engine(DeviceOptions{4, 5, 2, 244});
    SimulatedLink simulated(engine);
    UnpluggingLink link(simulated, 4);  // 01, 30, 03, 14, then the first command
    Project project = richProject(3, false);
    ScriptedOperator op;
    MappingState mapping;
    EXPECT_EQ(runDownload(link, op, project, mapping, nullptr).outcome, TransferOutcome::Failed);
    EXPECT_EQ(messagesOf(op), std::vector<std::string>{"CommandFailed"});

    GatewayEngine engine2(DeviceOptions{4, 5, 2, 244});
    SimulatedLink simulated2(engine2);
    // failAt 1 pulls the cable on the upload's second request.
    UnpluggingLink link2(simulated2, 1);
    Project uploaded;
    resetToDefaults(uploaded, 3);
    // A copy of the reset project, to show that the failed upload left its target untouched.
    const Project before = uploaded;
    ScriptedOperator op2;
    EXPECT_EQ(runUpload(link2, op2, uploaded, nullptr).outcome, TransferOutcome::Failed);
    EXPECT_EQ(messagesOf(op2), std::vector<std::string>{"ReadFieldbusTimeout"});
    EXPECT_TRUE(sameContents(uploaded, before));
}

// Answering No to the configuration-state question cancels before any change: the engine stays in
// Communication and subnet 1 gets no commands.
TEST(GatewayFault, DeclinedStateSwitchLeavesTheGatewayUntouched) {
    GatewayEngine engine(DeviceOptions{4, 6, 0, 244});
    SimulatedLink link(engine);
    Project project = richProject(3, true);
    ScriptedOperator op({Answer::No});
    MappingState mapping;
    EXPECT_EQ(runDownload(link, op, project, mapping, nullptr).outcome, TransferOutcome::Canceled);
    EXPECT_EQ(engine.state(), OperatingState::Communication);
    EXPECT_TRUE(engine.memory().subnets[0].commands.empty());
}


// ---- Fault matrix ---------------------------------------------------------------------
// Every exchange of the download and the upload against every way an answer can go
// wrong: the run ends within that exchange's wait with the step's message and the
// cause below it, and nothing of the bad answer reaches the project.

// A link whose cable is pulled when the first request with `command` is sent;
// records when that request went out and what was sent after it.
class RecordingLink : public ByteLink {
public:
    // Like UnpluggingLink, but it triggers on the first send whose first byte is the given
    // command. It records the virtual time of that send, optionally pulls the cable there, and
    // counts every send after it.
    RecordingLink(SimulatedLink& inner, std::uint8_t command, bool unplug)
        : inner_(inner), command_(command), unplug_(unplug) {}
    bool send(std::span<const std::uint8_t> bytes) override {
        // Requires a non-empty send, and triggers only once: a later send of the same command
        // counts as sent after.
        if (!bytes.empty() && bytes[0] == command_ && !sentAt_) {
            sentAt_ = inner_.nowMs();
            if (unplug_) inner_.unplug();
        } else if (sentAt_) {
            ++sentAfter_;
        }
        return inner_.send(bytes);
    }
    std::size_t bytesWaiting() override { return inner_.bytesWaiting(); }
    std::size_t read(std::span<std::uint8_t> out) override { return inner_.read(out); }
    std::size_t waitForBytes(std::size_t count, int timeoutMs) override { return inner_.waitForBytes(count, timeoutMs); }
    void purge() override { inner_.purge(); }
    std::int64_t nowMs() override { return inner_.nowMs(); }
    bool isOpen() const override { return inner_.isOpen(); }

    std::optional<std::int64_t> sentAt() const { return sentAt_; }
    int sentAfter() const { return sentAfter_; }

private:
    SimulatedLink& inner_;
    std::uint8_t command_;
    bool unplug_;
    std::optional<std::int64_t> sentAt_;
    int sentAfter_ = 0;
};

// LinkLost is no engine fault; RecordingLink produces it by pulling the cable.
enum class Injected { Silent, Late, ErrorFrame, BadChecksum, Short, WrongCommand, Corrupt, LinkLost };

struct InjectedFault {
    const char* name;
    Injected kind;
};

// What a run does after the exchange failed.
enum class After {
    Stops,           // the run ends at once
    GoesOn,          // a step that lets the download go on (its message only)
    CompletesAnyway, // read after the project was converted: the upload completes
};

// Project fields an upload read fills; they must keep their reset values when
// the read fails.
using UploadedFields = std::function<std::vector<std::string>(const Project&)>;

// One exchange of a run. Which of the three keys is expected depends on the fault, as
// expectedFailure maps it.
struct MatrixExchange {
    const char* name;
    Direction direction;
    std::uint8_t command;
    int kind;
    bool legacyFlag246;       // asks for the PROFIBUS configuration data
    int waitMs;               // the exchange's wait
    const char* nothingKey;   // nothing arrived (silent, late, link lost)
    const char* failedKey;    // a wrong answer arrived
    const char* otherCommandKey;  // an answer with another command byte (error, wrong command)
    After after;
    bool replacesProject;     // the upload read comes after the project was reset
    UploadedFields fields;    // upload reads after the reset: what they fill
};

struct MatrixCase {
    MatrixExchange exchange;
    InjectedFault fault;
};

// Joins the exchange and fault names. Example: "UploadCommandBatch" and "Late" give
// "UploadCommandBatchLate".
std::string matrixName(const ::testing::TestParamInfo<std::tuple<MatrixExchange, InjectedFault>>& info) {
    return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
}

// The message key and cause a fault gives at an exchange.
struct Expected {
    std::string key;
    FailureCause cause;
};

// Silent, Late and LinkLost give the nothing-arrived key; ErrorFrame and WrongCommand give the
// other-command key; Short, BadChecksum and Corrupt give the failed key. A short answer counts as
// NoAnswer although bytes arrived.
Expected expectedFailure(const MatrixExchange& x, Injected fault) {
    switch (fault) {
        case Injected::Silent:
        case Injected::Late: return {x.nothingKey, FailureCause::NoAnswer};
        case Injected::LinkLost: return {x.nothingKey, FailureCause::LinkLost};
        case Injected::ErrorFrame: return {x.otherCommandKey, FailureCause::Refused};
        case Injected::WrongCommand: return {x.otherCommandKey, FailureCause::Damaged};
        case Injected::Short: return {x.failedKey, FailureCause::NoAnswer};
        case Injected::BadChecksum:
        case Injected::Corrupt: return {x.failedKey, FailureCause::Damaged};
    }
    // Reached only for a value outside the enum; returns an empty key.
    return {};
}

// Turns a matrix fault into an engine fault. Late uses 5000 ms, beyond every wait.
Fault engineFault(Injected kind) {
    switch (kind) {
        case Injected::Silent: return fault(FaultKind::Silent);
        case Injected::Late: return fault(FaultKind::Late, 5000);  // beyond every wait
        case Injected::ErrorFrame: return fault(FaultKind::ErrorFrame);
        case Injected::BadChecksum: return fault(FaultKind::BadChecksum);
        case Injected::Short: return fault(FaultKind::Short);
        case Injected::WrongCommand: return fault(FaultKind::WrongCommand);
        case Injected::Corrupt: return fault(FaultKind::Corrupt);
        case Injected::LinkLost: break;
    }
    // Never set on the engine: the test skips setFault for LinkLost.
    return fault(FaultKind::Forget);  // unused: the link fails instead
}

class FaultMatrix : public ::testing::TestWithParam<std::tuple<MatrixExchange, InjectedFault>> {};

TEST_P(FaultMatrix, EndsWithinTheWaitWithTheStepMessageAndItsCause) {
    const MatrixExchange& x = std::get<0>(GetParam());
    const Injected kind = std::get<1>(GetParam()).kind;
    // Firmware 6.0 for every row, so the PROFIBUS setting exchanges are part of each run.
    GatewayEngine engine(DeviceOptions{static_cast<std::uint8_t>(x.kind + 1), 6, 0, 244});
    SimulatedLink simulated(engine);
    const Project original = richProject(x.kind, true);

    // before is the upload's starting project; target is the copy the run changes. A download row
    // does not use either.
    Project before;  // the upload's project as the run found it
    resetToDefaults(before, x.kind);
    before.flags.legacyFlag246 = x.legacyFlag246;
    Project target = before;
    if (x.direction == Direction::Upload) {
        Project sent = original;
        ScriptedOperator quiet({Answer::Yes, Answer::Yes});
        MappingState mapping;
        // The setup download goes over the simulated link directly and before the fault is set, so
        // it neither triggers RecordingLink nor meets the fault.
        ASSERT_EQ(runDownload(simulated, quiet, sent, mapping, nullptr).outcome, TransferOutcome::Completed)
            << ::testing::PrintToString(quiet.shownKeys());
    }
    if (kind != Injected::LinkLost) engine.setFault(x.command, engineFault(kind));
    RecordingLink link(simulated, x.command, kind == Injected::LinkLost);

    ScriptedOperator op({Answer::Yes, Answer::Yes});
    TransferOutcome outcome;
    bool everything = false;
    bool replaced = false;
    if (x.direction == Direction::Download) {
        Project sent = original;
        MappingState mapping;
        const DownloadResult result = runDownload(link, op, sent, mapping, nullptr);
        outcome = result.outcome;
        everything = result.everythingAcknowledged;
    } else {
        const UploadResult result = runUpload(link, op, target, nullptr);
        outcome = result.outcome;
        everything = result.everythingRead;
        replaced = result.projectReplaced;
    }

    // Without a recorded send the spoiled exchange never ran, and every later check would pass or
    // fail for the wrong reason.
    ASSERT_TRUE(link.sentAt()) << "the exchange was never reached" << lastFrames(simulated);
    std::vector<const ScriptedOperator::Shown*> messages;
    for (const auto& s : op.shown())
        if (!s.question) messages.push_back(&s);
    ASSERT_FALSE(messages.empty()) << lastFrames(simulated);
    // Only the first message is checked against the expected key and cause; a late answer can
    // cause a second one.
    const Expected expected = expectedFailure(x, kind);
    const Message& first = messages.front()->message;
    EXPECT_EQ(first.id.key, expected.key) << lastFrames(simulated);
    // The cause keys are compared through causeMessage with code 0. For a refused answer the cause
    // text is also compared, built with the 0x0E the fault carries.
    EXPECT_EQ(first.cause.key, causeMessage(expected.cause, 0).id.key) << first.fullText();
    if (expected.cause == FailureCause::Refused) {
        EXPECT_EQ(first.causeText(), causeMessage(expected.cause, 0x0E).text());
    }
    EXPECT_FALSE(everything);

    // A pulled cable ends even a run that would go on after the step.
    const After after = kind == Injected::LinkLost && x.after == After::GoesOn ? After::Stops : x.after;
    if (after == After::Stops) {
        EXPECT_EQ(messages.size(), 1u) << first.fullText();
        EXPECT_EQ(outcome, TransferOutcome::Failed);
        // Checks that the run sent nothing after the spoiled request, so it ended right at the
        // failed step.
        EXPECT_EQ(link.sentAfter(), 0) << "nothing is sent after the failed step";
        // Within the exchange's wait (plus the few bytes' time on the wire).
        EXPECT_LE(link.nowMs() - *link.sentAt(), x.waitMs + 20) << lastFrames(simulated);
        // The failed step is marked, and the mark carries the message shown.
        ASSERT_EQ(op.failedSteps().size(), 1u);
        EXPECT_EQ(op.failedSteps()[0].text.fullText(), first.fullText());
    } else {
        // A late answer arrives during the next exchange, which then fails on its own.
        if (kind != Injected::Late) {
            EXPECT_EQ(outcome, TransferOutcome::Completed) << first.fullText();
            EXPECT_TRUE(op.failedSteps().empty()) << "a step the run goes on after is not marked failed";
        }
    }
    EXPECT_LT(link.nowMs(), kLongestRunMs);

    // For upload rows the replaced flag must match the row. Without a replacement the target must
    // equal its starting project; with one, the fields that read fills must equal those of a
    // freshly reset project.
    if (x.direction == Direction::Upload) {
        EXPECT_EQ(replaced, x.replacesProject);
        if (!x.replacesProject) {
            EXPECT_TRUE(sameContents(target, before)) << firstDifference(target, before);
        } else {
            Project reset = before;
            resetForUpload(reset);
            EXPECT_EQ(x.fields(target), x.fields(reset)) << "nothing of the refused answer reaches the project";
        }
    }
}

// The fields each read-after-reset row fills, as compared at the end of the matrix test.
std::vector<std::string> timeoutFields(const Project& p) {
    return {p.subnet(0).timeoutAction, p.subnet(0).retransmissionTimes};
}
std::vector<std::string> configDataFields(const Project& p) {
    return {p.fieldbus.profibusConfigMode, p.fieldbus.profibusConfigData};
}
std::vector<std::string> profibusSettingFields(const Project& p) {
    return {p.fieldbus.profibusAddress, p.fieldbus.configurationMode, p.fieldbus.compatibilityMode};
}
std::vector<std::string> intervalFields(const Project& p) {
    return {p.subnet(0).charIntervalSend, p.subnet(0).charIntervalReceive};
}

// Twenty-two exchanges, eleven per direction. Most rows use kind 3. The DeviceNet rows use kind 0,
// the short PROFIBUS upload uses kind 1, and the clear uses kind 2, where a failed clear stops the
// run. Only the configuration-data read sets legacyFlag246.
const MatrixExchange kMatrixExchanges[] = {
    {"DownloadIdentification", Direction::Download, 0x01, 3, false, wait_limit::DeviceType, "ReadDeviceTypeError",
     "DownloadFailedCheckPort", "ReadDeviceTypeError", After::Stops, false, {}},
    {"DownloadStateSwitch", Direction::Download, 0x0F, 3, false, wait_limit::StateSwitch, "ConfigurationStateFailed",
     "ConfigurationStateFailed", "ConfigurationStateFailed", After::Stops, false, {}},
    {"DownloadProfibusParameters", Direction::Download, 0x30, 3, false, wait_limit::Acknowledgement,
     "FieldbusDownloadFailed", "FieldbusDownloadFailed", "FieldbusDownloadFailed", After::Stops, false, {}},
    {"DownloadDeviceNetParameters", Direction::Download, 0x21, 0, false, wait_limit::Acknowledgement,
     "FieldbusDownloadFailed", "FieldbusDownloadFailed", "FieldbusDownloadFailed", After::Stops, false, {}},
    {"DownloadSubnetParameters", Direction::Download, 0x03, 3, false, wait_limit::Acknowledgement,
     "SubnetParametersFailed", "SubnetParametersFailed", "SubnetParametersFailed", After::Stops, false, {}},
    {"DownloadClearCommands", Direction::Download, 0x14, 2, false, wait_limit::Acknowledgement, "ClearSubnetFailed",
     "ClearSubnetFailed", "ClearSubnetFailed", After::Stops, false, {}},
    {"DownloadAddCommand", Direction::Download, 0x10, 3, false, wait_limit::Acknowledgement, "CommandFailed",
     "CommandFailed", "CommandFailed", After::Stops, false, {}},
    {"DownloadTimeoutHandling", Direction::Download, 0x32, 3, false, wait_limit::ShortAnswer,
     "TimeoutHandlingTimeout", "TimeoutHandlingFailed", "TimeoutHandlingFailed", After::Stops, false, {}},
    {"DownloadCharIntervals", Direction::Download, 0x05, 3, false, wait_limit::IntervalAcknowledgement,
     "CharIntervalsWriteFailed", "CharIntervalsWriteFailed", "CharIntervalsWriteFailed", After::GoesOn, false, {}},
    {"DownloadProfibusAddress", Direction::Download, 0x36, 3, false, wait_limit::SettingAfterPause,
     "ProfibusAddressFailed", "ProfibusAddressFailed", "ProfibusAddressFailed", After::Stops, false, {}},
    {"DownloadConfigurationModes", Direction::Download, 0x3A, 3, false, wait_limit::SettingAfterPause,
     "ConfigurationModesFailed", "ConfigurationModesFailed", "ConfigurationModesFailed", After::Stops, false, {}},
    {"UploadIdentification", Direction::Upload, 0x01, 3, false, wait_limit::ReadAnswer, "ReadDeviceTypeTimeout",
     "UploadFailedCheckPort", "UploadFailedCheckPort", After::Stops, false, {}},
    {"UploadDeviceNetParameters", Direction::Upload, 0x22, 0, false, wait_limit::ReadAnswer, "ReadFieldbusTimeout",
     "ReadFieldbusFailed", "ReadFieldbusFailed", After::Stops, false, {}},
    {"UploadProfibusParameters", Direction::Upload, 0x31, 1, false, wait_limit::ReadAnswer, "ReadFieldbusTimeout",
     "ReadFieldbusFailed", "ReadFieldbusFailed", After::Stops, false, {}},
    {"UploadSubnetParameters", Direction::Upload, 0x04, 3, false, wait_limit::ReadAnswer, "ReadSubnetTimeout",
     "ReadSubnetFailed", "ReadSubnetFailed", After::Stops, false, {}},
    {"UploadCommandCount", Direction::Upload, 0x15, 3, false, wait_limit::ReadAnswer, "ReadCommandCountTimeout",
     "ReadCommandCountFailed", "ReadCommandCountFailed", After::Stops, false, {}},
    {"UploadCommandBatch", Direction::Upload, 0x16, 3, false, wait_limit::CommandBatch, "ReadCommandListTimeout",
     "ReadCommandListFailed", "ReadCommandListFailed", After::Stops, false, {}},
    {"UploadTimeoutHandling", Direction::Upload, 0x33, 3, false, wait_limit::ShortAnswer, "TimeoutHandlingTimeout",
     "TimeoutHandlingFailed", "TimeoutHandlingFailed", After::Stops, true, timeoutFields},
    {"UploadConfigurationData", Direction::Upload, 0x35, 3, true, wait_limit::ConfigurationData,
     "ReadConfigDataFailed", "ReadConfigDataFailed", "ReadConfigDataFailed", After::Stops, true, configDataFields},
    {"UploadProfibusAddress", Direction::Upload, 0x37, 3, false, wait_limit::Setting, "UploadFailedCheckPort",
     "UploadFailedCheckPort", "UploadFailedCheckPort", After::Stops, true, profibusSettingFields},
    {"UploadConfigurationModes", Direction::Upload, 0x3B, 3, false, wait_limit::Setting, "UploadFailedCheckPort",
     "UploadFailedCheckPort", "UploadFailedCheckPort", After::Stops, true, profibusSettingFields},
    {"UploadCharIntervals", Direction::Upload, 0x06, 3, false, wait_limit::CharIntervals, "CharIntervalsReadFailed",
     "CharIntervalsReadFailed", "CharIntervalsReadFailed", After::CompletesAnyway, true, intervalFields},
};

// Each of the eight faults is paired with every exchange, giving 176 cases.
const InjectedFault kInjectedFaults[] = {
    {"Silent", Injected::Silent},       {"Late", Injected::Late},
    {"ErrorFrame", Injected::ErrorFrame}, {"BadChecksum", Injected::BadChecksum},
    {"Short", Injected::Short},         {"WrongCommand", Injected::WrongCommand},
    {"Corrupt", Injected::Corrupt},     {"LinkLost", Injected::LinkLost},
};

// Combine forms every exchange and fault pair, and matrixName joins their names.
INSTANTIATE_TEST_SUITE_P(Exchanges, FaultMatrix,
                         ::testing::Combine(::testing::ValuesIn(kMatrixExchanges), ::testing::ValuesIn(kInjectedFaults)),
                         matrixName);

// The clear of a single-subnet gateway lets the download go on: its message
// carries the cause, the commands are still written.
TEST(FaultMatrix, RefusedClearOfOneSubnetGoesOnWithItsCause) {
    GatewayEngine engine(DeviceOptions{4, 6, 0, 244});
    SimulatedLink link(engine);
    // Kind 3 has one subnet; a corrupt answer to its clear should still let the four commands
    // through.
    engine.setFault(0x14, fault(FaultKind::Corrupt));
    Project project = richProject(3, true);
    ScriptedOperator op({Answer::Yes, Answer::Yes});
    MappingState mapping;
    const DownloadResult result = runDownload(link, op, project, mapping, nullptr);
    EXPECT_EQ(result.outcome, TransferOutcome::Completed);
    // The run completes, but the spoiled clear keeps everything from counting as acknowledged.
    EXPECT_FALSE(result.everythingAcknowledged);
    EXPECT_EQ(messagesOf(op), std::vector<std::string>{"ClearCommandsFailed"});
    // The message is expected as the second shown entry, after a question, with the Damaged cause
    // attached.
    EXPECT_EQ(op.shown()[1].message.cause.key, texts::CauseDamaged.key);
    // A step the run goes on after gets no failed-step mark.
    EXPECT_TRUE(op.failedSteps().empty());
    EXPECT_EQ(engine.memory().subnets[0].commands.size(), 4u);
}

// The 3-byte PROFIBUS parameters answer of the long-form gateways is taken
// without its checksum, as older gateways need; its length and command are
// still checked.
TEST(FaultMatrix, LongProfibusAnswerIsTakenWithoutItsChecksumOnly) {
    // Each loop pass uses a fresh engine and a clean download, then spoils the 0x31 answer of the
    // upload. A bad checksum still completes, while a short answer or a wrong command byte fails.
    for (const auto& [kind, completes] : {std::pair{FaultKind::BadChecksum, true}, std::pair{FaultKind::Short, false},
                                          std::pair{FaultKind::WrongCommand, false}}) {
        GatewayEngine engine(DeviceOptions{4, 6, 0, 244});
        SimulatedLink link(engine);
        Project sent = richProject(3, true);
        ScriptedOperator quiet({Answer::Yes, Answer::Yes});
        MappingState mapping;
        ASSERT_EQ(runDownload(link, quiet, sent, mapping, nullptr).outcome, TransferOutcome::Completed);
        engine.setFault(0x31, fault(kind));
        Project uploaded;
        resetToDefaults(uploaded, 3);
        ScriptedOperator op;
        EXPECT_EQ(runUpload(link, op, uploaded, nullptr).outcome == TransferOutcome::Completed, completes)
            << ::testing::PrintToString(op.shownKeys());
    }
}

}  // namespace
}  // namespace korvex::serial
