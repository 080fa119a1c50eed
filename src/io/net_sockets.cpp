/*
 * Implements the link's datagram, stream and clock interfaces with Qt's blocking socket calls.
 * Each wait is bounded by one QDeadlineTimer built from the caller's timeout, so repeated waits in
 * a loop share a single budget. The UDP socket is bound once in open, which returns nullptr with
 * the error text when binding fails. The TCP side keeps at most one QTcpSocket: connectTo replaces
 * it and close drops it. Receives report whether they completed, timed out or saw the peer close
 * instead of failing outright.
 */
#include "io/net_sockets.h"

#include <chrono>
#include <thread>

#include <QDeadlineTimer>
#include <QHostAddress>

#include "net/device_search.h"

namespace korvex::io {

std::unique_ptr<UdpDatagramSocket> UdpDatagramSocket::open(std::string* error, std::uint16_t localPort) {
    std::unique_ptr<UdpDatagramSocket> s(new UdpDatagramSocket);
    // When the bind fails, s is freed on return and only the error text is kept.
    if (!s->socket_.bind(QHostAddress::AnyIPv4, localPort, QAbstractSocket::ShareAddress)) {
        if (error) *error = s->socket_.errorString().toStdString();
        return nullptr;
    }
    return s;
}

bool UdpDatagramSocket::sendTo(std::span<const std::uint8_t> bytes, const std::string& address, std::uint16_t port) {
    const QHostAddress to(QString::fromStdString(address));
    // Only IPv4 literals are accepted; a host name or an IPv6 address gives a null or non-IPv4
    // address and false without sending.
    if (to.isNull() || to.protocol() != QAbstractSocket::IPv4Protocol) return false;
    const auto sent = socket_.writeDatagram(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<qint64>(bytes.size()), to, port);
    // A datagram counts only when sent whole, so a short count or -1 on error is a failure.
    return sent == static_cast<qint64>(bytes.size());
}

std::optional<net::Datagram> UdpDatagramSocket::receiveFrom(std::size_t maxSize, int timeoutMs) {
    // With timeoutMs 0 the deadline has already expired, so the loop returns nullopt unless a
    // datagram is already waiting.
    QDeadlineTimer deadline(timeoutMs);
    while (!socket_.hasPendingDatagrams()) {
        // A datagram may arrive while the wait fails, so the pending check decides between giving
        // up and reading; otherwise the loop waits again with the time left.
        if (deadline.hasExpired() || !socket_.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            if (!socket_.hasPendingDatagrams()) return std::nullopt;
    }
    const qint64 size = socket_.pendingDatagramSize();
    // The buffer takes the whole pending datagram because a shorter read would discard the rest; a
    // negative size gives an empty buffer.
    QByteArray data(static_cast<qsizetype>(size < 0 ? 0 : size), '\0');
    QHostAddress from;
    quint16 fromPort = 0;
    const qint64 got = socket_.readDatagram(data.data(), data.size(), &from, &fromPort);
    if (got < 0) return std::nullopt;
    net::Datagram out;
    // Only the first maxSize bytes are kept: a 600-byte datagram with maxSize 512 yields 512
    // bytes, and the last 88 are dropped.
    out.bytes.assign(data.begin(), data.begin() + std::min<qint64>(got, static_cast<qint64>(maxSize)));
    // An IPv4 sender may be reported in its IPv6-mapped form; the dotted form is
    // what callers compare with.
    bool isV4 = false;
    const quint32 v4 = from.toIPv4Address(&isV4);
    out.address = isV4 ? QHostAddress(v4).toString().toStdString() : from.toString().toStdString();
    out.port = fromPort;
    return out;
}

void UdpDatagramSocket::onDatagramsWaiting(std::function<void()> handler) {
    // The socket is the context object, so the handler runs in the socket's thread and is
    // disconnected when the socket is destroyed.
    QObject::connect(&socket_, &QUdpSocket::readyRead, &socket_, std::move(handler));
}

bool UdpDatagramSocket::hasDatagramWaiting() { return socket_.hasPendingDatagrams(); }

bool TcpStreamSocket::connectTo(const std::string& address, std::uint16_t port, int timeoutMs) {
    // Closing first means a failed connect leaves no socket behind, and isOpen then reports false.
    close();
    const QHostAddress to(QString::fromStdString(address));
    if (to.isNull() || to.protocol() != QAbstractSocket::IPv4Protocol) return false;
    socket_ = std::make_unique<QTcpSocket>();
    socket_->connectToHost(to, port);
    if (socket_->waitForConnected(timeoutMs)) return true;
    // A connect that timed out is aborted rather than closed gracefully before the socket is
    // freed.
    socket_->abort();
    socket_.reset();
    return false;
}

bool TcpStreamSocket::send(std::span<const std::uint8_t> bytes, int timeoutMs) {
    if (!isOpen()) return false;
    // A peer that closed since the last call is noticed before anything is
    // written to it (the state only follows the peer while the socket waits).
    socket_->waitForReadyRead(0);
    if (!isOpen()) return false;
    if (socket_->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
        static_cast<qint64>(bytes.size()))
        return false;
    // write only queues the data; the loop waits until Qt's buffer drains, and a failed wait still
    // counts as success if the buffer emptied meanwhile.
    QDeadlineTimer deadline(timeoutMs);
    while (socket_->bytesToWrite() > 0) {
        if (deadline.hasExpired() || !socket_->waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            return socket_->bytesToWrite() == 0;
    }
    return true;
}

net::Received TcpStreamSocket::receiveSome(std::size_t wanted, int timeoutMs) {
    net::Received out;
    if (!socket_) {
        out.end = net::ReceiveEnd::Closed;
        return out;
    }
    QDeadlineTimer deadline(timeoutMs);
    // Each read asks only for the remainder, so nothing beyond wanted is consumed; buffered bytes
    // are taken before the state is checked, so data sent just before the peer closed is still
    // returned.
    while (out.bytes.size() < wanted) {
        if (socket_->bytesAvailable() > 0) {
            const QByteArray got = socket_->read(static_cast<qint64>(wanted - out.bytes.size()));
            out.bytes.insert(out.bytes.end(), got.begin(), got.end());
            continue;
        }
        if (socket_->state() != QAbstractSocket::ConnectedState) {
            out.end = net::ReceiveEnd::Closed;
            return out;
        }
        if (deadline.hasExpired()) {
            out.end = net::ReceiveEnd::TimedOut;
            return out;
        }
        if (!socket_->waitForReadyRead(static_cast<int>(deadline.remainingTime())) && socket_->bytesAvailable() == 0) {
            // Still connected: the wait ran out; otherwise the peer went away.
            out.end = socket_->state() == QAbstractSocket::ConnectedState ? net::ReceiveEnd::TimedOut
                                                                           : net::ReceiveEnd::Closed;
            return out;
        }
    }
    // Complete means exactly wanted bytes were gathered; on Closed or TimedOut the partial bytes
    // are still in out.
    out.end = net::ReceiveEnd::Complete;
    return out;
}

void TcpStreamSocket::close() {
    if (!socket_) return;
    socket_->disconnectFromHost();
    // When the disconnect does not finish at once, up to one second is given for queued data to
    // flush.
    if (socket_->state() != QAbstractSocket::UnconnectedState) socket_->waitForDisconnected(1000);
    socket_.reset();
}

bool TcpStreamSocket::isOpen() const { return socket_ && socket_->state() == QAbstractSocket::ConnectedState; }

std::int64_t SteadyClock::nowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SteadyClock::sleepUntil(std::int64_t ms) {
    const std::int64_t now = nowMs();
    // ms is on the same steady millisecond scale as nowMs; a time already past returns at once.
    if (ms > now) std::this_thread::sleep_for(std::chrono::milliseconds(ms - now));
}

std::string searchBroadcastAddress() {
    const QString set = qEnvironmentVariable("KORVEX_SEARCH_BROADCAST");
    // An unset or empty variable falls back to the default broadcast address.
    return set.isEmpty() ? std::string(net::kDefaultBroadcastAddress) : set.toStdString();
}

}  // namespace korvex::io
