// The simulator's command line: fault specifications, options and frame files.
#include "simulator_options.h"

#include <gtest/gtest.h>

namespace korvex::gatewaysim {
namespace {

// One row of the fault-spec table. When valid is false, only the text is used; the remaining
// fields are never compared.
struct FaultSpecCase {
    const char* name;
    const char* text;
    bool valid;
    std::uint8_t command;
    FaultKind kind;
    int lateMs;
    std::uint8_t errorCode;
};

class FaultSpecs : public ::testing::TestWithParam<FaultSpecCase> {};

TEST_P(FaultSpecs, Parse) {
    const auto& c = GetParam();
    // The result is a pair of command byte and fault. The ASSERT stops invalid rows before the
    // result is dereferenced.
    const auto spec = parseFaultSpec(c.text);
    ASSERT_EQ(spec.has_value(), c.valid);
    if (!c.valid) return;
    EXPECT_EQ(spec->first, c.command);
    EXPECT_EQ(spec->second.kind, c.kind);
    EXPECT_EQ(spec->second.lateMs, c.lateMs);
    EXPECT_EQ(spec->second.errorCode, c.errorCode);
}

// The command is hex, with or without 0x and in either case ("0f", "0x10"); "100" is above a byte
// and is refused. "error" takes an optional hex code, and 1FF is too big. "late" needs a
// non-negative time in milliseconds. forget, corrupt and badsum take no argument. When absent, the
// code defaults to Injected and the time to 0.
INSTANTIATE_TEST_SUITE_P(
    Table, FaultSpecs,
    ::testing::Values(
        FaultSpecCase{"Error", "10=error", true, 0x10, FaultKind::ErrorFrame, 0, error_code::Injected},
        FaultSpecCase{"ErrorWithCode", "0x10=error:03", true, 0x10, FaultKind::ErrorFrame, 0, 0x03},
        FaultSpecCase{"BadSum", "3A=badsum", true, 0x3A, FaultKind::BadChecksum, 0, error_code::Injected},
        FaultSpecCase{"Late", "16=late:700", true, 0x16, FaultKind::Late, 700, error_code::Injected},
        FaultSpecCase{"Silent", "0f=silent", true, 0x0F, FaultKind::Silent, 0, error_code::Injected},
        FaultSpecCase{"Forget", "10=forget", true, 0x10, FaultKind::Forget, 0, error_code::Injected},
        FaultSpecCase{"ForgetWithArgument", "10=forget:1", false, 0, FaultKind::Silent, 0, 0},
        FaultSpecCase{"Short", "32=short", true, 0x32, FaultKind::Short, 0, error_code::Injected},
        FaultSpecCase{"WrongCommand", "15=wrongcmd", true, 0x15, FaultKind::WrongCommand, 0, error_code::Injected},
        FaultSpecCase{"Corrupt", "33=corrupt", true, 0x33, FaultKind::Corrupt, 0, error_code::Injected},
        FaultSpecCase{"CorruptWithArgument", "33=corrupt:2", false, 0, FaultKind::Silent, 0, 0},
        FaultSpecCase{"NoCommand", "=silent", false, 0, FaultKind::Silent, 0, 0},
        FaultSpecCase{"CommandTooBig", "100=silent", false, 0, FaultKind::Silent, 0, 0},
        FaultSpecCase{"UnknownKind", "10=slow", false, 0, FaultKind::Silent, 0, 0},
        FaultSpecCase{"LateWithoutTime", "10=late", false, 0, FaultKind::Silent, 0, 0},
        FaultSpecCase{"LateNegative", "10=late:-5", false, 0, FaultKind::Silent, 0, 0},
        FaultSpecCase{"BadSumWithArgument", "10=badsum:1", false, 0, FaultKind::Silent, 0, 0},
        FaultSpecCase{"ErrorCodeTooBig", "10=error:1FF", false, 0, FaultKind::Silent, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Each option appears once, and --fault twice. "5.9" splits into major 5 and minor 9, and each
// --fault adds one entry.
TEST(SimulatorOptions, ReadsEveryOption) {
    std::string error;
    const auto o = parseSimulatorOptions({"--device-type", "3", "--firmware", "5.9", "--capacity", "200",
                                          "--baud", "19200", "--fault", "10=silent", "--fault",
                                          "32=late:400", "--quit-after-idle", "30", "--verbose",
                                          "--frames", "f.txt"},
                                         &error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->device.deviceType, 3);
    EXPECT_EQ(o->device.firmwareMajor, 5);
    EXPECT_EQ(o->device.firmwareMinor, 9);
    EXPECT_EQ(o->device.capacity, 200);
    EXPECT_EQ(o->paceBaud, 19200);
    EXPECT_EQ(o->faults.size(), 2u);
    EXPECT_EQ(o->quitAfterIdleSeconds, 30);
    EXPECT_TRUE(o->verbose);
    EXPECT_EQ(o->framesFile, "f.txt");
}

// "fast" sets the serial and network report rates together, and a number sets perSecond. With no
// arguments the rate is 20, the layout is Master and the monitor is off.
TEST(SimulatorOptions, ReadsTheReportStreamOptions) {
    std::string error;
    auto o = parseSimulatorOptions({"--monitor", "--report-rate", "fast", "--debug-layout", "slave"}, &error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->serialMonitor);
    EXPECT_TRUE(o->device.reportRate.fast());
    EXPECT_TRUE(o->net.reportRate.fast());
    EXPECT_EQ(o->device.debugLayout, DebugLayout::Slave);
    o = parseSimulatorOptions({"--report-rate", "250", "--debug-layout", "user"}, &error);
    ASSERT_TRUE(o) << error;
    EXPECT_FALSE(o->serialMonitor);
    EXPECT_EQ(o->device.reportRate.perSecond, 250);
    EXPECT_EQ(o->device.debugLayout, DebugLayout::User);
    o = parseSimulatorOptions({}, &error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->device.reportRate.perSecond, 20);
    EXPECT_EQ(o->device.debugLayout, DebugLayout::Master);
}

// Each list must fail with a non-empty reason. The lists cover out-of-range numbers (device type 0
// and 8, minor 256, capacity 300, report rates 0 and 1001), a missing value, an unknown option,
// and the conflicting pairs --config with --frames and --monitor with --net.
TEST(SimulatorOptions, RefusesBadValuesWithAReason) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--device-type", "8"}, {"--device-type", "0"}, {"--firmware", "six"},
          {"--firmware", "6.256"}, {"--capacity", "300"}, {"--baud"}, {"--baud", "-1"}, {"--fault", "x"},
          {"--colour", "red"}, {"--config", "a.kvx", "--frames", "b.txt"}, {"--report-rate", "0"},
          {"--report-rate", "1001"}, {"--report-rate", "slow"}, {"--debug-layout", "self"},
          {"--monitor", "--net", "127.0.0.1"}}) {
        // A fresh string for each case, so a reason left by an earlier case cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(parseSimulatorOptions(args, &error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

// Two-digit hex bytes, one frame per line. CRLF endings and blank lines are accepted and blank
// lines yield no frame. A one-digit byte fails the whole parse, and the error names the line.
TEST(SimulatorOptions, FrameLinesAreHexBytesOnePerLine) {
    std::string error;
    const auto frames = parseFrameLines("30 03 20 10 01 64\r\n\n14 03 00 55 AA 16\n", &error);
    ASSERT_TRUE(frames) << error;
    ASSERT_EQ(frames->size(), 2u);
    EXPECT_EQ((*frames)[1], (Bytes{0x14, 0x03, 0x00, 0x55, 0xAA, 0x16}));
    EXPECT_FALSE(parseFrameLines("30 03\n14 3 00\n", &error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

}  // namespace
}  // namespace korvex::gatewaysim
