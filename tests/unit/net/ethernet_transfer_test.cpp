// The Ethernet download and upload over a scripted connection: checks, the
// write and its answer, the restart on Exit, the read and its refusals.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "hex_bytes.h"
#include "mapping/auto_mapping.h"
#include "model/operator.h"
#include "model/texts.h"
#include "net/config_block.h"
#include "net/ethernet_transfer.h"
#include "net_fakes.h"

namespace korvex::net {
namespace {

using korvex::testing::hexBytes;
using testing::FakeStreamSocket;

// A whole 16-byte write answer with 06 in its fourth byte. AnswerCode7 differs only in that byte
// and is refused, so this is what counts as acceptance.
const Bytes kWriteAccepted = hexBytes("00 00 00 06 00 00 00 08 00 00 00 00 00 00 00 00");

// A kind-4 project with a default node, which passes the download checks unchanged, as
// DefaultProjectPasses shows.
std::unique_ptr<Project> ethernetProject() {
    auto p = std::make_unique<Project>();
    resetToDefaults(*p, 4);
    addDefaultNode(*p);
    return p;
}

std::vector<std::string> keys(const ScriptedOperator& op) { return op.shownKeys(); }

// A default EthernetTarget is permitted with nothing shown; clearing remoteConfigAllowed refuses
// and shows one message.
TEST(RemotePermission, RefusedWithTheDipSwitchMessage) {
    ScriptedOperator op;
    EthernetTarget target;
    EXPECT_TRUE(remoteConfigPermitted(target, op));
    target.remoteConfigAllowed = false;
    EXPECT_FALSE(remoteConfigPermitted(target, op));
    EXPECT_EQ(keys(op), std::vector<std::string>{"RemoteConfigForbidden"});
}

struct ByteCountCase {
    const char* name;
    const char* functionCode;
    const char* dataCount;
    const char* byteCount;
};
void PrintTo(const ByteCountCase& c, std::ostream* os) { *os << c.name; }
class ByteCount : public ::testing::TestWithParam<ByteCountCase> {};

// Both subnets get the same command, so the refresh is seen to cover subnet 2 as well;
// commandCount 1 brings subnet 2's first command into play. The preset "99" shows which codes
// leave byteCount untouched.
TEST_P(ByteCount, FollowsTheFunctionCode) {
    auto p = ethernetProject();
    p->subnet(1).commandCount = 1;
    for (int s = 0; s < 2; ++s) {
        ModbusCommand& c = p->subnet(s).commands[0];
        c.functionCode = GetParam().functionCode;
        c.dataCount = GetParam().dataCount;
        c.byteCount = "99";
    }
    refreshEthernetByteCounts(*p);
    EXPECT_EQ(p->subnet(0).commands[0].byteCount, GetParam().byteCount);
    EXPECT_EQ(p->subnet(1).commands[0].byteCount, GetParam().byteCount);
}

// The expected counts fit dataCount/8+1 for codes 1, 2 and 15 (8 gives 2, 7 gives 1, 16 gives 3)
// and twice the count for 3, 4 and 16 (16 gives 32). Codes 5 and 6 give 1 and 2 whatever the
// count. An unknown code, or a known one with a trailing blank, keeps "99".
INSTANTIATE_TEST_SUITE_P(Cases, ByteCount,
                         ::testing::Values(ByteCountCase{"Coils8", "1", "8", "2"},
                                           ByteCountCase{"Inputs7", "2", "7", "1"},
                                           ByteCountCase{"MultipleCoils16", "15", "16", "3"},
                                           ByteCountCase{"Holding16", "3", "16", "32"},
                                           ByteCountCase{"InputRegisters1", "4", "1", "2"},
                                           ByteCountCase{"PresetMultiple8", "16", "8", "16"},
                                           ByteCountCase{"SingleCoil", "5", "40", "1"},
                                           ByteCountCase{"SingleRegister", "6", "40", "2"},
                                           ByteCountCase{"UnknownCodeKeeps", "7", "8", "99"},
                                           ByteCountCase{"CodeWithBlankKeeps", "1 ", "8", "99"}),
                         [](const auto& info) { return std::string(info.param.name); });

// prepare alters the default project or mapping state. answers are given to the questions in
// order, and shown is the full list of expected message keys.
struct CheckCase {
    const char* name;
    void (*prepare)(Project&, MappingState&);
    std::vector<Answer> answers;
    bool passes;
    std::vector<std::string> shown;
};
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }
class DownloadChecks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(DownloadChecks, StopOrGoOnAsTheirRuleSays) {
    auto p = ethernetProject();
    MappingState mapping;
    GetParam().prepare(*p, mapping);
    ScriptedOperator op({GetParam().answers.begin(), GetParam().answers.end()});
    EXPECT_EQ(checkEthernetDownload(*p, mapping, nullptr, op), GetParam().passes);
    EXPECT_EQ(op.shownKeys(), GetParam().shown);
}

// Rewrites only the first command of subnet 1, the one the mapping-limit cases move; every other
// command keeps its defaults.
void setCommand(Project& p, const char* code, const char* mapping, const char* count) {
    ModbusCommand& c = p.subnet(0).commands[0];
    c.functionCode = code;
    c.mappingAddress = mapping;
    c.dataCount = count;
}

// Mapping addresses are hex byte offsets and each register takes two bytes. So 1EF is 495, plus 8
// registers is 16 bytes, giving 511, which fits; 1F0 is 496 and gives 512, which is refused. A
// lowercase "a0" is accepted. Moving the second command onto address 0 as a read raises the
// conflict question, and the answer alone decides the result.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadChecks,
    ::testing::Values(
        CheckCase{"DefaultProjectPasses", [](Project&, MappingState&) {}, {}, true, {}},
        CheckCase{"VacantNodeOfSubnet2", [](Project& p, MappingState&) { p.subnet(1).nodeCount = 1; }, {}, false,
                  {"VacantNodeAddress"}},
        CheckCase{"EmptyNodeAddress", [](Project& p, MappingState&) { p.subnet(0).nodes[0].address = ""; }, {}, false,
                  {"VacantNodeAddress"}},
        CheckCase{"ConflictAnsweredNo",
                  [](Project& p, MappingState&) { p.subnet(0).commands[1].mappingAddress = "0"; p.subnet(0).commands[1].functionCode = "3"; },
                  {Answer::No}, false, {"MappingConflictQuestion"}},
        CheckCase{"ConflictAnsweredYes",
                  [](Project& p, MappingState&) { p.subnet(0).commands[1].mappingAddress = "0"; p.subnet(0).commands[1].functionCode = "3"; },
                  {Answer::Yes}, true, {"MappingConflictQuestion"}},
        CheckCase{"OverflowFlagSet", [](Project&, MappingState& m) { m.mappingOverflow = true; }, {}, false,
                  {"MappingOverflowRefused"}},
        CheckCase{"ReadA0Plus32Fits", [](Project& p, MappingState&) { setCommand(p, "3", "a0", "16"); }, {}, true, {}},
        CheckCase{"ReadEndsAt511Fits", [](Project& p, MappingState&) { setCommand(p, "3", "1EF", "8"); }, {}, true, {}},
        CheckCase{"ReadEndsAt512Refused", [](Project& p, MappingState&) { setCommand(p, "4", "1F0", "8"); }, {}, false,
                  {"MappingExceedsMaximum"}},
        CheckCase{"Write41F0Plus16Refused",
                  [](Project& p, MappingState&) {
                      // Only the start moves here: 41F0 is refused while 41EF, one byte lower with
                      // the same command, fits.
                      p.subnet(0).commands[1].mappingAddress = "41F0";
                  },
                  {}, false, {"MappingExceedsMaximum"}},
        CheckCase{"Write41EFPlus16Fits",
                  [](Project& p, MappingState&) { p.subnet(0).commands[1].mappingAddress = "41EF"; }, {}, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// socket is declared before transfer, and members are built in declaration order, so transfer is
// handed a socket that already exists; swapping the two would break that.
class Download : public ::testing::Test {
protected:
    std::unique_ptr<Project> project = ethernetProject();
    MappingState mapping;
    FakeStreamSocket socket;
    EthernetDownload transfer{socket, "127.0.0.11"};
};

// The answer is queued before download reads it. The connection stays open after download so that
// exit can send the restart over it.
TEST_F(Download, WritesTheBlockAndOffersTheRestartOnExit) {
    socket.answers.push_back(kWriteAccepted);
    ScriptedOperator op({Answer::Ok});
    ASSERT_TRUE(transfer.download(*project, mapping, nullptr, op));
    EXPECT_EQ(socket.connectedAddress, "127.0.0.11");
    // The fake only records the port; 18801 is the one the download must use.
    EXPECT_EQ(socket.connectedPort, 18801);
    ASSERT_EQ(socket.sent.size(), 1u);
    EXPECT_EQ(socket.sent[0], composeWriteBlock(*project));
    ASSERT_EQ(op.steps().size(), 1u);
    EXPECT_EQ(op.steps()[0].text.id, texts::DownloadSuccessful);
    EXPECT_TRUE(socket.isOpen());
    // exit asks the restart question, sends restartFrame() on Ok and then closes.
    EXPECT_TRUE(transfer.exit(op));
    EXPECT_EQ(op.shownKeys(), std::vector<std::string>{"RestartQuestion"});
    ASSERT_EQ(socket.sent.size(), 2u);
    EXPECT_EQ(socket.sent[1], restartFrame());
    EXPECT_FALSE(socket.isOpen());
}

// Cancel still closes the connection and counts as a good exit, with only the block ever sent.
TEST_F(Download, ExitAnsweredCancelSendsNoRestart) {
    socket.answers.push_back(kWriteAccepted);
    ScriptedOperator op({Answer::Cancel});
    ASSERT_TRUE(transfer.download(*project, mapping, nullptr, op));
    EXPECT_TRUE(transfer.exit(op));
    EXPECT_EQ(socket.sent.size(), 1u);
    EXPECT_FALSE(socket.isOpen());
}

TEST_F(Download, RestartThatCannotBeSentKeepsTheWindowOpen) {
    socket.answers.push_back(kWriteAccepted);
    ScriptedOperator op({Answer::Ok});
    ASSERT_TRUE(transfer.download(*project, mapping, nullptr, op));
    // sendSucceeds is turned off after the download, so only the restart send fails.
    socket.sendSucceeds = false;
    EXPECT_FALSE(transfer.exit(op));
    EXPECT_FALSE(socket.isOpen());
    EXPECT_EQ(op.shownKeys(), (std::vector<std::string>{"RestartQuestion", "WriteFailed"}))
        << "a restart the user asked for and that did not go out is reported";
    EXPECT_EQ(op.shown().back().message.cause, texts::CauseLinkLost);
    // Once the restart has failed, exit offers no second restart: it returns true and shows
    // nothing new.
    EXPECT_TRUE(transfer.exit(op)) << "a second Exit closes without asking again";
    EXPECT_EQ(op.shownKeys().size(), 2u);
}

TEST_F(Download, RestartAfterTheGatewayDroppedTheConnectionIsReported) {
    socket.answers.push_back(kWriteAccepted);
    ScriptedOperator op({Answer::Ok});
    ASSERT_TRUE(transfer.download(*project, mapping, nullptr, op));
    // Closing the fake from the test stands for the gateway dropping the link. The question is
    // still asked, but no frame goes out and the failure is reported.
    socket.close();  // the peer went away while the window was open
    EXPECT_FALSE(transfer.exit(op));
    EXPECT_EQ(op.shownKeys(), (std::vector<std::string>{"RestartQuestion", "WriteFailed"}));
    EXPECT_EQ(socket.sent.size(), 1u) << "no restart frame went out";
}

// An absent answer means no bytes arrive at all. shortEnd says how an absent or short answer ends,
// by time-out or close, and that choice decides between no answer, damage and a lost link.
struct FailureCase {
    const char* name;
    bool connects;
    bool sends;
    std::optional<Bytes> answer;
    const char* shown;
    Text cause;
    ReceiveEnd shortEnd = ReceiveEnd::TimedOut;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
class DownloadFailure : public ::testing::TestWithParam<FailureCase> {};

// After any failed download the socket is closed and downloaded() is false, so exit returns true
// without a further message.
TEST_P(DownloadFailure, ShowsItsMessageClosesAndAsksNothingOnExit) {
    auto project = ethernetProject();
    MappingState mapping;
    FakeStreamSocket socket;
    socket.connectSucceeds = GetParam().connects;
    socket.sendSucceeds = GetParam().sends;
    socket.answers.push_back(GetParam().answer);
    socket.shortEnd = GetParam().shortEnd;
    EthernetDownload transfer(socket, "127.0.0.11");
    ScriptedOperator op;
    EXPECT_FALSE(transfer.download(*project, mapping, nullptr, op));
    EXPECT_EQ(op.shownKeys(), std::vector<std::string>{GetParam().shown});
    EXPECT_EQ(op.shown().at(0).message.cause, GetParam().cause);
    EXPECT_TRUE(op.steps().empty()) << "no success reported";
    EXPECT_FALSE(socket.isOpen());
    EXPECT_FALSE(transfer.downloaded());
    EXPECT_TRUE(transfer.exit(op));
    EXPECT_EQ(op.shownKeys().size(), 1u);
}

// With no bytes, a time-out is shown as WriteConfigFailed with no answer, while a close is a
// WriteFailed with a lost link. Once some bytes have come, a time-out is damage and a close is
// still a lost link; fifteen of sixteen bytes is damage.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadFailure,
    ::testing::Values(
        FailureCase{"ConnectFails", false, true, kWriteAccepted, "ConnectFailed", texts::CauseNoAnswer},
        FailureCase{"SendFails", true, false, kWriteAccepted, "WriteConfigFailed", texts::CauseLinkLost},
        FailureCase{"NoAnswer", true, true, std::nullopt, "WriteConfigFailed", texts::CauseNoAnswer},
        FailureCase{"ClosedWithoutAnswer", true, true, std::nullopt, "WriteFailed", texts::CauseLinkLost,
                    ReceiveEnd::Closed},
        FailureCase{"AnswerCode7", true, true, hexBytes("00 00 00 07 00 00 00 08 00 00 00 00 00 00 00 00"),
                    "WriteFailed", texts::CauseDamaged},
        FailureCase{"AnswerTooShortForItsCode", true, true, hexBytes("00 00"), "WriteFailed", texts::CauseDamaged},
        FailureCase{"AcceptingCodeButShortThenSilent", true, true, hexBytes("00 00 00 06"), "WriteFailed",
                    texts::CauseDamaged},
        FailureCase{"AcceptingCodeButShortThenClosed", true, true, hexBytes("00 00 00 06"), "WriteFailed",
                    texts::CauseLinkLost, ReceiveEnd::Closed},
        FailureCase{"FifteenOfSixteenBytes", true, true, hexBytes("00 00 00 06 00 00 00 08 00 00 00 00 00 00 00"),
                    "WriteFailed", texts::CauseDamaged}),
    [](const auto& info) { return std::string(info.param.name); });

// Copies the hex bytes into block at offset without growing it, so block must already hold offset
// plus their length.
void put(Bytes& block, std::size_t offset, std::string_view hex) {
    const Bytes b = hexBytes(hex);
    std::copy(b.begin(), b.end(), block.begin() + static_cast<std::ptrdiff_t>(offset));
}

// A 1272-byte read block, all zero except the fields put below; ReplacesTheProjectFromTheBlock
// checks the project fields read back from it.
Bytes uploadBlock() {
    Bytes b(1272, 0);
    put(b, 0, "00 00 00 05 00 00 04 F0 00 00 00 02 7F 00 00 0B");
    put(b, 32, "00 00 4B 00 08 00 01 00 00 00 25 80 08 00 01");  // 19200 8 None 1; 9600 8 None 1
    put(b, 60, "00 00 01 2C 00 00 00 00 00 00 00 03 00 00 00 00 00 00 00 0A");
    // Repeats at 672 the twenty bytes put at 60.
    put(b, 672, "00 00 01 2C 00 00 00 00 00 00 00 03 00 00 00 00 00 00 00 0A");
    b[83] = 1;  // one command on subnet 1
    put(b, 84, "05 03 00 00 00 04 00 10 00 00 00 00");
    return b;
}

// The project starts as kind 3 with no node added, so kind 4, the IP fields and Node-5 can only
// come from the block.
TEST(Upload, ReplacesTheProjectFromTheBlock) {
    auto project = std::make_unique<Project>();
    resetToDefaults(*project, 3);
    FakeStreamSocket socket;
    socket.answers.push_back(uploadBlock());
    ScriptedOperator op;
    ASSERT_TRUE(ethernetUpload(*project, socket, "127.0.0.11", op));
    ASSERT_EQ(socket.sent.size(), 1u);
    // Exactly the read request goes out, and the socket is closed before the call returns; success
    // shows as a step, not a message.
    EXPECT_EQ(socket.sent[0], readConfigRequest());
    EXPECT_FALSE(socket.isOpen());
    EXPECT_TRUE(op.shownKeys().empty());
    ASSERT_EQ(op.steps().size(), 1u);
    EXPECT_EQ(op.steps()[0].text.id, texts::UploadSuccessful);
    EXPECT_EQ(project->deviceKind, 4);
    EXPECT_EQ(project->fieldbus.assignIpMode, "BOOTP");
    EXPECT_EQ(project->fieldbus.ipAddress, "127.0.0.11");
    EXPECT_EQ(project->subnet(0).commands[0].mappingAddress, "10");
    EXPECT_EQ(project->subnet(0).nodes[0].name, "Node-5");
}

struct UploadFailureCase {
    const char* name;
    bool connects;
    bool sends;
    std::optional<Bytes> answer;
    std::vector<std::string> shown;
    Text cause;
    ReceiveEnd shortEnd = ReceiveEnd::TimedOut;
};
void PrintTo(const UploadFailureCase& c, std::ostream* os) { *os << c.name; }
class UploadFailure : public ::testing::TestWithParam<UploadFailureCase> {};

TEST_P(UploadFailure, LeavesTheProjectAsItWas) {
    auto project = std::make_unique<Project>();
    resetToDefaults(*project, 3);
    addDefaultNode(*project);
    // A full copy taken before the upload, against which sameProject checks that nothing changed.
    const auto before = std::make_unique<Project>(*project);
    FakeStreamSocket socket;
    socket.connectSucceeds = GetParam().connects;
    socket.sendSucceeds = GetParam().sends;
    socket.answers.push_back(GetParam().answer);
    socket.shortEnd = GetParam().shortEnd;
    ScriptedOperator op;
    EXPECT_FALSE(ethernetUpload(*project, socket, "127.0.0.11", op));
    EXPECT_EQ(op.shownKeys(), GetParam().shown);
    EXPECT_EQ(op.shown().at(0).message.cause, GetParam().cause);
    EXPECT_TRUE(op.steps().empty());
    EXPECT_TRUE(testing::sameProject(*project, *before));
    EXPECT_FALSE(socket.isOpen());
}

// Keeps 600 of the block's 1272 bytes, so the read ends part-way through the block.
Bytes truncatedBlock() {
    Bytes b = uploadBlock();
    b.resize(600);
    return b;
}

// Failures before any bytes arrive show the message asking to check the address; once the block
// has begun, they show the plain read failure. A write-accept answer received where a block is
// expected counts as damage.
INSTANTIATE_TEST_SUITE_P(
    Cases, UploadFailure,
    ::testing::Values(
        UploadFailureCase{"ConnectFails", false, true, uploadBlock(), {"ConnectFailed"}, texts::CauseNoAnswer},
        UploadFailureCase{"RequestNotSent", true, false, uploadBlock(), {"ReadConfigFailedCheckAddress"},
                          texts::CauseLinkLost},
        UploadFailureCase{"NothingReceived", true, true, std::nullopt, {"ReadConfigFailedCheckAddress"},
                          texts::CauseNoAnswer},
        UploadFailureCase{"ClosedWithoutAnswer", true, true, std::nullopt, {"ReadConfigFailedCheckAddress"},
                          texts::CauseLinkLost, ReceiveEnd::Closed},
        UploadFailureCase{"ShortRead", true, true, truncatedBlock(), {"ReadConfigFailed"}, texts::CauseDamaged},
        UploadFailureCase{"ShortReadThenClosed", true, true, truncatedBlock(), {"ReadConfigFailed"},
                          texts::CauseLinkLost, ReceiveEnd::Closed},
        UploadFailureCase{"WrongCode", true, true, hexBytes("00 00 00 06 00 00 00 00"), {"ReadConfigFailed"},
                          texts::CauseDamaged},
        UploadFailureCase{"BaudRateOutOfRange", true, true,
                          [] {
                              // Overwrites the four bytes at offset 32, where the first baud rate
                              // sits, with a value the upload refuses as out of range; the fault
                              // matrix damages the same spot.
                              Bytes b = uploadBlock();
                              put(b, 32, "4D 43 23 DF");
                              return b;
                          }(),
                          {"ReadConfigFailed"}, texts::CauseValueOutOfRange}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvex::net
