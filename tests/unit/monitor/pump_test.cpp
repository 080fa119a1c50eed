// The pumps against scripted links: reports cut as their bytes arrive in any
// pieces, each answered at once (or with the waiting write), stale parts and
// foreign datagrams dropped, and a stop seen within one poll.
#include <gtest/gtest.h>

#include <deque>

#include "../net/net_fakes.h"
#include "hex_bytes.h"
#include "monitor/monitor_frames.h"
#include "monitor/pump.h"
#include "scripted_link.h"
#include "serial/gateway_frame.h"

namespace korvex::monitor {
namespace {

using korvex::testing::hexBytes;
using korvex::testing::hexText;
using korvex::testing::ScriptedLink;

// Everything the pump told its handler, in order, as short lines.
class RecordingHandler : public ReportHandler {
public:
    // Each handler call is turned into a short line in arrival order, so a test can compare whole
    // sequences.
    std::vector<std::string> events;
    int reports = 0;
    // Runs after each report is recorded, which lets a test stop the pump from inside a report.
    std::function<void()> afterReport;

    void serialReport(const SerialMonitorReport& r) override {
        ++reports;
        events.push_back("serial " + std::to_string(r.status) + " " + hexText(r.data));
        if (afterReport) afterReport();
    }
    void ethernetReport(const EthernetMonitorReport& r) override {
        ++reports;
        events.push_back("ethernet " + std::to_string(r.status) + " " + hexText(r.data));
        if (afterReport) afterReport();
    }
    void debugReport(const DebugReport& r) override {
        ++reports;
        events.push_back("debug " + std::to_string(r.length) + " " + hexText(r.data));
        if (afterReport) afterReport();
    }
    void writeSent(const PendingWrite& w) override { events.push_back("sent " + hexText(w.bytes)); }
    void writeDropped(const PendingWrite& w) override { events.push_back("dropped " + hexText(w.bytes)); }
    void reportRefused(RefusedReport why) override { events.push_back("refused " + std::to_string(static_cast<int>(why))); }
};

std::vector<std::string> sentText(const ScriptedLink& link) {
    std::vector<std::string> out;
    for (const auto& s : link.sent) out.push_back(hexText(s));
    return out;
}

// Stops the pump once the virtual clock reaches `atMs` (a safety net for every test).
void stopAt(ScriptedLink& link, PumpControl& control, std::int64_t atMs) {
    // The link calls this as its virtual clock moves. control is captured by reference, so the
    // fixture must keep it alive while the pump runs.
    link.onClock = [&control, atMs](std::int64_t now) {
        if (now >= atMs) control.requestStop();
    };
}

// Expected lines for the refusal reasons, built from the enum values.
const std::string kRefusedBadStatus = "refused " + std::to_string(static_cast<int>(RefusedReport::BadStatus));
const std::string kRefusedIncomplete = "refused " + std::to_string(static_cast<int>(RefusedReport::Incomplete));

// ---- Serial monitor ----

class SerialPump : public ::testing::Test {
protected:
    ScriptedLink link;
    PumpControl control;
    RecordingHandler handler;

    // Stops at 5000 virtual ms unless the test asks for another time, so no test can run forever.
    PumpEnd run(std::int64_t stopAtMs = 5000) {
        stopAt(link, control, stopAtMs);
        return runSerialMonitor(link, control, handler);
    }
};

// Three pieces arrive at 10, 20 and 30 ms. The single answer "00" goes out at 30 ms, the moment
// the last data byte arrives.
TEST_F(SerialPump, ReportSplitAcrossReadsIsAnsweredWhenItsLastByteArrives) {
    link.arriveAt(10, hexBytes("00 05 00"));
    link.arriveAt(20, hexBytes("10 02 12"));
    link.arriveAt(30, hexBytes("34"));
    EXPECT_EQ(run(), PumpEnd::Stopped);
    EXPECT_EQ(handler.events, (std::vector<std::string>{"serial 0 12 34"}));
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(hexText(link.sent[0]), "00");
    EXPECT_EQ(link.sentAtMs[0], 30);
}

// Both reports in one read are cut apart. The second announces no data, so its line ends after the
// status.
TEST_F(SerialPump, TwoReportsInOnePieceAreBothAnswered) {
    link.arriveAt(10, hexBytes("00 05 00 10 01 aa 03 05 00 10 00"));
    run();
    EXPECT_EQ(handler.events, (std::vector<std::string>{"serial 0 AA", "serial 3 "}));
    EXPECT_EQ(sentText(link), (std::vector<std::string>{"00", "00"}));
}

// A report with status ff still reaches the handler and is acknowledged.
TEST_F(SerialPump, HiddenReportIsAnswered) {
    link.arriveAt(10, hexBytes("ff 05 00 10 01 aa"));
    run();
    EXPECT_EQ(handler.reports, 1);
    EXPECT_EQ(sentText(link), (std::vector<std::string>{"00"}));
}

// The status 07 report is refused and gets no answer. The one answer goes out at 500 ms, for the
// following report.
TEST_F(SerialPump, Status07IsDroppedUnansweredAndTheNextReportIsRead) {
    link.arriveAt(10, hexBytes("07 05 00 10 00"));
    link.arriveAt(500, hexBytes("00 01 00 00 00"));
    run();
    EXPECT_EQ(handler.events, (std::vector<std::string>{kRefusedBadStatus, "serial 0 "}));
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sentAtMs[0], 500);
}

// The stale fragment is dropped as Incomplete. The bytes at 1500 ms are then read as a new report
// rather than as the missing data.
TEST_F(SerialPump, StalePartialReportIsDroppedAfterTheTimeOut) {
    link.arriveAt(10, hexBytes("00 05 00 10 05 01"));  // five data bytes announced, one came
    link.arriveAt(1500, hexBytes("03 05 00 10 00"));
    run();
    EXPECT_EQ(handler.events, (std::vector<std::string>{kRefusedIncomplete, "serial 3 "}));
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sentAtMs[0], 1500);
}

// The waiting write takes the place of the first acknowledgement. Its frame carries 40 00 for
// address 0x4000 and 04 for the byte count. After it is sent, plain "00" answers resume and the
// write is cleared.
TEST_F(SerialPump, PendingWriteAnswersTheNextReportThenAcknowledgementsResume) {
    control.setPendingWrite({0x4000, hexBytes("00 01 02 03")});
    link.arriveAt(50, hexBytes("00 05 00 10 00"));
    link.arriveAt(80, hexBytes("00 05 00 10 00"));
    run();
    EXPECT_EQ(sentText(link), (std::vector<std::string>{"01 40 00 04 00 01 02 03", "00"}));
    // The handler sees the report before the sent write.
    EXPECT_EQ(handler.events, (std::vector<std::string>{"serial 0 ", "sent 00 01 02 03", "serial 0 "}));
    EXPECT_FALSE(control.hasPendingWrite());
}

// The write is set at 10 ms, after half a report has arrived. The report completes at 40 ms and is
// answered with the write, not with "00".
TEST_F(SerialPump, WriteSetWhileAReportIsArrivingAnswersThatReport) {
    link.arriveAt(10, hexBytes("00 05 00"));
    link.arriveAt(40, hexBytes("10 00"));
    link.onSend = nullptr;
    link.onClock = [&](std::int64_t now) {
        if (now == 10)  // the first piece has just arrived
            control.setPendingWrite({0x4001, hexBytes("ff")});
        if (now >= 5000) control.requestStop();
    };
    runSerialMonitor(link, control, handler);
    EXPECT_EQ(sentText(link), (std::vector<std::string>{"01 40 01 01 FF"}));
}

// The write waits from 0 to 1500 ms with no report, so it is dropped first. The late report then
// gets a plain acknowledgement.
TEST_F(SerialPump, WriteWithoutAReportIsDroppedAfterOneSecond) {
    control.setPendingWrite({0x4000, hexBytes("01")});
    link.arriveAt(1500, hexBytes("00 05 00 10 00"));
    run();
    EXPECT_EQ(handler.events, (std::vector<std::string>{"dropped 01", "serial 0 "}));
    EXPECT_EQ(sentText(link), (std::vector<std::string>{"00"}));
}

// The stop is requested at the first clock step at or past 250 ms. The pump must return within one
// poll, and no single wait may exceed a poll.
TEST_F(SerialPump, StopIsSeenWithinOnePollAndNoWaitIsLonger) {
    std::int64_t requested = -1;
    link.onClock = [&](std::int64_t now) {
        if (now >= 250 && requested < 0) {
            requested = now;
            control.requestStop();
        }
    };
    EXPECT_EQ(runSerialMonitor(link, control, handler), PumpEnd::Stopped);
    EXPECT_LE(link.nowMs() - requested, kPumpPollMs);
    EXPECT_LE(link.longestWaitMs, kPumpPollMs);
    EXPECT_TRUE(link.sent.empty()) << "nothing is sent when the serial monitor stops";
}

// Closing the link at 300 ms ends the pump with LinkFailed, not Stopped.
TEST_F(SerialPump, LostPortEndsThePump) {
    link.onClock = [&](std::int64_t now) {
        if (now >= 300) link.close();
    };
    EXPECT_EQ(runSerialMonitor(link, control, handler), PumpEnd::LinkFailed);
}

// Each send schedules the next report 3 ms later: the first at 5 ms, then 19 more. The stop comes
// from afterReport on the 20th report.
TEST_F(SerialPump, StopAndWaitStreamAnsweredReportByReport) {
    // A gateway stand-in: the next report follows each answer 3 ms later.
    int next = 1;
    link.arriveAt(5, hexBytes("00 01 00 00 01 00"));
    link.onSend = [&](const Bytes&) {
        if (next < 20) link.arriveIn(3, Bytes{0x00, 0x01, 0x00, 0x00, 0x01, static_cast<std::uint8_t>(next++)});
    };
    handler.afterReport = [&] {
        if (handler.reports == 20) control.requestStop();
    };
    EXPECT_EQ(runSerialMonitor(link, control, handler), PumpEnd::Stopped);
    EXPECT_EQ(handler.reports, 20);
    // 20 sends means the 20th report was answered although the stop was requested while it was
    // being handled.
    EXPECT_EQ(link.sent.size(), 20u) << "the last report is answered before the end";
}

// ---- Debug monitor ----

Bytes withSum(Bytes b) {
    // Appends the additive checksum to a debug body, as the gateway sends it.
    b.push_back(serial::additiveChecksum(b));
    return b;
}

class DebugPump : public ::testing::Test {
protected:
    ScriptedLink link;
    PumpControl control;
    RecordingHandler handler;

    PumpEnd run(DebugLayout layout, std::int64_t stopAtMs = 5000) {
        stopAt(link, control, stopAtMs);
        return runDebugMonitor(link, layout, control, handler);
    }
};

// The 10-byte body plus its sum gives length 11. The first and last sent frames bracket the
// session; the middle frame is the answer.
TEST_F(DebugPump, StartsReportingAndAcknowledgesAMasterReportInPieces) {
    const Bytes report = withSum(hexBytes("d3 08 00 05 03 00 10 00 12 34"));
    link.arriveAt(10, Bytes(report.begin(), report.begin() + 4));
    link.arriveAt(15, Bytes(report.begin() + 4, report.end()));
    EXPECT_EQ(run(DebugLayout::Master), PumpEnd::Stopped);
    EXPECT_EQ(handler.events, (std::vector<std::string>{"debug 11 12 34"}));
    EXPECT_EQ(sentText(link), (std::vector<std::string>{"D2 01 EA BD", "D4 01 00 D5", "D2 01 F0 C3"}));
}

// Unlike the serial pump, the debug pump keeps the write for 3000 ms until a report comes. The
// write then goes out as that report's answer. The report's length is 5, four bytes plus the sum.
TEST_F(DebugPump, WriteWaitsForTheNextReportHoweverLong) {
    control.setPendingWrite({0x4000, hexBytes("0a 1b")});
    link.arriveAt(3000, withSum(hexBytes("d3 02 00 01")));
    run(DebugLayout::UserConfig);
    EXPECT_EQ(sentText(link), (std::vector<std::string>{"D2 01 EA BD", "D4 05 01 40 00 0A 1B 3F", "D2 01 F0 C3"}));
    EXPECT_EQ(handler.events, (std::vector<std::string>{"debug 5 01", "sent 0A 1B"}));
}

// While displaying, the unmarked Slave report is passed to the handler, but only the two
// bracketing frames are sent.
TEST_F(DebugPump, SlaveReportWithoutMarkerGetsNoReplyWhileDisplaying) {
    link.arriveAt(10, withSum(hexBytes("d3 05 00 01")));
    run(DebugLayout::Slave, 500);
    EXPECT_EQ(sentText(link), (std::vector<std::string>{"D2 01 EA BD", "D2 01 F0 C3"}));
    EXPECT_EQ(handler.reports, 1);
}

// With the display off, the same report gets the answer frame.
TEST_F(DebugPump, SlaveReportWithoutMarkerIsAcknowledgedWhenNotDisplaying) {
    control.setDisplaying(false);
    link.arriveAt(10, withSum(hexBytes("d3 05 00 01")));
    run(DebugLayout::Slave, 500);
    EXPECT_EQ(sentText(link), (std::vector<std::string>{"D2 01 EA BD", "D4 01 00 D5", "D2 01 F0 C3"}));
}

// The second piece, 1 ms later, extends the report, giving length 6 and data C8 07.
TEST_F(DebugPump, SlaveReportGrowsWhileBytesFollowAtOnce) {
    // "d3 f5 00 c8" already ends in its own sum; the byte right behind it
    // shows the report is longer.
    const Bytes whole = withSum(hexBytes("d3 f5 00 c8 07"));
    link.arriveAt(10, Bytes(whole.begin(), whole.begin() + 4));
    link.arriveAt(11, Bytes(whole.begin() + 4, whole.end()));
    run(DebugLayout::Slave, 500);
    EXPECT_EQ(handler.events, (std::vector<std::string>{"debug 6 C8 07"}));
}

// With nothing following, the report ends at its sum. The answer (sent[1]) goes out within
// kSlaveReportQuietMs of arrival.
TEST_F(DebugPump, QuietSlaveReportIsCompleteAfterItsSum) {
    link.arriveAt(10, withSum(hexBytes("d3 f5 01 0a 1b")));
    run(DebugLayout::Slave, 500);
    EXPECT_EQ(handler.events, (std::vector<std::string>{"debug 6 0A 1B"}));
    ASSERT_GE(link.sent.size(), 2u);
    EXPECT_LE(link.sentAtMs[1], 10 + kSlaveReportQuietMs);
}

// With leave-on-stop, a third frame follows the stop frame.
TEST_F(DebugPump, StopWithLeaveSendsStopRequestThenLeaveFrame) {
    control.setLeaveOnStop(true);
    run(DebugLayout::Master, 200);
    EXPECT_EQ(sentText(link), (std::vector<std::string>{"D2 01 EA BD", "D2 01 F0 C3", "0F 01 01 11"}));
}

// A write waits from time 0, and the stop is requested at 2500 ms. The stop must still be seen
// within a poll, and the write is never sent.
TEST_F(DebugPump, StopIsSeenWithinOnePollWhileAWriteWaits) {
    control.setPendingWrite({0x4000, hexBytes("01")});
    std::int64_t requested = -1;
    link.onClock = [&](std::int64_t now) {
        if (now >= 2500 && requested < 0) {
            requested = now;
            control.requestStop();
        }
    };
    EXPECT_EQ(runDebugMonitor(link, DebugLayout::Master, control, handler), PumpEnd::Stopped);
    EXPECT_LE(link.nowMs() - requested, kPumpPollMs);
    EXPECT_LE(link.longestWaitMs, kPumpPollMs);
    EXPECT_EQ(sentText(link), (std::vector<std::string>{"D2 01 EA BD", "D2 01 F0 C3"})) << "the write never went out";
}

// Every send after the first frame fails, so the report's answer fails and the pump returns
// LinkFailed.
TEST_F(DebugPump, FailedAcknowledgementEndsThePump) {
    link.arriveAt(10, withSum(hexBytes("d3 02 00 01")));
    link.onSend = [&](const Bytes& b) {
        if (b[0] == 0xD2) link.failSends = true;
    };
    EXPECT_EQ(run(DebugLayout::UserConfig), PumpEnd::LinkFailed);
}

// A burst of reports that waited unread (a gateway that reported before the
// port was read, a loaded machine) is cut into reports and each one answered;
// it never ends the session.
struct BurstCase {
    // Layout, one complete report with its sum, and how many copies form the burst.
    const char* name;
    DebugLayout layout;
    Bytes report;
    int count;
};

void PrintTo(const BurstCase& c, std::ostream* os) { *os << c.name; }

// Reuses the DebugPump fixture and adds the case parameter.
class DebugPumpBurst : public DebugPump, public ::testing::WithParamInterface<BurstCase> {};

TEST_P(DebugPumpBurst, EveryReportOfTheBurstIsAnsweredAndThePumpGoesOn) {
    const BurstCase& c = GetParam();
    Bytes burst;
    for (int i = 0; i < c.count; ++i) burst.insert(burst.end(), c.report.begin(), c.report.end());
    // The burst must exceed 4096 bytes.
    ASSERT_GT(burst.size(), 4096u);
    link.arriveAt(10, burst);
    // One more report after the burst: the session is still running.
    link.arriveAt(400, c.report);
    EXPECT_EQ(run(c.layout, 1000), PumpEnd::Stopped);
    EXPECT_EQ(handler.reports, c.count + 1);
    // count + 3 sends: the start frame, count + 1 answers and the stop frame. For 500 Master
    // reports that is 503.
    EXPECT_EQ(link.sent.size(), static_cast<std::size_t>(c.count) + 3) << "start, an answer each, stop";
    EXPECT_EQ(hexText(link.sent.back()), "D2 01 F0 C3");
}

// The length byte is data + 1, so 250 data bytes give 251. The frame is 3 + 250 + 1 = 254 bytes,
// and 20 copies are 5080 bytes.
Bytes userConfigReport(std::size_t dataBytes) {
    Bytes b{0xD3, static_cast<std::uint8_t>(dataBytes + 1), 0x00};
    for (std::size_t i = 0; i < dataBytes; ++i) b.push_back(static_cast<std::uint8_t>(i));
    return withSum(b);
}

INSTANTIATE_TEST_SUITE_P(
    Bursts, DebugPumpBurst,
    ::testing::Values(BurstCase{"SmallMasterReports", DebugLayout::Master,
                                withSum(hexBytes("d3 08 00 05 03 00 10 00 12 34")), 500},
                      BurstCase{"LargestUserConfigReports", DebugLayout::UserConfig, userConfigReport(250), 20}),
    [](const auto& info) { return std::string(info.param.name); });

// Each serial report is a 5-byte head plus 0x13 = 19 data bytes, 24 bytes in all. 300 copies make
// 7200 bytes in one read, and each must be answered.
TEST_F(SerialPump, BurstOfWaitingReportsIsAnsweredReportByReport) {
    Bytes one = hexBytes("00 05 00 10 13");
    one.resize(one.size() + 0x13, 0x5A);
    Bytes burst;
    for (int i = 0; i < 300; ++i) burst.insert(burst.end(), one.begin(), one.end());
    link.arriveAt(10, burst);
    stopAt(link, control, 2000);
    EXPECT_EQ(runSerialMonitor(link, control, handler), PumpEnd::Stopped);
    EXPECT_EQ(handler.reports, 300);
    EXPECT_EQ(link.sent.size(), 300u);
}

// ---- Ethernet monitor ----

class FakeMonitorSocket : public net::DatagramSocket {
public:
    // Shares the fake clock with the pump, so time moves only when the pump waits on this socket.
    explicit FakeMonitorSocket(net::testing::FakeClock& clock) : clock_(clock) {}

    struct Sent {
        std::int64_t atMs;
        Bytes bytes;
        std::string address;
        std::uint16_t port;
    };
    std::vector<Sent> sent;
    bool sendFails = false;
    std::function<void(std::int64_t now)> onClock;
    int longestWaitMs = 0;

    // Queues a datagram due at atMs from the given address, sent from kMonitorGatewayPort.
    void arriveAt(std::int64_t atMs, Bytes bytes, std::string from = "127.0.0.1") {
        incoming_.push_back({atMs, net::Datagram{std::move(bytes), std::move(from), kMonitorGatewayPort}});
    }

    // Records each send with the current virtual time unless sendFails is set.
    bool sendTo(std::span<const std::uint8_t> bytes, const std::string& address, std::uint16_t port) override {
        if (sendFails) return false;
        sent.push_back({clock_.now, Bytes(bytes.begin(), bytes.end()), address, port});
        return true;
    }
    // If the next datagram is due within the timeout, the clock moves to its time (never
    // backwards) and it is returned, cut to maxSize. Otherwise the whole timeout passes and
    // nothing is returned.
    std::optional<net::Datagram> receiveFrom(std::size_t maxSize, int timeoutMs) override {
        longestWaitMs = std::max(longestWaitMs, timeoutMs);
        if (!incoming_.empty() && incoming_.front().first <= clock_.now + timeoutMs) {
            step(std::max(clock_.now, incoming_.front().first));
            auto d = std::move(incoming_.front().second);
            incoming_.pop_front();
            if (d.bytes.size() > maxSize) d.bytes.resize(maxSize);
            return d;
        }
        step(clock_.now + timeoutMs);
        return std::nullopt;
    }

private:
    // Moves the clock, then lets the test react, for example by requesting a stop.
    void step(std::int64_t to) {
        clock_.now = to;
        if (onClock) onClock(to);
    }
    net::testing::FakeClock& clock_;
    std::deque<std::pair<std::int64_t, net::Datagram>> incoming_;
};

// Prepends a fixed 12-byte head to the given status and report bytes.
Bytes ethernetReport(const char* statusAndRest) {
    return hexBytes(std::string("00 00 00 0F 00 00 00 0E 00 00 00 00 ") + statusAndRest);
}

class EthernetPump : public ::testing::Test {
protected:
    net::testing::FakeClock clock;
    FakeMonitorSocket socket{clock};
    PumpControl control;
    RecordingHandler handler;

    // Same default 5000 ms stop as the serial and debug fixtures.
    PumpEnd run(std::int64_t stopAtMs = 5000) {
        socket.onClock = [this, stopAtMs](std::int64_t now) {
            if (now >= stopAtMs) control.requestStop();
        };
        return runEthernetMonitor(socket, "127.0.0.1", control, handler, clock);
    }
    std::vector<std::string> sentText() const {
        std::vector<std::string> out;
        for (const auto& s : socket.sent) out.push_back(hexText(s.bytes));
        return out;
    }
};

// Expected start, stop and acknowledgement datagrams.
const std::string kStart = "00 00 00 0E 00 00 00 08 EA EA EA EA 00 00 00 00";
const std::string kStop = "00 00 00 0E 00 00 00 08 F0 F0 F0 F0 00 00 00 00";
const std::string kAck = "00 00 00 10 00 00 00 04 00 00 00 00";

TEST_F(EthernetPump, StartAnswerEachReportAndStopAllToTheGatewayMonitorPort) {
    socket.arriveAt(20, ethernetReport("00 00 00 00 00 05 00 10 12 34"));
    EXPECT_EQ(run(), PumpEnd::Stopped);
    EXPECT_EQ(sentText(), (std::vector<std::string>{kStart, kAck, kStop}));
    for (const auto& s : socket.sent) {
        EXPECT_EQ(s.address, "127.0.0.1");
        EXPECT_EQ(s.port, 18802);
    }
    EXPECT_EQ(handler.events, (std::vector<std::string>{"ethernet 0 12 34"}));
    EXPECT_LE(socket.longestWaitMs, kPumpPollMs);
}

TEST_F(EthernetPump, DatagramFromAnotherAddressIsIgnored) {
    socket.arriveAt(20, ethernetReport("00 00 00 00 00 05 00 10 12 34"), "127.0.0.9");
    socket.arriveAt(30, ethernetReport("00 00 00 02 00 05 00 10 56 78"), "127.000.000.001");
    run();
    EXPECT_EQ(handler.events, (std::vector<std::string>{
                                  "refused " + std::to_string(static_cast<int>(RefusedReport::ForeignSender)),
                                  "ethernet 2 56 78"}));
    EXPECT_EQ(sentText(), (std::vector<std::string>{kStart, kAck, kStop}));
}

// Status 4 reaches no answer, so only start and stop are sent.
TEST_F(EthernetPump, StatusOutsideZeroToThreeIsNotAnswered) {
    socket.arriveAt(20, ethernetReport("00 00 00 04 00 05 00 10 12 34"));
    run();
    EXPECT_EQ(sentText(), (std::vector<std::string>{kStart, kStop}));
}

// The write frame replaces the first acknowledgement, and the second report gets the plain one.
TEST_F(EthernetPump, WriteAnswersTheNextReport) {
    control.setPendingWrite({0x4000, hexBytes("00 01 02 03")});
    socket.arriveAt(20, ethernetReport("00 00 00 00 00 05 00 10 12 34"));
    socket.arriveAt(40, ethernetReport("00 00 00 00 00 05 00 10 12 34"));
    run();
    EXPECT_EQ(sentText(), (std::vector<std::string>{kStart, "00 00 00 10 00 00 00 0A 00 00 00 01 40 00 00 01 02 03",
                                                    kAck, kStop}));
}

// At 1500 ms the write has waited more than a second and is dropped before the report is handled.
TEST_F(EthernetPump, WriteWithoutAReportIsDroppedAfterOneSecond) {
    control.setPendingWrite({0x4000, hexBytes("01")});
    socket.arriveAt(1500, ethernetReport("00 00 00 00 00 05 00 10 12 34"));
    run();
    EXPECT_EQ(handler.events, (std::vector<std::string>{"dropped 01", "ethernet 0 12 34"}));
    EXPECT_EQ(sentText(), (std::vector<std::string>{kStart, kAck, kStop}));
}

// A failed start send ends the pump at once: the clock never moves past 0.
TEST_F(EthernetPump, StartFrameNotSentEndsAtOnce) {
    socket.sendFails = true;
    EXPECT_EQ(run(), PumpEnd::StartFailed);
    EXPECT_EQ(clock.now, 0);
}

}  // namespace
}  // namespace korvex::monitor
