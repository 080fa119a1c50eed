// The Debug command's decisions (which window, when the firmware question is
// asked, which steps need the serial port) and the Monitor/Modify window's
// port opening with its messages.
#include <gtest/gtest.h>

#include "../serial/case_names.h"
#include "model/texts.h"
#include "monitor/debug_command.h"
#include "monitor/monitor_port.h"

namespace korvex::monitor {
namespace {

using serial::testing::CaseName;

// One project setup (device kind, extended-settings flag, legacy flag 233b) with the monitor mode,
// first Debug step and port need it must produce.
struct ProjectCase {
    std::string name;
    int kind;
    bool extended;
    bool legacy233b;
    std::optional<MonitorMode> mode;
    DebugStep first;
    bool monitorNeedsPort;
};
void PrintTo(const ProjectCase& c, std::ostream* os) { *os << c.name; }

class DebugCommandProject : public ::testing::TestWithParam<ProjectCase> {};

// The project is default-constructed, not reset, so only these three fields steer the decisions.
TEST_P(DebugCommandProject, ModeFirstStepAndPort) {
    const ProjectCase& c = GetParam();
    Project p;
    p.deviceKind = c.kind;
    p.flags.extendedSettingsFlag = c.extended;
    p.flags.legacyFlag233b = c.legacy233b;
    EXPECT_EQ(monitorModeFor(p), c.mode);
    EXPECT_EQ(firstDebugStep(p), c.first);
    // OpenMonitor needs the serial port exactly in the rows whose mode is Serial; Ethernet
    // monitoring and no mode need no port.
    EXPECT_EQ(stepNeedsSerialPort(DebugStep::OpenMonitor, p), c.monitorNeedsPort);
    // Switching into the debug state always goes over the serial port.
    EXPECT_TRUE(stepNeedsSerialPort(DebugStep::EnterDebugState, p));
    EXPECT_FALSE(stepNeedsSerialPort(DebugStep::End, p));
}

// In these rows the extended flag alone decides whether the firmware question comes first. Legacy
// flag 233b forces serial mode whatever the kind. Without that flag, kind 3 is serial, kind 4 is
// Ethernet and kind 2 has no mode.
INSTANTIATE_TEST_SUITE_P(
    Cases, DebugCommandProject,
    ::testing::Values(
        ProjectCase{"SerialGatewayAsksTheFirmware", 3, true, false, MonitorMode::Serial,
                    DebugStep::AskFirmwareVersion, true},
        ProjectCase{"OldSerialProjectOpensTheMonitorAtOnce", 3, false, false, MonitorMode::Serial,
                    DebugStep::OpenMonitor, true},
        ProjectCase{"EthernetGatewayMonitorsOverUdp", 4, true, false, MonitorMode::Ethernet,
                    DebugStep::AskFirmwareVersion, false},
        ProjectCase{"LegacyFlagTakesTheSerialPortEvenForKind4", 4, false, true, MonitorMode::Serial,
                    DebugStep::OpenMonitor, true},
        ProjectCase{"LegacyFlagOnAnotherKind", 0, false, true, MonitorMode::Serial, DebugStep::OpenMonitor, true},
        ProjectCase{"OtherKindsHaveNoMode", 2, true, false, std::nullopt, DebugStep::AskFirmwareVersion, false}),
    CaseName{});

// Firmware 5 and above switches into the debug state first, and 4 or 3 opens the monitor directly.
// A question left unanswered ends the command.
TEST(FirmwareChoice, EachAnswerLeadsToItsStep) {
    EXPECT_EQ(stepAfterFirmwareChoice(FirmwareGeneration::FiveAndAbove), DebugStep::EnterDebugState);
    EXPECT_EQ(stepAfterFirmwareChoice(FirmwareGeneration::FourOrThree), DebugStep::OpenMonitor);
    EXPECT_EQ(stepAfterFirmwareChoice(std::nullopt), DebugStep::End);
}

// Positions round-trip for both generations, and the stray positions -1 and 2 read as position 0.
TEST(FirmwareChoice, ListPositionsRoundTripAndStrayPositionsReadAsTheFirstEntry) {
    for (FirmwareGeneration g : {FirmwareGeneration::FiveAndAbove, FirmwareGeneration::FourOrThree})
        EXPECT_EQ(firmwareGenerationAt(firmwareGenerationIndex(g)), g);
    EXPECT_EQ(firmwareGenerationIndex(FirmwareGeneration::FiveAndAbove), 0);
    EXPECT_EQ(firmwareGenerationAt(-1), FirmwareGeneration::FiveAndAbove);
    EXPECT_EQ(firmwareGenerationAt(2), FirmwareGeneration::FiveAndAbove);
}

// ---------------------------------------------------------------- the monitor's port

class NullLink : public serial::ByteLink {
public:
    // Accepts every send and never has bytes to read; openMonitorPort only needs some open link
    // back from the opener.
    bool send(std::span<const std::uint8_t>) override { return true; }
    std::size_t bytesWaiting() override { return 0; }
    std::size_t read(std::span<std::uint8_t>) override { return 0; }
    std::size_t waitForBytes(std::size_t, int) override { return 0; }
    void purge() override {}
    std::int64_t nowMs() override { return 0; }
    bool isOpen() const override { return true; }
};

// Records every open request. When failWith is set, it copies that error out and returns no link.
class RecordingOpener : public serial::PortOpener {
public:
    std::vector<serial::PortOpenRequest> requests;
    std::optional<serial::PortOpenError> failWith;

    std::unique_ptr<serial::ByteLink> open(const serial::PortOpenRequest& request,
                                           serial::PortOpenError& error) override {
        requests.push_back(request);
        if (failWith) {
            error = *failWith;
            return nullptr;
        }
        return std::make_unique<NullLink>();
    }
};

// Builds serial state holding only the port names and the chosen index.
serial::SerialPorts portsOf(std::vector<std::string> names, int portIndex) {
    serial::SerialPorts state;
    state.lists.ports = std::move(names);
    state.settings.portIndex = portIndex;
    return state;
}

// Index 1 chooses the second name, and the request's line is 115200 baud, 8 data bits, no parity,
// 1 stop bit.
TEST(MonitorPort, OpensTheChosenPortAt115200EightNOne) {
    RecordingOpener opener;
    const MonitorPortOpen port = openMonitorPort(opener, portsOf({"/dev/ttyS0", "/dev/ttyUSB0"}, 1));
    ASSERT_TRUE(port.link);
    EXPECT_FALSE(port.failure);
    EXPECT_EQ(port.name, "/dev/ttyUSB0");
    ASSERT_EQ(opener.requests.size(), 1u);
    EXPECT_EQ(opener.requests[0].path, "/dev/ttyUSB0");
    EXPECT_EQ(opener.requests[0].line, (serial::LineSettings{115200, 8, serial::Parity::None, 1}));
    EXPECT_EQ(opener.requests[0].queueSize, 4069);
}

// A negative index falls back to the first port instead of failing.
TEST(MonitorPort, ANegativeIndexTakesTheFirstPort) {
    RecordingOpener opener;
    const MonitorPortOpen port = openMonitorPort(opener, portsOf({"/dev/ttyS0"}, -1));
    ASSERT_TRUE(port.link);
    EXPECT_EQ(port.name, "/dev/ttyS0");
}

// An empty list and an index past the end of the list both fail before the opener is called, with
// the same message id.
TEST(MonitorPort, NoPortAtTheIndexOpensNothing) {
    RecordingOpener opener;
    for (const auto& ports : {portsOf({}, 0), portsOf({"/dev/ttyS0"}, 3)}) {
        const MonitorPortOpen port = openMonitorPort(opener, ports);
        EXPECT_FALSE(port.link);
        ASSERT_TRUE(port.failure);
        EXPECT_EQ(port.failure->id, texts::MonitorPortOpenFailed);
    }
    EXPECT_TRUE(opener.requests.empty());
}

// portMissing follows the error's missing flag: set when the device is gone, clear when it is only
// busy.
TEST(MonitorPort, SaysWhetherThePortIsGone) {
    RecordingOpener opener;
    serial::PortOpenError gone;
    gone.reason = "No such file or directory";
    gone.missing = true;
    opener.failWith = gone;
    const MonitorPortOpen port = openMonitorPort(opener, portsOf({"/dev/ttyUSB0"}, 0));
    EXPECT_TRUE(port.portMissing);
    ASSERT_TRUE(port.failure);
    serial::PortOpenError busy;
    busy.inUse = true;
    opener.failWith = busy;
    EXPECT_FALSE(openMonitorPort(opener, portsOf({"/dev/ttyUSB0"}, 0)).portMissing);
}

// An opening stage and a system reason, paired with the full message text the user sees.
struct FailureCase {
    std::string name;
    serial::PortOpenError::Stage stage;
    std::string reason;
    std::string expected;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class MonitorPortFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(MonitorPortFailure, ShowsTheMessageOfItsStage) {
    const FailureCase& c = GetParam();
    RecordingOpener opener;
    serial::PortOpenError error;
    error.stage = c.stage;
    error.reason = c.reason;
    opener.failWith = error;
    const MonitorPortOpen port = openMonitorPort(opener, portsOf({"/dev/ttyS0"}, 0));
    EXPECT_FALSE(port.link);
    ASSERT_TRUE(port.failure);
    EXPECT_EQ(port.failure->text(), c.expected);
}

// Only the open stage carries a reason in these rows. The reason follows after a blank line, and
// an empty reason adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, MonitorPortFailure,
    ::testing::Values(
        FailureCase{"OpenRefused", serial::PortOpenError::Stage::Open, "", "Failing in opening serial port!"},
        FailureCase{"OpenRefusedWithReason", serial::PortOpenError::Stage::Open, "Device busy",
                    "Failing in opening serial port!\n\nDevice busy"},
        FailureCase{"LineStateUnreadable", serial::PortOpenError::Stage::ReadLineState, "",
                    "Failing in reading serial port"},
        FailureCase{"LineStateRefused", serial::PortOpenError::Stage::WriteLineState, "",
                    "Error\xC2\xA3\xC2\xA1" "Com port can not be opened!"}),
    CaseName{});

}  // namespace
}  // namespace korvex::monitor
