// The master's exchange over a scripted line: answers read by their length,
// every wait bounded by the time-out, the RTU silence kept before each request.
#include "modbus/modbus_master.h"

#include <gtest/gtest.h>

#include "modbus_device_model.h"
#include "hex_bytes.h"
#include "scripted_link.h"

namespace korvex::modbus {
namespace {

using korvex::testing::DeviceModel;
using korvex::testing::hexBytes;
using korvex::testing::ScriptedLink;

// Eight data bits, no parity and one stop bit: ten bits a character with the start bit.
const serial::LineSettings k19200{19200, 8, serial::Parity::None, 1};

TEST(LineTiming, CharactersCountParityAndStopBits) {
    EXPECT_EQ(characterMicros(k19200), 521);  // 10 bits
    EXPECT_EQ(characterMicros({9600, 8, serial::Parity::Even, 1}), 1146);  // 11 bits
    EXPECT_EQ(characterMicros({9600, 8, serial::Parity::None, 2}), 1146);
    EXPECT_EQ(silenceMs({9600, 8, serial::Parity::Even, 1}), 5);   // 3.5 x 1.146 ms
    EXPECT_EQ(silenceMs({115200, 8, serial::Parity::None, 1}), 2);  // fixed 1.75 ms
    // 300 baud with odd parity and two stop bits is 12 bits a character, so 8 characters are 96
    // bits, and 96 / 300 s = 320 ms.
    EXPECT_EQ(wireMs({300, 8, serial::Parity::Odd, 2}, 8), 320);
}

struct ReplyCase {
    const char* name;
    Framing framing;
    ScriptedLink::Bytes reply;  // what the line carries after the request
    int byteMs;
    AnswerStatus status;
};
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

ScriptedLink::Bytes text(std::string_view s) { return {s.begin(), s.end()}; }
ScriptedLink::Bytes joined(ScriptedLink::Bytes a, const ScriptedLink::Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The answer to reading one register at address 0 from slave 1: byte count 02, value 00 01, then
// the CRC.
const auto kRtuAnswer = hexBytes("01 03 02 00 01 79 84");

class Replies : public ::testing::TestWithParam<ReplyCase> {};

// Whatever the line carries, the exchange ends within the time-out plus the
// frame's own wire time, and only a well-formed answer gives data.
TEST_P(Replies, EndWithinTheTimeOut) {
    ScriptedLink link;
    // The reply starts 10 ms after the request with byteMs between bytes; with 0 every byte comes
    // at once.
    link.queue(GetParam().reply, 10, GetParam().byteMs);
    // The last argument is the 100 ms time-out; the 400 ms bound below leaves room for it plus the
    // frame's wire time.
    Master master(link, k19200, GetParam().framing, 100);
    const Exchange exchange = master.transact(Request{1, 3, 0, 1, {}});
    EXPECT_EQ(exchange.answer.status, GetParam().status);
    if (GetParam().status == AnswerStatus::Ok) {
        EXPECT_EQ(exchange.answer.data, hexBytes("00 01"));
    }
    EXPECT_LT(link.nowMs(), 400);
    // The scripted line stays up in every case, so a bad or missing answer is never reported as a
    // lost port.
    EXPECT_FALSE(exchange.linkLost);
}

// RtuAnswerThenNoise is Ok because the answer is read by its length and the trailing FF bytes are
// not part of it; RtuUnknownFunction has no known length; in RtuTooSlowToFinish the seventh byte
// would come at 10 + 6 x 80 = 490 ms, past the time-out, so the partial frame is damaged, not
// silent; AsciiAfterNoise skips what precedes the colon.
INSTANTIATE_TEST_SUITE_P(
    Lines, Replies,
    ::testing::Values(ReplyCase{"RtuAnswer", Framing::Rtu, kRtuAnswer, 0, AnswerStatus::Ok},
                      ReplyCase{"RtuAnswerByteByByte", Framing::Rtu, kRtuAnswer, 1, AnswerStatus::Ok},
                      ReplyCase{"RtuAnswerThenNoise", Framing::Rtu, joined(kRtuAnswer, hexBytes("FF FF FF")), 0,
                                AnswerStatus::Ok},
                      ReplyCase{"RtuSilence", Framing::Rtu, {}, 0, AnswerStatus::NoAnswer},
                      ReplyCase{"RtuTruncated", Framing::Rtu, hexBytes("01 03 02 00 01 79"), 0, AnswerStatus::Damaged},
                      ReplyCase{"RtuBadCrc", Framing::Rtu, hexBytes("01 03 02 00 01 79 85"), 0, AnswerStatus::Damaged},
                      ReplyCase{"RtuUnknownFunction", Framing::Rtu, hexBytes("01 2B 00 00 00"), 0, AnswerStatus::Damaged},
                      ReplyCase{"RtuEndlessTalker", Framing::Rtu, ScriptedLink::Bytes(5000, 0x55), 0,
                                AnswerStatus::Damaged},
                      ReplyCase{"RtuTooSlowToFinish", Framing::Rtu, kRtuAnswer, 80, AnswerStatus::Damaged},
                      ReplyCase{"AsciiAnswer", Framing::Ascii, text(":0103020001F9\r\n"), 0, AnswerStatus::Ok},
                      ReplyCase{"AsciiAfterNoise", Framing::Ascii, text("\r\n??:0103020001F9\r\n"), 0, AnswerStatus::Ok},
                      ReplyCase{"AsciiBadLrc", Framing::Ascii, text(":0103020001F8\r\n"), 0, AnswerStatus::Damaged},
                      ReplyCase{"AsciiGarbage", Framing::Ascii, text(":01XX"), 0, AnswerStatus::Damaged},
                      ReplyCase{"AsciiNoColonEver", Framing::Ascii, ScriptedLink::Bytes(5000, 'x'), 0,
                                AnswerStatus::Damaged},
                      ReplyCase{"AsciiNoLineEnd", Framing::Ascii, text(":0103020001F9"), 0, AnswerStatus::Damaged}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MasterExchange, KeepsTheSilenceBeforeEachRtuRequest) {
    ScriptedLink link;
    // The device model answers each request on the scripted line, so all three exchanges succeed
    // and their send times can be compared.
    DeviceModel device;
    device.attach(link);
    Master master(link, {9600, 8, serial::Parity::Even, 1}, Framing::Rtu, 100);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(master.transact(Request{1, 3, 0, 1, {}}).answer.status, AnswerStatus::Ok);
    ASSERT_EQ(link.sentAtMs.size(), 3u);
    // Answer delay 5 ms, 7 answer bytes, then 3.5 characters (5 ms) of silence.
    EXPECT_GE(link.sentAtMs[1] - link.sentAtMs[0], 5 + silenceMs({9600, 8, serial::Parity::Even, 1}));
}

TEST(MasterExchange, ANoisyLineDelaysTheRequestNoLongerThanTheTimeOut) {
    ScriptedLink link;
    // A byte every millisecond for a second: at 19200 the silence is 3.5 characters of 521 us,
    // more than the 1 ms between bytes, so the line never falls quiet long enough and the master
    // must send anyway once the time-out has passed.
    for (int t = 0; t < 1000; t += 1) link.arriveAt(t, {0x55});
    Master master(link, k19200, Framing::Rtu, 100);
    master.transact(Request{1, 3, 0, 1, {}});
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_LE(link.sentAtMs[0], 100);
}

TEST(MasterExchange, ALostPortIsReportedAndAStopEndsTheWait) {
    ScriptedLink lost;
    // Every send fails, which the exchange reports as a lost link.
    lost.failSends = true;
    Master master(lost, k19200, Framing::Rtu, 100);
    EXPECT_TRUE(master.transact(Request{1, 3, 0, 1, {}}).linkLost);

    ScriptedLink silent;
    silent.queueSilence();
    // The 60 s time-out cannot end this wait; only stopRequested, true from 50 ms on the scripted
    // clock, can, and it must be checked during the wait for the clock to stay under 100.
    Master stopping(silent, k19200, Framing::Rtu, 60000);
    stopping.stopRequested = [&] { return silent.nowMs() >= 50; };
    EXPECT_EQ(stopping.transact(Request{1, 3, 0, 1, {}}).answer.status, AnswerStatus::NoAnswer);
    EXPECT_LT(silent.nowMs(), 100);
}

TEST(MasterExchange, RoundTripRunsFromRequestToLastByte) {
    ScriptedLink link;
    // First byte 12 ms after the request, then one per millisecond: the seventh and last byte
    // lands at 12 + 6 = 18 ms.
    link.queue(kRtuAnswer, 12, 1);
    Master master(link, k19200, Framing::Rtu, 100);
    const Exchange exchange = master.transact(Request{1, 3, 0, 1, {}});
    EXPECT_EQ(exchange.roundTripMs, 12 + 6);
}

}  // namespace
}  // namespace korvex::modbus
