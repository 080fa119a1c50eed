// The simulator's network side: its search answer as the program decodes it,
// a write kept and read back, requests in any pieces, and what it refuses.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "hex_bytes.h"
#include "net/config_block.h"
#include "net/search_answer.h"
#include "net_engine.h"
#include "simulator_options.h"

namespace korvex::gatewaysim {
namespace {

using korvex::testing::hexBytes;

NetDeviceOptions device() {
    NetDeviceOptions o;
    o.address = {127, 0, 0, 21};
    o.mac = {0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0xF5};
    o.firmwareMajor = 1;
    o.firmwareMinor = 10;
    o.remoteConfigAllowed = false;
    return o;
}

// Round trip through the program's own decoder. The engine's answer to a well-formed search
// request must be 68 bytes and decode back to the device() fields, so a change to the answer
// layout breaks this check.
TEST(NetEngineSearch, AnswerDecodesToItsOptions) {
    NetGatewayEngine engine(device());
    const auto answer = engine.answerSearch(net::searchRequest());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->size(), 68u);
    // The same minimum size for a broadcast answer is used when judging each datagram in the fault
    // cases below.
    const auto found = net::decodeSearchAnswer(*answer, net::kBroadcastAnswerMinimum);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->ipText, "127.0.0.21");
    EXPECT_EQ(found->macText, "a0-b1-c2-d3-e4-f5");
    EXPECT_EQ(found->firmwareText, "1.10");
    EXPECT_FALSE(found->remoteConfigAllowed);
}

// answerSearch gives an empty optional for anything that is not the search request: a datagram of
// the same length with other content, a truncated one, and an empty one.
TEST(NetEngineSearch, OtherDatagramsGetNoAnswer) {
    NetGatewayEngine engine(device());
    EXPECT_FALSE(engine.answerSearch(hexBytes("00 00 00 05 00 00 00 00")));
    EXPECT_FALSE(engine.answerSearch(hexBytes("00 00 00")));
    EXPECT_FALSE(engine.answerSearch({}));
}

// What each search fault sends back for one request, as the program's decoder
// sees it: the sizes in order, and which datagrams decode as a broadcast answer.
struct SearchFaultCase {
    const char* name;
    SearchFault fault;
    std::vector<std::size_t> sizes;
    // Holds one entry per sent datagram, in the same order as sizes: true where that datagram
    // decodes as a broadcast answer.
    std::vector<bool> answers;
    // Whether the engine reports itself chatty; only then is chatter() compared with the sent
    // datagrams.
    bool chatty;
};
// Makes gtest print a failing case by its name rather than by the raw bytes of the struct.
void PrintTo(const SearchFaultCase& c, std::ostream* os) { *os << c.name; }
class NetEngineSearchFault : public ::testing::TestWithParam<SearchFaultCase> {};

// searchDatagrams returns every datagram sent for one request, in order, so each fault can be
// checked datagram by datagram.
TEST_P(NetEngineSearchFault, SendsItsDatagrams) {
    NetDeviceOptions o = device();
    o.searchFault = GetParam().fault;
    NetGatewayEngine engine(o);
    const auto sent = engine.searchDatagrams(net::searchRequest());
    std::vector<std::size_t> sizes;
    std::vector<bool> answers;
    for (const auto& d : sent) {
        sizes.push_back(d.size());
        answers.push_back(net::decodeSearchAnswer(d, net::kBroadcastAnswerMinimum).has_value());
    }
    EXPECT_EQ(sizes, GetParam().sizes);
    EXPECT_EQ(answers, GetParam().answers);
    EXPECT_EQ(engine.chatty(), GetParam().chatty);
    if (engine.chatty()) {
        EXPECT_EQ(engine.chatter(), sent);
    }
    // Whatever the fault, a datagram that is not a search request gets no datagrams back.
    EXPECT_TRUE(engine.searchDatagrams(hexBytes("00 00 00 05 00 00 00 00")).empty());
}

// None sends the single 68-byte answer. Chatty sends that answer and then a second 68-byte
// datagram that does not decode. Short sends 16 bytes that do not decode. Empty sends a
// zero-length datagram before the good answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, NetEngineSearchFault,
    ::testing::Values(SearchFaultCase{"None", SearchFault::None, {68}, {true}, false},
                      SearchFaultCase{"Chatty", SearchFault::Chatty, {68, 68}, {true, false}, true},
                      SearchFaultCase{"Short", SearchFault::Short, {16}, {false}, false},
                      SearchFaultCase{"Empty", SearchFault::Empty, {0, 68}, {false, true}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --search-fault takes the lowercase fault names. Without it the fault stays None. An unknown name
// or a missing value fails the parse.
TEST(NetOptions, SearchFaults) {
    std::string error;
    for (auto [text, fault] : {std::pair{"chatty", SearchFault::Chatty}, std::pair{"short", SearchFault::Short},
                               std::pair{"empty", SearchFault::Empty}}) {
        const auto o = parseSimulatorOptions({"--net", "127.0.0.21", "--search-fault", text}, &error);
        ASSERT_TRUE(o) << error;
        EXPECT_EQ(o->net.searchFault, fault) << text;
    }
    EXPECT_EQ(parseSimulatorOptions({"--net", "127.0.0.21"}, &error)->net.searchFault, SearchFault::None);
    EXPECT_FALSE(parseSimulatorOptions({"--search-fault", "loud"}, &error));
    EXPECT_FALSE(parseSimulatorOptions({"--search-fault"}, &error));
}

// A project's write block, sent in pieces of `piece` bytes.
net::Bytes feed(NetGatewayEngine& engine, NetGatewayEngine::Connection& c, const net::Bytes& bytes, std::size_t piece) {
    net::Bytes out;
    for (std::size_t i = 0; i < bytes.size(); i += piece) {
        // The last piece may be shorter: with 10 bytes and a piece of 7, the pieces cover bytes 0
        // to 7 and 7 to 10.
        const auto end = std::min(bytes.size(), i + piece);
        // Each answer the engine emits is appended as it comes, so the result is every answer in
        // order, wherever the pieces split the requests.
        const auto got = engine.receive(c, std::span<const std::uint8_t>(bytes.data() + i, end - i));
        out.insert(out.end(), got.begin(), got.end());
    }
    return out;
}

// The write block and a read request are sent back to back in one stream. Whether split into
// single bytes, 7-byte pieces or large chunks, the stream must yield one write answer followed by
// one read block.
TEST(NetEngineTransfer, WrittenBlockIsReadBackInAnyPieces) {
    auto project = std::make_unique<Project>();
    resetToDefaults(*project, 4);
    addDefaultNode(*project);
    // The two changed fields give the read-back something to find: slave address 9 comes back as
    // node name "Node-9", and the scan rate comes back as "42".
    project->subnet(0).commands[1].slaveAddress = "9";
    project->subnet(1).scanRate = "42";
    const net::Bytes block = net::composeWriteBlock(*project);
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
        // A fresh engine and connection for each piece size, so nothing written in one run is seen
        // in the next.
        NetGatewayEngine engine(device());
        NetGatewayEngine::Connection c;
        net::Bytes requests = block;
        const auto read = net::readConfigRequest();
        requests.insert(requests.end(), read.begin(), read.end());
        const net::Bytes answers = feed(engine, c, requests, piece);
        // Checked before the content: an exchange that loses a frame or answers twice fails here
        // first.
        ASSERT_EQ(answers.size(), net::kWriteAnswerSize + net::kReadBlockSize) << "piece " << piece;
        EXPECT_TRUE(net::writeAnswerAccepted(answers));
        EXPECT_EQ(engine.writtenBlock(), block);
        auto back = std::make_unique<Project>();
        // The target is reset with a different argument than the source, so the values checked
        // below must come from the decoded block.
        resetToDefaults(*back, 3);
        // decodeReadBlock is expected to return something false when decoding succeeds; the read
        // block begins right after the write answer.
        ASSERT_FALSE(net::decodeReadBlock(std::span(answers).subspan(net::kWriteAnswerSize), *back));
        EXPECT_EQ(back->subnet(0).nodeCount, 2);
        EXPECT_EQ(back->subnet(0).nodes[1].name, "Node-9");
        EXPECT_EQ(back->subnet(1).scanRate, "42");
        // A complete, good exchange leaves the connection open.
        EXPECT_FALSE(c.closeNow);
    }
}

// A restart frame gets no answer bytes at all; it only raises the restarts() count.
TEST(NetEngineTransfer, RestartIsCountedWithoutAnswer) {
    NetGatewayEngine engine(device());
    NetGatewayEngine::Connection c;
    EXPECT_TRUE(engine.receive(c, net::restartFrame()).empty());
    EXPECT_EQ(engine.restarts(), 1);
}

// A writeAnswerCode of 7 makes the engine refuse the write. The answer keeps its full 16 bytes,
// but writeAnswerAccepted reads it as refused.
TEST(NetEngineTransfer, RefusingWriteAnswerCarriesItsCode) {
    NetDeviceOptions o = device();
    o.writeAnswerCode = 7;
    NetGatewayEngine engine(o);
    NetGatewayEngine::Connection c;
    auto project = std::make_unique<Project>();
    resetToDefaults(*project, 4);
    const auto answer = engine.receive(c, net::composeWriteBlock(*project));
    ASSERT_EQ(answer.size(), 16u);
    EXPECT_FALSE(net::writeAnswerAccepted(answer));
}

// With writeAnswerBytes at 4, only the first 4 bytes of the write answer are sent and the
// connection is marked to close. The block is still stored and the write is still counted.
TEST(NetEngineTransfer, CutOffWriteAnswerKeepsTheBlockAndDropsTheConnection) {
    NetDeviceOptions o = device();
    o.writeAnswerBytes = 4;
    NetGatewayEngine engine(o);
    NetGatewayEngine::Connection c;
    auto project = std::make_unique<Project>();
    resetToDefaults(*project, 4);
    project->subnet(1).scanRate = "42";
    const net::Bytes block = net::composeWriteBlock(*project);
    EXPECT_EQ(engine.receive(c, block), hexBytes("00 00 00 06"));
    EXPECT_TRUE(c.closeNow);
    EXPECT_EQ(engine.writes(), 1);
    EXPECT_EQ(engine.writtenBlock(), block);
    // Once closeNow is set, further input on that connection is ignored: the restart frame gets no
    // answer and is not counted.
    EXPECT_TRUE(engine.receive(c, net::restartFrame()).empty()) << "nothing more on a dropped connection";
    EXPECT_EQ(engine.restarts(), 0);
}

// With keepsWrites false, the write is answered as accepted and counted, but writtenBlock() keeps
// the block it had before the write.
TEST(NetEngineTransfer, GatewayThatForgetsWritesAcceptsAndKeepsItsBlock) {
    NetDeviceOptions o = device();
    o.keepsWrites = false;
    NetGatewayEngine engine(o);
    // Read before the write, so the check does not depend on what the engine's first block is.
    const net::Bytes before = engine.writtenBlock();
    NetGatewayEngine::Connection c;
    auto project = std::make_unique<Project>();
    resetToDefaults(*project, 4);
    project->subnet(1).scanRate = "42";
    EXPECT_TRUE(net::writeAnswerAccepted(engine.receive(c, net::composeWriteBlock(*project))));
    EXPECT_EQ(engine.writes(), 1);
    EXPECT_EQ(engine.writtenBlock(), before);
}

// Closing applies to one Connection, so each request gets its own. The second request differs from
// the first only in its trailing bytes, and it must also end with no answer and a close.
TEST(NetEngineTransfer, UnknownOrHugeRequestClosesTheConnection) {
    NetGatewayEngine engine(device());
    NetGatewayEngine::Connection unknown;
    EXPECT_TRUE(engine.receive(unknown, hexBytes("00 00 00 63 00 00 00 00")).empty());
    EXPECT_TRUE(unknown.closeNow);
    NetGatewayEngine::Connection huge;
    EXPECT_TRUE(engine.receive(huge, hexBytes("00 00 00 05 7F FF FF FF")).empty());
    EXPECT_TRUE(huge.closeNow);
}

// netAddress keeps the text, while net.address holds the four parsed bytes. The MAC is accepted
// with colons, and "prohibit" turns remote configuration off.
TEST(NetOptions, LoopbackOnlyAndTheDeviceFields) {
    std::string error;
    const auto o = parseSimulatorOptions({"--net", "127.0.0.21", "--mac", "a0:b1:c2:d3:e4:f5", "--firmware", "1.10",
                                          "--remote-config", "prohibit", "--write-answer", "7", "--forget-writes"},
                                         &error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->netAddress, "127.0.0.21");
    EXPECT_EQ(o->net.address, (std::array<std::uint8_t, 4>{127, 0, 0, 21}));
    EXPECT_EQ(o->net.mac[5], 0xF5);
    EXPECT_EQ(o->net.firmwareMinor, 10);
    EXPECT_FALSE(o->net.remoteConfigAllowed);
    EXPECT_EQ(o->net.writeAnswerCode, 7u);
    EXPECT_FALSE(o->net.keepsWrites);
    // Without the flags, writes are kept and writeAnswerBytes is empty.
    EXPECT_TRUE(parseSimulatorOptions({"--net", "127.0.0.21"}, &error)->net.keepsWrites);
    EXPECT_FALSE(parseSimulatorOptions({"--net", "127.0.0.21"}, &error)->net.writeAnswerBytes);
    // Cut sizes 0 to 15 are accepted. 16, the full size of a write answer, is refused, as are a
    // negative value, a word and empty text.
    for (const char* bytes : {"0", "4", "15"}) {
        const auto cut = parseSimulatorOptions({"--net", "127.0.0.21", "--write-answer-bytes", bytes}, &error);
        ASSERT_TRUE(cut) << error;
        EXPECT_EQ(cut->net.writeAnswerBytes, std::optional<std::size_t>(std::stoul(bytes)));
    }
    for (const char* bad : {"16", "-1", "four", ""})
        EXPECT_FALSE(parseSimulatorOptions({"--write-answer-bytes", bad}, &error)) << bad;
    // A non-loopback address, the broadcast address, three octets, an octet above 255 and a host
    // name are all refused.
    for (const char* bad : {"10.0.0.1", "255.255.255.255", "127.0.0", "127.0.0.256", "localhost"})
        EXPECT_FALSE(parseSimulatorOptions({"--net", bad}, &error)) << bad;
    EXPECT_FALSE(parseSimulatorOptions({"--mac", "00-11-22"}, &error));
    EXPECT_FALSE(parseSimulatorOptions({"--remote-config", "maybe"}, &error));
}

}  // namespace
}  // namespace korvex::gatewaysim
