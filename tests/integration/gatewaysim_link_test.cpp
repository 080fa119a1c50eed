// SerialByteLink against the korvex-gatewaysim program over the
// pseudo-terminal the program creates: the real port code, the real
// simulator, paced at 19200 baud.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "gatewaysim_process.h"
#include "hex_bytes.h"
#include "io/serial_byte_link.h"

namespace korvex::io {
namespace {

using korvex::testing::GatewaySimProcess;
using korvex::testing::hexBytes;
using korvex::testing::hexText;
using Bytes = std::vector<std::uint8_t>;

// Generous bounds: the tests only must not hang, they never measure time.
constexpr int kPatientMs = 5000;

// One request and its whole answer (its length from its second byte).
Bytes askGateway(SerialByteLink& link, const Bytes& request) {
    link.purge();
    EXPECT_TRUE(link.send(request));
    if (link.waitForBytes(2, kPatientMs) < 2) return {};
    Bytes head(2);
    link.read(head);
    Bytes rest(head[1] + 1u);
    link.waitForBytes(rest.size(), kPatientMs);
    rest.resize(link.read(rest));
    head.insert(head.end(), rest.begin(), rest.end());
    return head;
}

TEST(GatewaySimulatorLink, DownloadedCommandsReadBackScrambled) {
    GatewaySimProcess sim(KORVEX_GATEWAYSIM, {"--device-type", "4", "--firmware", "6.0", "--baud", "19200"});
    ASSERT_FALSE(sim.firstLine().empty());
    std::string error;
    auto link = SerialByteLink::open(sim.firstLine(), {}, &error, nullptr);
    ASSERT_TRUE(link) << error;

    EXPECT_EQ(hexText(askGateway(*link, hexBytes("01 00 01"))), "01 08 04 06 00 00 00 F4 00 00 07");
    EXPECT_EQ(hexText(askGateway(*link, hexBytes("0F 01 A4 B4"))), "0F 02 00 00 11");
    EXPECT_EQ(hexText(askGateway(*link, hexBytes("14 03 00 F0 0F 16"))), "14 00 14");
    EXPECT_EQ(hexText(askGateway(*link, hexBytes("10 0D 00 00 A4 A6 00 00 00 AF E5 00 00 00 B5 B0"))),
              "10 00 10");
    EXPECT_EQ(hexText(askGateway(*link, hexBytes("15 01 00 16"))), "15 03 00 A4 00 BC");
    EXPECT_EQ(hexText(askGateway(*link, hexBytes("16 02 00 00 18"))),
              "16 0D 00 00 A4 A6 00 00 00 AF E5 00 00 00 B5 B6");
    EXPECT_EQ(sim.stop(), 0);
}

TEST(GatewaySimulatorLink, KeepsTheConfigurationAcrossClientsAndStartsFromFrames) {
    const std::string frames = ::testing::TempDir() + "gatewaysim_frames.txt";
    std::ofstream(frames) << "30 03 20 10 01 64\n32 01 03 36\n";
    GatewaySimProcess sim(KORVEX_GATEWAYSIM, {"--firmware", "5.2", "--frames", frames});
    ASSERT_FALSE(sim.firstLine().empty());
    {
        auto link = SerialByteLink::open(sim.firstLine(), {}, nullptr, nullptr);
        ASSERT_TRUE(link);
        EXPECT_EQ(hexText(askGateway(*link, hexBytes("31 00 31"))), "31 03 20 10 01 65");
        EXPECT_EQ(hexText(askGateway(*link, hexBytes("33 00 33"))), "33 01 03 37");
        EXPECT_EQ(hexText(askGateway(*link, hexBytes("32 01 05 38"))), "32 00 32");
    }
    // A second client (the upload after a download) finds what the first wrote.
    auto link = SerialByteLink::open(sim.firstLine(), {}, nullptr, nullptr);
    ASSERT_TRUE(link);
    EXPECT_EQ(hexText(askGateway(*link, hexBytes("33 00 33"))), "33 01 05 39");
    EXPECT_EQ(sim.stop(), 0);
}

TEST(GatewaySimulatorLink, SilentAndLateFaultsAndAnEndingSimulator) {
    GatewaySimProcess sim(KORVEX_GATEWAYSIM, {"--firmware", "5.2", "--fault", "15=silent", "--fault", "33=late:150"});
    auto link = SerialByteLink::open(sim.firstLine(), {}, nullptr, nullptr);
    ASSERT_TRUE(link);
    link->send(hexBytes("15 01 00 16"));
    EXPECT_EQ(link->waitForBytes(1, 300), 0u);
    EXPECT_EQ(hexText(askGateway(*link, hexBytes("33 00 33"))), "33 01 00 34");
    // The simulator goes away like an unplugged adapter: the link notices.
    EXPECT_EQ(sim.stop(), 0);
    link->waitForBytes(1, kPatientMs);
    EXPECT_FALSE(link->isOpen());
    EXPECT_FALSE(link->send(hexBytes("01 00 01")));
}

}  // namespace
}  // namespace korvex::io
