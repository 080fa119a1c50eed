// The Ethernet link's Qt sockets on loopback: datagrams with their size limit and
// their sender,
// the port-taken refusal, a TCP exchange collected across writes, and bounded
// waits when nothing comes.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <thread>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <vector>

#include "io/net_sockets.h"

namespace korvex::io {
namespace {

TEST(UdpDatagramSocket, SendsAndReceivesOnLoopbackAndCutsLongDatagrams) {
    QUdpSocket peer;
    ASSERT_TRUE(peer.bind(QHostAddress::LocalHost, 0));
    std::string error;
    // Port 0 lets the system choose. The peer learns that port from the sender of the datagram it
    // reads below.
    auto socket = UdpDatagramSocket::open(&error, 0);
    ASSERT_TRUE(socket) << error;

    ASSERT_TRUE(socket->sendTo(net::Bytes{0, 0, 0, 3, 0, 0, 0, 0}, "127.0.0.1", peer.localPort()));
    ASSERT_TRUE(peer.waitForReadyRead(2000));
    QHostAddress from;
    quint16 fromPort = 0;
    QByteArray got(64, '\0');
    // readDatagram returns the datagram's length, so the resize leaves exactly the 8 bytes sent.
    got.resize(peer.readDatagram(got.data(), got.size(), &from, &fromPort));
    EXPECT_EQ(got, QByteArray("\0\0\0\3\0\0\0\0", 8));

    // 100 bytes go to the socket's own port. receive(68, ...) returns them cut to 68, and nothing
    // of the rest arrives afterwards.
    peer.writeDatagram(QByteArray(100, 'x'), QHostAddress::LocalHost, fromPort);
    const auto answer = socket->receive(68, 2000);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->size(), 68u);
    EXPECT_FALSE(socket->receive(68, 50)) << "nothing more came";
}

TEST(UdpDatagramSocket, ReceiveFromNamesTheSenderInDottedForm) {
    QUdpSocket peer;
    // The peer binds to a second loopback address, so the sender address reported back can be told
    // apart from 127.0.0.1.
    ASSERT_TRUE(peer.bind(QHostAddress("127.0.0.2"), 0));
    auto socket = UdpDatagramSocket::open(nullptr, 0);
    ASSERT_TRUE(socket);
    ASSERT_TRUE(socket->sendTo(net::Bytes{1}, "127.0.0.2", peer.localPort()));
    ASSERT_TRUE(peer.waitForReadyRead(2000));
    QHostAddress from;
    quint16 socketPort = 0;
    QByteArray got(8, '\0');
    peer.readDatagram(got.data(), got.size(), &from, &socketPort);

    peer.writeDatagram(QByteArray("ab", 2), QHostAddress::LocalHost, socketPort);
    // receiveFrom returns the bytes with the sender's dotted address and port. The 2-byte datagram
    // comes back whole under the 300-byte limit.
    const auto datagram = socket->receiveFrom(300, 2000);
    ASSERT_TRUE(datagram);
    EXPECT_EQ(datagram->bytes, (net::Bytes{'a', 'b'}));
    EXPECT_EQ(datagram->address, "127.0.0.2");
    EXPECT_EQ(datagram->port, peer.localPort());
}

// The window's way of receiving: told by the event loop that datagrams wait,
// it reads them without ever waiting (a zero-length datagram included).
TEST(UdpDatagramSocket, EventLoopTellsWhenDatagramsWaitAndZeroTimeoutNeverWaits) {
    QUdpSocket peer;
    ASSERT_TRUE(peer.bind(QHostAddress::LocalHost, 0));
    auto socket = UdpDatagramSocket::open(nullptr, 0);
    ASSERT_TRUE(socket);
    // Counts the calls of the callback that onDatagramsWaiting registers.
    int told = 0;
    socket->onDatagramsWaiting([&told] { ++told; });
    // With a zero timeout and nothing waiting, receiveFrom returns at once with nothing.
    EXPECT_FALSE(socket->receiveFrom(68, 0));
    EXPECT_FALSE(socket->hasDatagramWaiting());

    ASSERT_TRUE(socket->sendTo(net::Bytes{1}, "127.0.0.1", peer.localPort()));
    ASSERT_TRUE(peer.waitForReadyRead(2000));
    quint16 socketPort = 0;
    QByteArray got(8, '\0');
    peer.readDatagram(got.data(), got.size(), nullptr, &socketPort);
    // The zero-length datagram is sent first and must come back as empty bytes, not as nothing, so
    // the read order is {} and then "ab".
    peer.writeDatagram(QByteArray(), QHostAddress::LocalHost, socketPort);
    peer.writeDatagram(QByteArray("ab", 2), QHostAddress::LocalHost, socketPort);
    // One deadline bounds both loops, so a callback that never fires fails the test instead of
    // hanging it.
    QDeadlineTimer deadline(2000);
    while (told == 0 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_GT(told, 0);
    std::vector<net::Bytes> read;
    while (read.size() < 2 && !deadline.hasExpired()) {
        // A zero timeout never blocks; when nothing is ready yet, the loop gives the event loop a
        // turn.
        if (auto d = socket->receiveFrom(68, 0)) read.push_back(d->bytes);
        else QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(read, (std::vector<net::Bytes>{{}, {'a', 'b'}}));
    EXPECT_FALSE(socket->receiveFrom(68, 0));
}

TEST(UdpDatagramSocket, PortHeldByAnotherProgramIsRefused) {
    QUdpSocket holder;
    // DontShareAddress keeps the port exclusive, so open on the same port must fail and give a
    // reason.
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress));
    std::string error;
    EXPECT_FALSE(UdpDatagramSocket::open(&error, holder.localPort()));
    EXPECT_FALSE(error.empty());
}

TEST(UdpDatagramSocket, RefusesTextThatIsNoIpv4Address) {
    auto socket = UdpDatagramSocket::open(nullptr, 0);
    ASSERT_TRUE(socket);
    // sendTo accepts only dotted IPv4 text; free text and the IPv6 loopback both return false.
    EXPECT_FALSE(socket->sendTo(net::Bytes{1}, "not an address", 18801));
    EXPECT_FALSE(socket->sendTo(net::Bytes{1}, "::1", 18801));
}

TEST(TcpStreamSocket, CollectsAnAnswerSentInPieces) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    TcpStreamSocket socket;
    ASSERT_TRUE(socket.connectTo("127.0.0.1", server.serverPort(), 2000));
    ASSERT_TRUE(server.waitForNewConnection(2000));
    QTcpSocket* peer = server.nextPendingConnection();
    ASSERT_TRUE(socket.send(net::Bytes{0, 0, 0, 5, 0, 0, 0, 0}, 1000));
    ASSERT_TRUE(peer->waitForReadyRead(2000));
    EXPECT_EQ(peer->readAll().size(), 8);
    // The answer arrives as 600 and then 672 bytes, each write waited for. receive(1272) must join
    // them, and the last byte 'b' shows the second write comes in order.
    peer->write(QByteArray(600, 'a'));
    peer->waitForBytesWritten(1000);
    peer->write(QByteArray(672, 'b'));
    peer->waitForBytesWritten(1000);
    const auto block = socket.receive(1272, 2000);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->size(), 1272u);
    EXPECT_EQ(block->back(), 'b');
    // Nothing more: the wait ends at its time-out with nothing.
    EXPECT_FALSE(socket.receive(16, 50));
    // After close, isOpen is false and send fails.
    socket.close();
    EXPECT_FALSE(socket.isOpen());
    EXPECT_FALSE(socket.send(net::Bytes{1}, 100));
}

// How a receive that got less than it wanted ended: the peer still there and
// silent, or the peer gone after part of its answer.
struct ReceiveEndCase {
    const char* name;
    int sent;         // bytes the peer writes
    bool peerCloses;  // and then closes
    // How receiveSome stopped.
    net::ReceiveEnd end;
};
void PrintTo(const ReceiveEndCase& c, std::ostream* os) { *os << c.name; }
class TcpReceiveEnd : public ::testing::TestWithParam<ReceiveEndCase> {};

TEST_P(TcpReceiveEnd, TellsAClosedConnectionFromAnExpiredWait) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    TcpStreamSocket socket;
    ASSERT_TRUE(socket.connectTo("127.0.0.1", server.serverPort(), 2000));
    ASSERT_TRUE(server.waitForNewConnection(2000));
    QTcpSocket* peer = server.nextPendingConnection();
    if (GetParam().sent > 0) {
        peer->write(QByteArray(GetParam().sent, '\x06'));
        peer->waitForBytesWritten(1000);
    }
    if (GetParam().peerCloses) {
        peer->disconnectFromHost();
        // disconnectFromHost may finish at once, so the wait runs only while the peer is still
        // connected.
        if (peer->state() != QAbstractSocket::UnconnectedState) peer->waitForDisconnected(1000);
    }
    // Complete when all 16 bytes came, even if the peer then closed; Closed when the peer closed
    // first; TimedOut when it stayed open and silent. The bytes returned always equal what the
    // peer wrote.
    const net::Received got = socket.receiveSome(16, 300);
    EXPECT_EQ(got.bytes.size(), static_cast<std::size_t>(GetParam().sent));
    EXPECT_EQ(got.end, GetParam().end);
}

INSTANTIATE_TEST_SUITE_P(Cases, TcpReceiveEnd,
                         ::testing::Values(ReceiveEndCase{"WholeAnswer", 16, false, net::ReceiveEnd::Complete},
                                           ReceiveEndCase{"WholeAnswerThenClosed", 16, true, net::ReceiveEnd::Complete},
                                           ReceiveEndCase{"PartThenSilent", 4, false, net::ReceiveEnd::TimedOut},
                                           ReceiveEndCase{"PartThenClosed", 4, true, net::ReceiveEnd::Closed},
                                           ReceiveEndCase{"Silent", 0, false, net::ReceiveEnd::TimedOut},
                                           ReceiveEndCase{"ClosedAtOnce", 0, true, net::ReceiveEnd::Closed}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TcpStreamSocket, SendAfterThePeerClosedFails) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    TcpStreamSocket socket;
    ASSERT_TRUE(socket.connectTo("127.0.0.1", server.serverPort(), 2000));
    ASSERT_TRUE(server.waitForNewConnection(2000));
    QTcpSocket* peer = server.nextPendingConnection();
    ASSERT_TRUE(socket.send(net::Bytes{0, 0, 0, 10}, 1000)) << "the peer is still there";
    // The first send succeeds while the peer is there. After the peer closes, send fails and the
    // socket reports itself not open.
    peer->disconnectFromHost();
    if (peer->state() != QAbstractSocket::UnconnectedState) peer->waitForDisconnected(1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the close reaches us
    EXPECT_FALSE(socket.send(net::Bytes{0, 0, 0, 10}, 1000));
    EXPECT_FALSE(socket.isOpen());
}

TEST(TcpStreamSocket, ConnectToAClosedPortFails) {
    quint16 port = 0;
    {
        // The server closes at the end of this block, leaving a port that nothing listens on. The
        // connect must fail within 1000 ms and leave the socket closed.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    TcpStreamSocket socket;
    EXPECT_FALSE(socket.connectTo("127.0.0.1", port, 1000));
    EXPECT_FALSE(socket.isOpen());
}

TEST(SearchBroadcast, TakesTheEnvironmentOverride) {
    qputenv("KORVEX_SEARCH_BROADCAST", "127.255.255.255");
    EXPECT_EQ(searchBroadcastAddress(), "127.255.255.255");
    qunsetenv("KORVEX_SEARCH_BROADCAST");
    EXPECT_EQ(searchBroadcastAddress(), "255.255.255.255");
}

}  // namespace
}  // namespace korvex::io
