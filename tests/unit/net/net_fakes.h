#pragma once
// Scripted sockets and a fake clock for the Ethernet link tests: no network,
// and every time-out advances the fake clock instead of waiting.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/project.h"
#include "net/net_link.h"

namespace korvex::net::testing {

// Whether two projects hold the same configuration and flags.
inline bool sameProject(const Project& a, const Project& b) {
    return a.deviceKind == b.deviceKind && a.flags == b.flags && a.fieldbus == b.fieldbus && a.subnets == b.subnets &&
           a.fileVersion == b.fileVersion && a.modified == b.modified && a.loadedFromFile == b.loadedFromFile;
}

class FakeClock : public Clock {
public:
    std::int64_t nowMs() const override { return now; }
    void sleepUntil(std::int64_t ms) override {
        if (ms > now) now = ms;
    }
    std::int64_t now = 0;
};

// Answers per pass: the datagrams queued for the n-th send (0-based) come back
// one receive at a time; an empty queue times out and advances the clock.
// answersAfterSend come from answerAddress, datagramsAfterSend from the sender
// each names (after the former). With arrivalGapMs each datagram arrives that
// long after the previous receive; with `chatter` set, a peer sends it again and
// again (every arrivalGapMs) once the queue is empty, without end.
class FakeDatagramSocket : public DatagramSocket {
public:
    explicit FakeDatagramSocket(FakeClock& clock) : clock_(clock) {}

    struct Sent {
        Bytes bytes;
        std::string address;
        std::uint16_t port;
        std::int64_t atMs;
    };
    std::vector<Sent> sent;
    std::map<size_t, std::deque<Bytes>> answersAfterSend;
    std::map<size_t, std::deque<Datagram>> datagramsAfterSend;
    std::optional<Datagram> chatter;
    int arrivalGapMs = 0;
    bool sendFails = false;
    int receives = 0;

    bool sendTo(std::span<const std::uint8_t> bytes, const std::string& address, std::uint16_t port) override {
        if (sendFails) return false;
        sent.push_back({Bytes(bytes.begin(), bytes.end()), address, port, clock_.now});
        pending_.clear();
        for (const Bytes& b : answersAfterSend[sent.size() - 1]) pending_.push_back({b, answerAddress, answerPort});
        for (const Datagram& d : datagramsAfterSend[sent.size() - 1]) pending_.push_back(d);
        return true;
    }
    // Where the answers come from.
    std::string answerAddress = "127.0.0.1";
    std::uint16_t answerPort = kGatewayPort;

    std::optional<Datagram> receiveFrom(std::size_t maxSize, int timeoutMs) override {
        ++receives;
        if ((pending_.empty() && !chatter) || arrivalGapMs >= timeoutMs) {
            clock_.now += timeoutMs;
            return std::nullopt;
        }
        clock_.now += arrivalGapMs;
        Datagram d = chatter ? *chatter : Datagram{};
        if (!pending_.empty()) {
            d = std::move(pending_.front());
            pending_.pop_front();
        }
        if (d.bytes.size() > maxSize) d.bytes.resize(maxSize);
        return d;
    }

private:
    FakeClock& clock_;
    std::deque<Datagram> pending_;
};

// A gateway connection with a scripted outcome for each call.
class FakeStreamSocket : public StreamSocket {
public:
    bool connectSucceeds = true;
    bool sendSucceeds = true;
    std::deque<std::optional<Bytes>> answers;  // one per receive; missing = nothing came
    // How a receive ends that got fewer bytes than it wanted (nothing at all
    // included): the wait ran out, or the gateway closed the connection.
    ReceiveEnd shortEnd = ReceiveEnd::TimedOut;
    std::vector<Bytes> sent;
    std::string connectedAddress;
    std::uint16_t connectedPort = 0;
    int connects = 0;
    int closes = 0;

    bool connectTo(const std::string& address, std::uint16_t port, int) override {
        ++connects;
        connectedAddress = address;
        connectedPort = port;
        open_ = connectSucceeds;
        return connectSucceeds;
    }
    bool send(std::span<const std::uint8_t> bytes, int) override {
        if (!open_ || !sendSucceeds) return false;
        sent.emplace_back(bytes.begin(), bytes.end());
        return true;
    }
    Received receiveSome(std::size_t wanted, int) override {
        Received out;
        if (!open_) {
            out.end = ReceiveEnd::Closed;
            return out;
        }
        if (!answers.empty()) {
            if (answers.front()) out.bytes = std::move(*answers.front());
            answers.pop_front();
        }
        if (out.bytes.size() > wanted) out.bytes.resize(wanted);
        if (out.bytes.size() < wanted) out.end = shortEnd;
        return out;
    }
    void close() override {
        if (open_) ++closes;
        open_ = false;
    }
    bool isOpen() const override { return open_; }

private:
    bool open_ = false;
};

}  // namespace korvex::net::testing
