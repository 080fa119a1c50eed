// The Debug command's switch into the debug state, the information exchange
// that opens the debug monitor, and leaving the debug state.
#include <gtest/gtest.h>

#include "../serial/case_names.h"
#include "../serial/gateway_answers.h"
#include "scripted_link.h"
#include "hex_bytes.h"
#include "monitor/debug_entry.h"

namespace korvex::monitor {
namespace {

using korvex::testing::hexBytes;
using korvex::testing::hexText;
using serial::testing::deviceTypeAnswer;
using korvex::testing::ScriptedLink;

// The first frame of every entry, sent whatever the firmware answers.
constexpr const char* kDeviceTypeRequest = "01 00 01";
constexpr const char* kScrambledDebugSwitch = "0F 01 A7 B7";  // 0F 01 02 12 with its data scrambled

// Holds the scripted answers for the two waits in order, whether the monitor may open, each frame
// sent as hex text, and the failure key (empty when there is no failure).
struct EntryCase {
    std::string name;
    std::optional<Bytes> deviceAnswer;  // nullopt: silence
    std::optional<Bytes> switchAnswer;  // only asked with firmware above 5
    bool openMonitor;
    std::vector<std::string> sent;
    std::string failureKey;
};
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class EnterDebugState : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EnterDebugState, Outcome) {
    const auto& c = GetParam();
    ScriptedLink link;
    // The script is used in order: the device-type answer first, then the switch confirmation,
    // each replaced by silence when absent.
    if (c.deviceAnswer) link.queue(*c.deviceAnswer); else link.queueSilence();
    if (c.switchAnswer) link.queue(*c.switchAnswer); else link.queueSilence();
    const DebugEntry entry = enterDebugState(link);
    EXPECT_EQ(entry.openMonitor, c.openMonitor);
    std::vector<std::string> sent;
    for (const auto& s : link.sent) sent.push_back(hexText(s));
    EXPECT_EQ(sent, c.sent);
    EXPECT_EQ(entry.failure ? std::string(entry.failure->id.key) : std::string(), c.failureKey);
    // The scripted clock shows that both waits end by their limits even when nothing answers.
    EXPECT_LE(link.nowMs(), kDeviceTypeWaitMs + kDebugSwitchWaitMs) << "every wait is bounded";
}

// The confirmation's last byte is its additive checksum: 0F + 02 + 00 + 00 = 11. 0F 02 00 01 12
// sums correctly but carries a different value, and 0F 02 00 00 12 has the right value with a bad
// checksum; both fail the switch. Silence, a short answer or a damaged answer opens the monitor
// without a switch.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnterDebugState,
    ::testing::Values(
        EntryCase{"Firmware5OpensWithoutSwitch", deviceTypeAnswer(4, 5, 3), std::nullopt, true, {kDeviceTypeRequest},
                  ""},
        EntryCase{"Firmware6SwitchesFirst", deviceTypeAnswer(4, 6, 0), hexBytes("0F 02 00 00 11"), true,
                  {kDeviceTypeRequest, kScrambledDebugSwitch}, ""},
        EntryCase{"Firmware6WrongConfirmation", deviceTypeAnswer(4, 6, 0), hexBytes("0F 02 00 01 12"), false,
                  {kDeviceTypeRequest, kScrambledDebugSwitch}, "DebugSwitchFailed"},
        EntryCase{"Firmware6NoConfirmation", deviceTypeAnswer(4, 6, 0), std::nullopt, false,
                  {kDeviceTypeRequest, kScrambledDebugSwitch}, "DebugSwitchFailed"},
        EntryCase{"NoAnswerOpensTheMonitor", std::nullopt, std::nullopt, true, {kDeviceTypeRequest}, ""},
        EntryCase{"ShortAnswerReadsFirmwareZero", hexBytes("01 08 04"), std::nullopt, true, {kDeviceTypeRequest}, ""},
        // A damaged answer decides nothing: no switch, as without an answer.
        EntryCase{"DamagedAnswerOpensWithoutSwitch", hexBytes("01 08 04 06 00 00 00 F4 00 00 00"), std::nullopt, true,
                  {kDeviceTypeRequest}, ""},
        // The confirmation's checksum is the one it came with.
        EntryCase{"Firmware6ConfirmationWithWrongChecksum", deviceTypeAnswer(4, 6, 0), hexBytes("0F 02 00 00 12"), false,
                  {kDeviceTypeRequest, kScrambledDebugSwitch}, "DebugSwitchFailed"}),
    serial::testing::CaseName{});

// Answers delayed 650 ms and 300 ms still arrive within their waits, so the switch happens and
// firmware 6 is kept.
TEST(EnterDebugState, SlowAnswerWithinSevenChecksIsStillTaken) {
    ScriptedLink link;
    link.queue(deviceTypeAnswer(4, 6, 1), 650);
    link.queue(hexBytes("0F 02 00 00 11"), 300);
    const DebugEntry entry = enterDebugState(link);
    EXPECT_TRUE(entry.openMonitor);
    EXPECT_TRUE(entry.switched);
    EXPECT_EQ(entry.firmwareMajor, 6);
}

// Builds a 15-byte information answer with its header in bytes 0 and 1 and firmware major, minor
// and protocol in bytes 12 to 14. It then appends the additive checksum as byte 15.
Bytes informationAnswer(int major, int minor, int protocol) {
    Bytes b(15, 0);
    b[0] = 0xD0;
    b[1] = 0x0D;
    b[12] = static_cast<std::uint8_t>(major);
    b[13] = static_cast<std::uint8_t>(minor);
    b[14] = static_cast<std::uint8_t>(protocol);
    b.push_back(serial::additiveChecksum(b));
    return b;
}

// The answer arrives in pieces, so the reader has to gather them into one answer. The request D0
// 00 D0 ends with its checksum, D0 + 00.
TEST(ReadDebugInformation, AnswerInPiecesGivesTheLayout) {
    ScriptedLink link;
    link.queue(informationAnswer(5, 3, 1), 20, 3);
    const auto check = readDebugInformation(link);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(hexText(link.sent[0]), "D0 00 D0");
    EXPECT_EQ(check.layout, DebugLayout::Slave);
    EXPECT_FALSE(check.failure);
    EXPECT_TRUE(check.information.asksBeforeLeaving());
}

// With no answer at all, the failure is a product mismatch, and the scripted clock shows the wait
// lasts exactly kInformationWaitMs.
TEST(ReadDebugInformation, SilenceIsAProductMismatchWithinItsBound) {
    ScriptedLink link;
    link.queueSilence();
    const auto check = readDebugInformation(link);
    ASSERT_TRUE(check.failure);
    EXPECT_EQ(check.failure->id.key, "DebugProductMismatch");
    EXPECT_EQ(link.nowMs(), kInformationWaitMs);
}

// Protocol 2 is refused as an illegal subnet, yet the information is still filled in; with minor 2
// instead of 3, asksBeforeLeaving is false.
TEST(ReadDebugInformation, IllegalSubnetKeepsTheFirmware) {
    ScriptedLink link;
    link.queue(informationAnswer(5, 2, 2));
    const auto check = readDebugInformation(link);
    ASSERT_TRUE(check.failure);
    EXPECT_EQ(check.failure->id.key, "DebugIllegalSubnet");
    EXPECT_FALSE(check.information.asksBeforeLeaving());
}

// The leave frame goes out unscrambled with checksum 0F + 01 + 01 = 11, and the gateway's answer
// is read and dropped so no bytes are left waiting. The stop frame keeps only the low byte of its
// sum: D2 + 01 + F0 = 1C3, sent as C3.
TEST(LeaveDebugState, SendsTheLeaveFrameAsIsAndDropsTheAnswer) {
    ScriptedLink link;
    link.queue(hexBytes("0F 02 00 00 11"));
    EXPECT_TRUE(leaveDebugState(link));
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(hexText(link.sent[0]), "0F 01 01 11");
    EXPECT_EQ(link.bytesWaiting(), 0u);
    EXPECT_TRUE(sendDebugStop(link));
    EXPECT_EQ(hexText(link.sent[1]), "D2 01 F0 C3");
}

}  // namespace
}  // namespace korvex::monitor
