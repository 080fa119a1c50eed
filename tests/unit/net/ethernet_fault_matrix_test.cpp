// Every exchange of the Ethernet download and upload against the simulated
// gateway, each spoilt in turn: the gateway silent, its answer short, cut off
// by a closed connection, carrying the wrong command or values out of range.
// Each fault ends in its own message with its cause, never in a success, and
// a failed upload leaves the project as it was.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "mapping/auto_mapping.h"
#include "model/operator.h"
#include "model/texts.h"
#include "net/config_block.h"
#include "net/ethernet_transfer.h"
#include "net_engine.h"
#include "net_fakes.h"
#include "simulated_stream.h"

namespace korvex::net {
namespace {

// Exchange names the step a fault hits. Answer covers every receive, and in these runs there is
// one: the write answer or the read block.
enum class Exchange { Connect, Send, Answer, Restart };
enum class Fault { None, Silent, ShortAnswer, ClosedEarly, WrongCommand, DamagedValues };

// The simulated gateway's connection with one exchange spoilt. The first send
// is the block or the request, the second the restart; the one receive is the
// write answer or the read block.
class FaultySocket final : public StreamSocket {
public:
    FaultySocket(gatewaysim::NetGatewayEngine& engine, Exchange at, Fault fault)
        : inner_(engine), at_(at), fault_(fault) {}

    // Any fault other than None at Connect refuses the connection before the simulator sees it, so
    // Silent there comes out as a failed connect.
    bool connectTo(const std::string& address, std::uint16_t port, int timeoutMs) override {
        if (at_ == Exchange::Connect && fault_ != Fault::None) return false;
        return inner_.connectTo(address, port, timeoutMs);
    }
    bool send(std::span<const std::uint8_t> bytes, int timeoutMs) override {
        // Sends are counted, not inspected: the first is taken as the block or request and every
        // later one as the restart, so a Restart fault only fires once the first send has gone
        // through.
        const Exchange exchange = sends_++ == 0 ? Exchange::Send : Exchange::Restart;
        // The inner connection is closed before failure is reported, which is why every faulted
        // row can expect isOpen() to be false afterwards.
        if (exchange == at_ && fault_ == Fault::ClosedEarly) {
            inner_.close();
            return false;
        }
        // A swallowed send still reports success, so the transfer goes on to wait; swallowed_ then
        // makes every later receive time out empty, whatever at_ is.
        if (exchange == at_ && fault_ == Fault::Silent) {
            swallowed_ = true;  // it never reaches the gateway
            return true;
        }
        return inner_.send(bytes, timeoutMs);
    }
    Received receiveSome(std::size_t wanted, int timeoutMs) override {
        if (swallowed_) return Received{{}, ReceiveEnd::TimedOut};
        // The simulator's real answer is fetched first, so each fault is applied to genuine bytes
        // and the simulator's own state moves on as it would have.
        Received got = inner_.receiveSome(wanted, timeoutMs);
        if (at_ != Exchange::Answer) return got;
        switch (fault_) {
            case Fault::Silent:
                got = Received{{}, ReceiveEnd::TimedOut};
                break;
            case Fault::ShortAnswer:
                // Half the bytes and then a time-out: of a 16-byte write answer, 8 reach the
                // transfer, enough for a code but not the whole answer.
                got.bytes.resize(got.bytes.size() / 2);
                got.end = ReceiveEnd::TimedOut;
                break;
            case Fault::ClosedEarly:
                // Four bytes arrive before the close, so the transfer has to tell an answer cut
                // off by a closed link from a silent one.
                got.bytes.resize(4);
                got.end = ReceiveEnd::Closed;
                inner_.close();
                break;
            case Fault::WrongCommand:
                // Flips bits in the fourth byte, where the scripted answers of the transfer test
                // carry their code; at() throws if fewer than four bytes came.
                got.bytes.at(3) ^= 0x0C;
                break;
            case Fault::DamagedValues:
                // Offsets 32, 36 and 60 hold the values named beside each write; the
                // BlockValuesOutOfRange row expects the message to name only the baud rate.
                writeU32(got.bytes, 32, 1296247007u);  // a baud rate
                got.bytes.at(36) = 183;                // data bits
                writeU32(got.bytes, 60, 0xACF8F8C1u);  // a negative response time-out
                break;
            case Fault::None:
                break;
        }
        return got;
    }
    void close() override { inner_.close(); }
    bool isOpen() const override { return inner_.isOpen(); }

private:
    gatewaysim::SimulatedStreamSocket inner_;
    Exchange at_;
    Fault fault_;
    // sends_ decides Send versus Restart in send(); swallowed_ latches once a Silent send has
    // dropped its bytes.
    int sends_ = 0;
    bool swallowed_ = false;
};

// The gateway is loaded with this kind-4 project in the upload matrix, while the client starts as
// kind 3, so a successful upload shows up as kind 4.
std::unique_ptr<Project> downloadableProject() {
    auto p = std::make_unique<Project>();
    resetToDefaults(*p, 4);
    addDefaultNode(*p);
    return p;
}

// One row of either matrix. shown lists every message key in order, and a row without a cause is
// the one that must succeed.
struct MatrixCase {
    const char* name;
    Exchange at;
    Fault fault;
    std::vector<std::string> shown;  // keys of the messages, in order
    std::optional<Text> cause;       // of the last one
    std::string causeText = {};      // when it names something
};
// gtest uses the row's name both in failure output and as the test name, so each name must be
// unique and a valid identifier.
void PrintTo(const MatrixCase& c, std::ostream* os) { *os << c.name; }
std::string caseName(const ::testing::TestParamInfo<MatrixCase>& info) { return info.param.name; }

class DownloadFaults : public ::testing::TestWithParam<MatrixCase> {};

// download and exit both run whatever happens, so shown covers the restart question as well as a
// failure from either call.
TEST_P(DownloadFaults, EndInTheirMessageAndCause) {
    const MatrixCase& c = GetParam();
    gatewaysim::NetGatewayEngine engine({});
    FaultySocket socket(engine, c.at, c.fault);
    auto project = downloadableProject();
    MappingState mapping;
    // The single Ok answers the restart question at exit; rows that fail earlier never use it.
    ScriptedOperator op({Answer::Ok});
    EthernetDownload transfer(socket, "127.0.0.11");
    const bool written = transfer.download(*project, mapping, nullptr, op);
    const bool closed = transfer.exit(op);
    EXPECT_EQ(op.shownKeys(), c.shown);
    if (!c.cause) {
        EXPECT_TRUE(written && closed);
        EXPECT_EQ(engine.restarts(), 1);
        return;
    }
    // Either call may be the failing one: a Restart fault lets download succeed and makes exit
    // fail.
    EXPECT_FALSE(written && closed) << "no success for a fault";
    ASSERT_FALSE(op.shown().empty());
    EXPECT_EQ(op.shown().back().message.cause, *c.cause);
    // Zero holds even for the Restart row, because ClosedEarly closes the link before the restart
    // frame is passed on.
    EXPECT_EQ(engine.restarts(), 0) << "no restart without a whole, accepting answer";
    if (c.at != Exchange::Restart) {
        EXPECT_TRUE(op.steps().empty()) << "no success reported";
    }
    EXPECT_FALSE(socket.isOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Matrix, DownloadFaults,
    ::testing::Values(
        MatrixCase{"NoFault", Exchange::Answer, Fault::None, {"RestartQuestion"}, std::nullopt},
        MatrixCase{"ConnectUnanswered", Exchange::Connect, Fault::Silent, {"ConnectFailed"}, texts::CauseNoAnswer},
        MatrixCase{"BlockSendCutOff", Exchange::Send, Fault::ClosedEarly, {"WriteConfigFailed"}, texts::CauseLinkLost},
        MatrixCase{"BlockLostOnTheWay", Exchange::Send, Fault::Silent, {"WriteConfigFailed"}, texts::CauseNoAnswer},
        MatrixCase{"AnswerSilent", Exchange::Answer, Fault::Silent, {"WriteConfigFailed"}, texts::CauseNoAnswer},
        MatrixCase{"AnswerShort", Exchange::Answer, Fault::ShortAnswer, {"WriteFailed"}, texts::CauseDamaged},
        MatrixCase{"AnswerClosedEarly", Exchange::Answer, Fault::ClosedEarly, {"WriteFailed"}, texts::CauseLinkLost},
        MatrixCase{"AnswerWrongCommand", Exchange::Answer, Fault::WrongCommand, {"WriteFailed"}, texts::CauseDamaged},
        MatrixCase{"RestartCutOff", Exchange::Restart, Fault::ClosedEarly, {"RestartQuestion", "WriteFailed"},
                   texts::CauseLinkLost}),
    caseName);

class UploadFaults : public ::testing::TestWithParam<MatrixCase> {};

// The upload opens, reads and closes within one call, with no exit step, and a failure must show
// exactly one message.
TEST_P(UploadFaults, EndInTheirMessageAndCauseAndKeepTheProject) {
    const MatrixCase& c = GetParam();
    gatewaysim::NetGatewayEngine engine({});
    engine.loadProject(*downloadableProject());
    FaultySocket socket(engine, c.at, c.fault);
    auto project = std::make_unique<Project>();
    resetToDefaults(*project, 3);
    addDefaultNode(*project);
    // A copy taken before the upload, so sameProject exposes any partial change a failed upload
    // made.
    const auto before = std::make_unique<Project>(*project);
    ScriptedOperator op;
    const bool uploaded = ethernetUpload(*project, socket, "127.0.0.11", op);
    EXPECT_EQ(op.shownKeys(), c.shown);
    EXPECT_FALSE(socket.isOpen());
    if (!c.cause) {
        EXPECT_TRUE(uploaded);
        EXPECT_EQ(project->deviceKind, 4);
        return;
    }
    EXPECT_FALSE(uploaded);
    EXPECT_TRUE(op.steps().empty()) << "no success reported";
    EXPECT_TRUE(testing::sameProject(*project, *before));
    ASSERT_EQ(op.shown().size(), 1u);
    EXPECT_EQ(op.shown()[0].message.cause, *c.cause);
    // Only rows that set causeText check the message's filled-in text; the others compare the
    // cause alone.
    if (!c.causeText.empty()) {
        EXPECT_EQ(op.shown()[0].message.causeText(), c.causeText);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Matrix, UploadFaults,
    ::testing::Values(
        MatrixCase{"NoFault", Exchange::Answer, Fault::None, {}, std::nullopt},
        MatrixCase{"ConnectUnanswered", Exchange::Connect, Fault::Silent, {"ConnectFailed"}, texts::CauseNoAnswer},
        MatrixCase{"RequestCutOff", Exchange::Send, Fault::ClosedEarly, {"ReadConfigFailedCheckAddress"},
                   texts::CauseLinkLost},
        MatrixCase{"RequestLostOnTheWay", Exchange::Send, Fault::Silent, {"ReadConfigFailedCheckAddress"},
                   texts::CauseNoAnswer},
        MatrixCase{"BlockSilent", Exchange::Answer, Fault::Silent, {"ReadConfigFailedCheckAddress"},
                   texts::CauseNoAnswer},
        MatrixCase{"BlockShort", Exchange::Answer, Fault::ShortAnswer, {"ReadConfigFailed"}, texts::CauseDamaged},
        MatrixCase{"BlockClosedEarly", Exchange::Answer, Fault::ClosedEarly, {"ReadConfigFailed"},
                   texts::CauseLinkLost},
        MatrixCase{"BlockWrongCommand", Exchange::Answer, Fault::WrongCommand, {"ReadConfigFailed"},
                   texts::CauseDamaged},
        MatrixCase{"BlockValuesOutOfRange", Exchange::Answer, Fault::DamagedValues, {"ReadConfigFailed"},
                   texts::CauseValueOutOfRange, "The answer carries a value out of range: Modbus communication baud rate."}),
    caseName);

// The simulator's own cut-off write answer (--write-answer-bytes): however
// many of the 16 bytes came, the connection closed before the rest.
class CutOffWriteAnswer : public ::testing::TestWithParam<std::size_t> {};

// Here the simulator itself sends only writeAnswerBytes of its 16-byte answer and then closes.
// Because the close ends every case, 0, 4 and 15 bytes all count as a lost link rather than
// damage.
TEST_P(CutOffWriteAnswer, FailsTheWriteAsALostLink) {
    gatewaysim::NetDeviceOptions options;
    options.writeAnswerBytes = GetParam();
    gatewaysim::NetGatewayEngine engine(options);
    gatewaysim::SimulatedStreamSocket socket(engine);
    auto project = downloadableProject();
    MappingState mapping;
    ScriptedOperator op({Answer::Ok});
    EthernetDownload transfer(socket, "127.0.0.11");
    EXPECT_FALSE(transfer.download(*project, mapping, nullptr, op));
    // The download never succeeded, so exit has no restart to ask about and returns true with no
    // new message.
    EXPECT_TRUE(transfer.exit(op)) << "nothing to restart";
    EXPECT_EQ(op.shownKeys(), std::vector<std::string>{"WriteFailed"});
    EXPECT_EQ(op.shown().at(0).message.fullText(), "Write failed!\nThe connection to the gateway was lost.");
    EXPECT_TRUE(op.steps().empty());
    EXPECT_EQ(engine.restarts(), 0);
}

// Cases are named First0, First4 and First15.
INSTANTIATE_TEST_SUITE_P(Bytes, CutOffWriteAnswer, ::testing::Values(0u, 4u, 15u),
                         [](const auto& info) { return "First" + std::to_string(info.param); });

}  // namespace
}  // namespace korvex::net
