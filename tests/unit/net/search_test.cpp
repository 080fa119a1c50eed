// The device search: the request, the answer decoder (untrusted datagrams) and
// the pass logic on a fake clock.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "hex_bytes.h"
#include "model/texts.h"
#include "net/device_search.h"
#include "net_fakes.h"

namespace korvex::net {
namespace {

using korvex::testing::hexBytes;
using testing::FakeClock;
using testing::FakeDatagramSocket;

// A 68-byte answer written field by field: header, 16 bytes not read, firmware
// major and minor, MAC, 2 bytes, IPv4, 24 bytes, permission.
Bytes answer(std::string_view firmware, std::string_view mac, std::string_view ip, std::string_view permission) {
    // Starts with the eight-byte answer header. It shares its first four bytes, the command word
    // 3, with searchRequest() and differs from it only in the last byte.
    Bytes out = hexBytes("00 00 00 03 00 00 00 3C");
    // Zero-fills offsets 8 to 23, the 16 bytes the decoder does not read, so the firmware lands at
    // offset 24.
    out.resize(24, 0);
    // Appends firmware (offsets 24–27), MAC (28–33), two zero bytes (34–35) and IPv4 (36–39).
    // Nothing pads or cuts these parts, so each argument must hold exactly as many hex bytes as
    // its field.
    for (auto part : {firmware, mac, std::string_view("00 00"), ip}) {
        const Bytes b = hexBytes(part);
        out.insert(out.end(), b.begin(), b.end());
    }
    // With right-sized arguments the parts end at offset 40. Zero-filling to 64 then puts the four
    // permission bytes at offsets 64–67, giving the full 68-byte answer.
    out.resize(64, 0);
    const Bytes p = hexBytes(permission);
    out.insert(out.end(), p.begin(), p.end());
    return out;
}

const Bytes kGatewayA = answer("00 01 00 0A", "00 1A 2B 3C 4D 5E", "7F 00 00 0B", "00 00 00 01");
const Bytes kGatewayB = answer("00 06 00 02", "A0 B1 C2 D3 E4 F5", "7F 00 00 0C", "00 00 00 02");

TEST(SearchRequest, IsTheEightByteSearchHeader) {
    EXPECT_EQ(searchRequest(), hexBytes("00 00 00 03 00 00 00 00"));
}

// indexText stays empty here because the decoder alone numbers nothing; row numbers are given only
// when the search lists a row.
TEST(SearchAnswer, DecodesTheSixColumnTexts) {
    const auto d = decodeSearchAnswer(kGatewayA, kBroadcastAnswerMinimum);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->modelText, "Fennick");
    EXPECT_EQ(d->firmwareText, "1.10");
    EXPECT_EQ(d->macText, "00-1a-2b-3c-4d-5e");
    EXPECT_EQ(d->ipText, "127.0.0.11");
    EXPECT_EQ(d->remoteConfigText, texts::RemoteConfigAllowedText.text);
    EXPECT_TRUE(d->remoteConfigAllowed);
    EXPECT_EQ(d->indexText, "");

    // B differs from A in its permission value 2, which yields the prohibiting text and a false
    // flag.
    const auto b = decodeSearchAnswer(kGatewayB, kBroadcastAnswerMinimum);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->remoteConfigText, "Prohibit configurating remotely");
    EXPECT_FALSE(b->remoteConfigAllowed);
}

// Fills up to 1500 bytes with 0xEE. Any read past offset 67 would change a decoded field and break
// the equality with the 68-byte answer.
TEST(SearchAnswer, LongDatagramIsReadUpToItsSixtyEightBytes) {
    Bytes longer = kGatewayA;
    longer.resize(1500, 0xEE);
    EXPECT_EQ(decodeSearchAnswer(longer, kBroadcastAnswerMinimum), decodeSearchAnswer(kGatewayA, kBroadcastAnswerMinimum));
}

// Under kFixedAnswerMinimum this ten-byte datagram is accepted although it ends before the
// firmware field. Every field past its end decodes as zero, so the permission reads as not
// allowed.
TEST(SearchAnswer, ShortAnswerReadsMissingBytesAsZero) {
    // Fixed-address mode tests only the command code.
    const auto d = decodeSearchAnswer(hexBytes("00 00 00 03 00 00 00 00 01 02"), kFixedAnswerMinimum);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->ipText, "0.0.0.0");
    EXPECT_EQ(d->macText, "00-00-00-00-00-00");
    EXPECT_EQ(d->firmwareText, "0.0");
    EXPECT_FALSE(d->remoteConfigAllowed);
}

// One datagram the decoder must reject under the given minimum. PrintTo prints only the name, so
// failure messages do not dump the byte vector.
struct IgnoredCase {
    const char* name;
    Bytes datagram;
    std::size_t minimum;
};
void PrintTo(const IgnoredCase& c, std::ostream* os) { *os << c.name; }

class IgnoredDatagram : public ::testing::TestWithParam<IgnoredCase> {};

TEST_P(IgnoredDatagram, GivesNoDevice) {
    EXPECT_FALSE(decodeSearchAnswer(GetParam().datagram, GetParam().minimum));
}

// Overwrites the start of a complete kGatewayA answer with the given bytes, so a case differs from
// a valid answer only in its command word. The argument must not exceed 68 bytes.
Bytes withCommand(std::string_view command) {
    Bytes b = kGatewayA;
    const Bytes c = hexBytes(command);
    std::copy(c.begin(), c.end(), b.begin());
    return b;
}

// The rejections cover length (empty; three bytes under the fixed minimum; ten and fifteen bytes
// under the broadcast minimum) and the command word: 5, or 3 placed in the first byte, which shows
// the word is read most significant byte first. They also cover the eight-byte request the search
// itself broadcasts and may hear back, and all-0xFF bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, IgnoredDatagram,
    ::testing::Values(IgnoredCase{"Empty", {}, kBroadcastAnswerMinimum},
                      IgnoredCase{"EmptyFixed", {}, kFixedAnswerMinimum},
                      IgnoredCase{"ThreeBytesFixed", hexBytes("00 00 00"), kFixedAnswerMinimum},
                      IgnoredCase{"TenBytesBroadcast", hexBytes("00 00 00 03 00 00 00 00 00 00"), kBroadcastAnswerMinimum},
                      IgnoredCase{"FifteenBytesBroadcast", Bytes(kGatewayA.begin(), kGatewayA.begin() + 15),
                                  kBroadcastAnswerMinimum},
                      IgnoredCase{"ReadConfigCommand", withCommand("00 00 00 05"), kBroadcastAnswerMinimum},
                      IgnoredCase{"CommandInLowBytesOnly", withCommand("03 00 00 00"), kFixedAnswerMinimum},
                      IgnoredCase{"OurOwnRequest", hexBytes("00 00 00 03 00 00 00 00"), kBroadcastAnswerMinimum},
                      IgnoredCase{"Garbage", Bytes(68, 0xFF), kBroadcastAnswerMinimum}),
    [](const auto& info) { return std::string(info.param.name); });

// The search with its fake socket and clock; broadcasts go to loopback.
class Search : public ::testing::Test {
protected:
    FakeClock clock;
    FakeDatagramSocket socket{clock};
    EthernetTarget target;
    // pick() writes the chosen row's address and permission into target, which the tests then
    // inspect directly.
    DeviceSearch search{target, &socket, "127.255.255.255", clock};
};

// With no answers, five identical requests go out to the broadcast address. passCount still ends
// at 6 because a sixth pass only stops the timer, as ProgressAdvancesOneStepPerPass shows.
TEST_F(Search, NoAnswerRunsFivePassesAndEndsWithAnEmptyList) {
    runSearch(search, clock);
    ASSERT_EQ(socket.sent.size(), 5u);
    for (const auto& s : socket.sent) {
        EXPECT_EQ(s.bytes, searchRequest());
        EXPECT_EQ(s.address, "127.255.255.255");
        EXPECT_EQ(s.port, 18801);
    }
    // The first request is stamped at 300 ms on the fake clock. Unlike in fixed-address mode,
    // opening a broadcast search sends nothing by itself.
    EXPECT_EQ(socket.sent.front().atMs, 300) << "nothing is sent before the first tick";
    EXPECT_FALSE(search.timerRunning());
    EXPECT_EQ(search.passCount(), 6);
    EXPECT_EQ(search.progress(), 100);
    EXPECT_EQ(search.status(), texts::SearchFinished);
    EXPECT_TRUE(search.rows().empty());
    EXPECT_TRUE(search.refurbishEnabled());
    EXPECT_FALSE(search.logInEnabled());
    // With no rows, pick(0) returns false and targetAddress keeps its empty value.
    EXPECT_FALSE(search.pick(0));
    EXPECT_TRUE(target.targetAddress.empty());
}

// Drives passes by hand. Each of the first five adds 20 to progress (5 × 20 = 100) while the timer
// runs and refurbish stays disabled.
TEST_F(Search, ProgressAdvancesOneStepPerPass) {
    search.open();
    EXPECT_EQ(search.status(), texts::SearchStatusInitial);
    for (int pass = 1; pass <= 5; ++pass) {
        search.pass();
        EXPECT_EQ(search.progress(), 20 * pass);
        EXPECT_TRUE(search.timerRunning());
        EXPECT_FALSE(search.refurbishEnabled());
    }
    search.pass();
    EXPECT_FALSE(search.timerRunning());
}

TEST_F(Search, TwoAnswersInThirdPassAreListedAndEndTheSearch) {
    target.remoteConfigAllowed = false;
    // Send index 2 is the third request, so passes one and two hear nothing. The six-byte datagram
    // between the two answers is skipped without ending the pass.
    socket.answersAfterSend[2] = {kGatewayA, hexBytes("00 00 00 03 00 00"), kGatewayB};
    runSearch(search, clock);
    EXPECT_EQ(socket.sent.size(), 3u);
    EXPECT_FALSE(search.timerRunning());
    EXPECT_EQ(search.progress(), 100);
    // Only three requests went out, yet passCount reads 5 and progress 100 once answers end the
    // search.
    EXPECT_EQ(search.passCount(), 5);
    EXPECT_EQ(search.status(), texts::SearchFinished);
    EXPECT_TRUE(search.refurbishEnabled());
    EXPECT_FALSE(search.logInEnabled()) << "until a row is clicked";
    ASSERT_EQ(search.rows().size(), 2u);
    // Broadcast rows are numbered with a leading space (" 1"), unlike the "1" of the fixed-address
    // row.
    EXPECT_EQ(search.rows()[0].indexText, " 1");
    EXPECT_EQ(search.rows()[1].indexText, " 2");
    EXPECT_EQ(search.rows()[1].ipText, "127.0.0.12");
    // The permission is that of the row picked, not of the answer that came last.
    EXPECT_FALSE(target.remoteConfigAllowed) << "untouched until a row is picked";
    // Each pick copies that row's own address and permission into target, so picking back and
    // forth flips remoteConfigAllowed along with the address.
    EXPECT_TRUE(search.pick(0));
    EXPECT_EQ(target.targetAddress, "127.0.0.11");
    EXPECT_TRUE(search.logInEnabled());
    EXPECT_TRUE(target.remoteConfigAllowed);
    EXPECT_TRUE(search.pick(1));
    EXPECT_EQ(target.targetAddress, "127.0.0.12");
    EXPECT_FALSE(target.remoteConfigAllowed);
    EXPECT_TRUE(search.pick(0));
    EXPECT_TRUE(target.remoteConfigAllowed);
    // A click below the last row changes nothing.
    EXPECT_FALSE(search.pick(2));
    // The failed pick(2) leaves selection, address and permission as the last valid pick set them.
    EXPECT_EQ(search.selectedRow(), 0);
    EXPECT_EQ(target.targetAddress, "127.0.0.11");
    EXPECT_TRUE(target.remoteConfigAllowed);
}

TEST_F(Search, RefurbishSearchesAgainFromTheStart) {
    socket.answersAfterSend[0] = {kGatewayA};
    runSearch(search, clock);
    ASSERT_TRUE(search.pick(0));
    search.refurbish();
    EXPECT_TRUE(search.timerRunning());
    EXPECT_EQ(search.status(), texts::SearchStatusRunning);
    EXPECT_TRUE(search.rows().empty());
    EXPECT_EQ(search.progress(), 0);
    EXPECT_EQ(search.selectedRow(), -1);
    EXPECT_FALSE(search.logInEnabled());
    EXPECT_FALSE(search.refurbishEnabled());
    // The fake numbers sends across the whole test, so the first request after refurbish is send
    // 1, not 0. An answer queued again under index 0 would never be delivered.
    socket.answersAfterSend[1] = {kGatewayB};
    search.pass();
    ASSERT_EQ(search.rows().size(), 1u);
    EXPECT_EQ(search.rows()[0].ipText, "127.0.0.12");
}

// A failed send does not stop the pass sequence: all six passes run and the search finishes as it
// does with silence.
TEST_F(Search, PassesGoOnWhenSendingFails) {
    socket.sendFails = true;
    runSearch(search, clock);
    EXPECT_EQ(search.passCount(), 6);
    EXPECT_EQ(search.status(), texts::SearchFinished);
}

TEST_F(Search, AFloodOfDatagramsStillEndsThePass) {
    // With arrival gap 0, these 5000 four-byte datagrams arrive without advancing the clock. The
    // pass must read and skip them all, then end on the closing time-out; the timer runs on
    // because no row was found.
    socket.answersAfterSend[0] = std::deque<Bytes>(5000, hexBytes("00 00 00 09"));
    search.open();
    search.pass();
    EXPECT_TRUE(search.rows().empty());
    EXPECT_TRUE(search.timerRunning());
}

// With a null socket no request can go out, yet runSearch still reaches SearchFinished with an
// empty list and refurbish enabled.
TEST(SearchWithoutSocket, EndsAfterFivePassesWithAnEmptyList) {
    FakeClock clock;
    EthernetTarget target;
    DeviceSearch search(target, nullptr, "127.255.255.255", clock);
    EXPECT_FALSE(search.socketAvailable());
    runSearch(search, clock);
    EXPECT_EQ(search.status(), texts::SearchFinished);
    EXPECT_TRUE(search.rows().empty());
    EXPECT_TRUE(search.refurbishEnabled());
}

class FixedAddressSearch : public ::testing::Test {
protected:
    FixedAddressSearch() {
        target.useFixedAddress = true;
        target.targetAddress = "127.0.0.5";
        // Answers from the fake then come from the typed address, which the fixed query demands of
        // the sender (see FixedQuery).
        socket.answerAddress = "127.0.0.5";
    }
    FakeClock clock;
    FakeDatagramSocket socket{clock};
    EthernetTarget target;
    DeviceSearch search{target, &socket, "127.255.255.255", clock};
};

// In fixed-address mode open() sends one request to the typed address and waits for the answer
// itself. The search is finished before open() returns, and the timer never runs.
TEST_F(FixedAddressSearch, QueriesTheTypedAddressOnceWhenOpened) {
    socket.answersAfterSend[0] = {kGatewayB};
    search.open();
    ASSERT_EQ(socket.sent.size(), 1u);
    EXPECT_EQ(socket.sent[0].address, "127.0.0.5");
    EXPECT_EQ(socket.sent[0].port, 18801);
    EXPECT_FALSE(search.timerRunning());
    EXPECT_EQ(search.status(), texts::SearchFinished);
    EXPECT_EQ(search.progress(), 100);
    EXPECT_FALSE(search.logInEnabled());
    ASSERT_EQ(search.rows().size(), 1u);
    EXPECT_EQ(search.rows()[0].indexText, "1");
    // The permission of the single answer (2, prohibited) is applied at once, without a pick.
    EXPECT_FALSE(target.remoteConfigAllowed);
    // A gateway reporting another address: picking it takes the reported one.
    EXPECT_TRUE(search.pick(0));
    EXPECT_EQ(target.targetAddress, "127.0.0.12");
    // Refurbish sends nothing and lists the entry again.
    search.refurbish();
    // Neither refurbish nor a later pass sends again in fixed mode; the earlier row stays listed.
    EXPECT_EQ(socket.sent.size(), 1u);
    EXPECT_EQ(search.rows().size(), 1u);
    search.pass();
    EXPECT_EQ(socket.sent.size(), 1u);
}

// The decoder accepts this ten-byte answer (see ShortAnswerReadsMissingBytesAsZero), but its zero
// address makes it no gateway. The query keeps waiting, and the clock ends at the full fixed
// time-out.
TEST_F(FixedAddressSearch, TenByteAnswerWithTheSearchCodeIsNoGateway) {
    // Not a gateway at 0.0.0.0: a short answer is skipped and the query waits on.
    socket.answersAfterSend[0] = {hexBytes("00 00 00 03 00 00 00 00 00 00")};
    search.open();
    EXPECT_TRUE(search.rows().empty());
    EXPECT_EQ(search.status(), texts::NoGatewayAnsweredAt);
    EXPECT_EQ(clock.now, DeviceSearch::kFixedReceiveTimeoutMs);
}

TEST_F(FixedAddressSearch, NoAnswerEndsAtOnceWithAnEmptyListAndSaysSo) {
    search.open();
    EXPECT_EQ(clock.now, DeviceSearch::kFixedReceiveTimeoutMs);
    EXPECT_TRUE(search.rows().empty());
    EXPECT_EQ(search.status(), texts::NoGatewayAnsweredAt);
    // The status message carries the typed address as its argument, and that address appears in
    // the text.
    EXPECT_EQ(search.statusMessage().text(), "No gateway answered at 127.0.0.5.");
    EXPECT_TRUE(search.refurbishEnabled());
}


// What one broadcast pass makes of the datagrams that come in: anything but a
// complete answer is skipped without ending the pass, and a gateway that
// answers twice (same MAC address) is one row.
Bytes firstBytes(const Bytes& b, std::size_t n) { return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n)); }

// Same MAC and address as kGatewayA but permission 2, to show which of two answers from one
// gateway is kept.
const Bytes kGatewayAAgainProhibiting = answer("00 01 00 0A", "00 1A 2B 3C 4D 5E", "7F 00 00 0B", "00 00 00 02");

struct PassCase {
    const char* name;
    std::deque<Bytes> datagrams;
    std::vector<std::string> listed;  // ipText of each row, in order
};
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

class BroadcastPass : public ::testing::TestWithParam<PassCase> {
protected:
    FakeClock clock;
    FakeDatagramSocket socket{clock};
    EthernetTarget target;
    DeviceSearch search{target, &socket, "127.255.255.255", clock};
};

// open() plus one pass sends request 0, so each case's datagrams are heard in the first pass.
TEST_P(BroadcastPass, ListsEachCompleteAnswerOnce) {
    socket.answersAfterSend[0] = GetParam().datagrams;
    search.open();
    search.pass();
    std::vector<std::string> listed, indexes, expectedIndexes;
    for (const auto& row : search.rows()) {
        listed.push_back(row.ipText);
        indexes.push_back(row.indexText);
        expectedIndexes.push_back(searchIndexText(static_cast<int>(indexes.size())));
    }
    EXPECT_EQ(listed, GetParam().listed);
    EXPECT_EQ(indexes, expectedIndexes);
    // Each datagram costs one receive, and the pass ends on one more that times out, so none is
    // left unread.
    EXPECT_EQ(socket.receives, static_cast<int>(GetParam().datagrams.size()) + 1) << "every datagram was read";
    // With gap 0 only the closing time-out moves the fake clock, so the pass ends exactly one
    // broadcast window after its request.
    EXPECT_EQ(clock.now - socket.sent[0].atMs, DeviceSearch::kBroadcastReceiveTimeoutMs);
    // Any listed row ends the search after this pass; with none, the timer keeps running.
    EXPECT_EQ(search.timerRunning(), GetParam().listed.empty());
}

// In SameGatewayThreeTimes, A stays first and B second although A answers again after B, so rows
// keep the order of each gateway's first arrival.
INSTANTIATE_TEST_SUITE_P(
    Cases, BroadcastPass,
    ::testing::Values(
        PassCase{"EmptyDatagramBeforeTheAnswers", {Bytes{}, kGatewayA, Bytes{}, kGatewayB}, {"127.0.0.11", "127.0.0.12"}},
        PassCase{"SixteenByteAnswerAlone", {firstBytes(kGatewayB, 16)}, {}},
        // A short answer is not completed with the bytes of the one before it.
        PassCase{"SixteenByteAnswerAfterAnother", {kGatewayA, firstBytes(kGatewayB, 16)}, {"127.0.0.11"}},
        PassCase{"SixtySevenBytesThenAnAnswer", {firstBytes(kGatewayB, 67), kGatewayA}, {"127.0.0.11"}},
        PassCase{"ForeignDatagramsAround",
                 {Bytes(68, 0xFF), withCommand("00 00 00 05"), searchRequest(), kGatewayB, Bytes(3, 0)},
                 {"127.0.0.12"}},
        PassCase{"SameGatewayThreeTimes", {kGatewayA, kGatewayB, kGatewayA, kGatewayAAgainProhibiting},
                 {"127.0.0.11", "127.0.0.12"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The later prohibiting answer from the same gateway does not replace the first, so picking the
// row still allows remote configuration.
TEST_F(Search, DuplicateAnswerKeepsTheFirstRowAndItsPermission) {
    socket.answersAfterSend[0] = {kGatewayA, kGatewayAAgainProhibiting};
    runSearch(search, clock);
    ASSERT_EQ(search.rows().size(), 1u);
    EXPECT_TRUE(search.pick(0));
    EXPECT_TRUE(target.remoteConfigAllowed);
}

// A peer that keeps sending, however often, ends neither the pass nor the
// search: each pass receives until 350 ms after its request.
struct ChattyCase {
    const char* name;
    Bytes chatter;
    int gapMs;
    std::size_t rows;
    std::size_t passes;
};
void PrintTo(const ChattyCase& c, std::ostream* os) { *os << c.name; }

class ChattyPeer : public ::testing::TestWithParam<ChattyCase> {
protected:
    FakeClock clock;
    FakeDatagramSocket socket{clock};
    EthernetTarget target;
    DeviceSearch search{target, &socket, "127.255.255.255", clock};
};

// The fake repeats chatter without end once its queue is empty, so a pass that waited for silence
// would never finish.
TEST_P(ChattyPeer, EndsEveryPassOnTime) {
    socket.chatter = Datagram{GetParam().chatter, "127.0.0.11", kGatewayPort};
    socket.arrivalGapMs = GetParam().gapMs;
    runSearch(search, clock);
    EXPECT_FALSE(search.timerRunning());
    EXPECT_EQ(search.status(), texts::SearchFinished);
    EXPECT_EQ(search.rows().size(), GetParam().rows);
    ASSERT_EQ(socket.sent.size(), GetParam().passes);
    // Each pass ended 350 ms after its request: the next request follows at once.
    for (std::size_t k = 1; k < socket.sent.size(); ++k)
        EXPECT_EQ(socket.sent[k].atMs - socket.sent[k - 1].atMs, DeviceSearch::kBroadcastReceiveTimeoutMs);
    // The loose 3500 ms bound catches passes that overrun their windows.
    EXPECT_LE(clock.now, 3500);
}

// For JunkEvery200ms the fake delivers junk at +200 ms. For the pass to end at +350 as checked,
// the next receive can be given only the remaining 150 ms; the 200 ms gap reaches that, so it
// times out. Both answer cases list one row and stop after the first pass, whatever the gap.
INSTANTIATE_TEST_SUITE_P(Cases, ChattyPeer,
                         ::testing::Values(ChattyCase{"AnswerEvery300ms", kGatewayA, 300, 1, 1},
                                           ChattyCase{"AnswerEveryMillisecond", kGatewayA, 1, 1, 1},
                                           ChattyCase{"JunkEvery200ms", Bytes(20, 0xAB), 200, 0, 5},
                                           ChattyCase{"EmptyEvery10ms", Bytes{}, 10, 0, 5},
                                           ChattyCase{"ShortAnswerEvery5ms", firstBytes(kGatewayA, 16), 5, 0, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// The event form the window drives: datagrams count only inside the window.
TEST_F(Search, EventFormTakesDatagramsOnlyWhileTheWindowIsOpen) {
    // begin() opens no receive window. The window opens only at beginPass on the first tick, which
    // is set here by hand to 300 ms.
    search.begin();
    EXPECT_FALSE(search.receiving());
    clock.now = 300;
    search.beginPass();
    ASSERT_TRUE(search.receiving());
    EXPECT_EQ(search.receiveTimeLeftMs(), DeviceSearch::kBroadcastReceiveTimeoutMs);
    // A second tick while the window is open is ignored: no second request goes out.
    search.beginPass();
    EXPECT_EQ(search.passCount(), 1) << "a tick while receiving sends nothing";
    EXPECT_EQ(socket.sent.size(), 1u);
    // A datagram taken inside the window is held, not listed yet.
    search.take(Datagram{kGatewayB, "127.0.0.12", kGatewayPort});
    clock.now = 300 + DeviceSearch::kBroadcastReceiveTimeoutMs;
    EXPECT_EQ(search.receiveTimeLeftMs(), 0);
    // At exactly 300 ms plus the window, the time left is 0 and this datagram is dropped, so the
    // window's end is exclusive.
    search.take(Datagram{kGatewayA, "127.0.0.11", kGatewayPort});
    EXPECT_TRUE(search.rows().empty()) << "listed when the window ends";
    // endReceive lists the held answer, and because a row now exists the timer stops.
    search.endReceive();
    EXPECT_FALSE(search.receiving());
    ASSERT_EQ(search.rows().size(), 1u);
    EXPECT_EQ(search.rows()[0].ipText, "127.0.0.12");
    EXPECT_FALSE(search.timerRunning());
}

// The fixed-address query hears only the address it asked, for 1000 ms in all.
struct FixedCase {
    const char* name;
    const char* typed;
    std::deque<Datagram> datagrams;
    std::optional<Datagram> chatter;
    int gapMs;
    std::vector<std::string> listed;
    bool permission;  // remoteConfigAllowed afterwards (true before)
};
void PrintTo(const FixedCase& c, std::ostream* os) { *os << c.name; }

class FixedQuery : public ::testing::TestWithParam<FixedCase> {};

// Builds a datagram from the given sender address on the gateway port.
Datagram from(const char* address, const Bytes& bytes) { return Datagram{bytes, address, kGatewayPort}; }

TEST_P(FixedQuery, TakesOnlyTheAnswerOfTheAddressAsked) {
    FakeClock clock;
    FakeDatagramSocket socket{clock};
    // The target starts in fixed mode with the typed text and remoteConfigAllowed true, so cases
    // that list nothing show the permission left untouched.
    EthernetTarget target{true, GetParam().typed, true};
    DeviceSearch search{target, &socket, "127.255.255.255", clock};
    socket.datagramsAfterSend[0] = GetParam().datagrams;
    socket.chatter = GetParam().chatter;
    socket.arrivalGapMs = GetParam().gapMs;
    search.open();
    ASSERT_EQ(socket.sent.size(), 1u);
    // The request goes to the typed text exactly as given, leading zeros included.
    EXPECT_EQ(socket.sent[0].address, GetParam().typed);
    std::vector<std::string> listed;
    for (const auto& row : search.rows()) listed.push_back(row.ipText);
    EXPECT_EQ(listed, GetParam().listed);
    EXPECT_EQ(target.remoteConfigAllowed, GetParam().permission);
    EXPECT_LE(clock.now, DeviceSearch::kFixedReceiveTimeoutMs);
    EXPECT_FALSE(search.receiving());
    // An empty list means the whole fixed time-out was spent and the status names the typed text;
    // a found answer gives SearchFinished.
    if (listed.empty()) {
        EXPECT_EQ(search.statusMessage().id, texts::NoGatewayAnsweredAt);
        EXPECT_EQ(search.statusMessage().args, std::vector<std::string>{GetParam().typed});
        EXPECT_EQ(clock.now, DeviceSearch::kFixedReceiveTimeoutMs);
    } else {
        EXPECT_EQ(search.status(), texts::SearchFinished);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FixedQuery,
    ::testing::Values(
        FixedCase{"OtherSenderAllowing", "127.0.0.5", {from("127.0.0.9", kGatewayA)}, {}, 0, {}, true},
        FixedCase{"OtherSenderThenTheAddressProhibiting", "127.0.0.5",
                  {from("127.0.0.9", kGatewayA), from("127.0.0.5", kGatewayB)}, {}, 0, {"127.0.0.12"}, false},
        FixedCase{"EmptyThenForeignThenTheAnswer", "127.0.0.5",
                  {from("127.0.0.5", {}), from("127.0.0.5", withCommand("00 00 00 05")), from("127.0.0.5", kGatewayB)},
                  {}, 0, {"127.0.0.12"}, false},
        FixedCase{"SixteenBytesThenTheAnswer", "127.0.0.5",
                  {from("127.0.0.5", firstBytes(kGatewayA, 16)), from("127.0.0.5", kGatewayB)}, {}, 0, {"127.0.0.12"},
                  false},
        FixedCase{"TypedWithLeadingZeros", "127.000.0.005", {from("127.0.0.5", kGatewayB)}, {}, 0, {"127.0.0.12"},
                  false},
        FixedCase{"OtherSenderChattering", "127.0.0.5", {}, from("127.0.0.9", kGatewayB), 100, {}, true},
        FixedCase{"TheAddressSendingJunkEvery300ms", "127.0.0.5", {}, from("127.0.0.5", Bytes(3, 0)), 300, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvex::net

namespace korvex::net {
namespace {

// accepted, useSearch and typed are the inputs to applyEthernetConfig; fixed and address are the
// expected useFixedAddress and targetAddress.
struct ConfigCase {
    const char* name;
    bool accepted;
    bool useSearch;
    const char* typed;
    bool fixed;
    const char* address;
};
void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }
class EthernetConfig : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(EthernetConfig, SetsTheSearchModeAndAddress) {
    // Starts in fixed mode at another address, so each case shows what the call overwrites.
    EthernetTarget target{true, "127.0.0.9", false};
    applyEthernetConfig(target, GetParam().accepted, GetParam().useSearch, GetParam().typed);
    EXPECT_EQ(target.useFixedAddress, GetParam().fixed);
    EXPECT_EQ(target.targetAddress, GetParam().address);
    // The permission starts false, so this shows only that no case grants it.
    EXPECT_FALSE(target.remoteConfigAllowed) << "the permission belongs to the search";
}

INSTANTIATE_TEST_SUITE_P(Cases, EthernetConfig,
                         ::testing::Values(ConfigCase{"SearchTicked", true, true, "127.0.0.5", false, ""},
                                           ConfigCase{"TypedAddress", true, false, "127.0.0.5", true, "127.0.0.5"},
                                           ConfigCase{"UntouchedField", true, false, "0.0.0.0", false, "0.0.0.0"},
                                           ConfigCase{"EmptyField", true, false, "", false, "0.0.0.0"},
                                           ConfigCase{"NotAnAddress", true, false, "127.0.0", false, "0.0.0.0"},
                                           ConfigCase{"Cancelled", false, false, "127.0.0.5", false, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvex::net
