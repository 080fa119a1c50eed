#pragma once
// A ByteLink for the tests, on a virtual clock. Bytes reach the port in two
// ways: a script of answers, one per request in order (or computed by a
// responder when the script is empty), and arrivals the test schedules at
// moments of its choosing, in whatever pieces it likes. Every wait advances the
// clock to the moment the awaited bytes arrive, or by its whole time-out, so an
// exchange or a pump runs instantly and deterministically. Hooks see every
// write (a gateway stand-in can schedule its next report there) and every clock
// step (a test can request a stop).
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "serial/byte_link.h"

namespace korvex::testing {

class ScriptedLink : public serial::ByteLink {
public:
    using Bytes = std::vector<std::uint8_t>;

    struct Reply {
        Bytes bytes;
        int delayMs = 2;  // until the first byte arrives
        int byteMs = 0;   // between two bytes
    };

    // ---- answers to requests ----
    // The next request is answered with `bytes`.
    void queue(Bytes bytes, int delayMs = 2, int byteMs = 0) { script_.push_back(Reply{std::move(bytes), delayMs, byteMs}); }
    // The next request gets no answer.
    void queueSilence() { script_.push_back(std::nullopt); }
    // Answers the requests the script does not cover; nullopt: silence.
    std::function<std::optional<Reply>(const Bytes& request)> responder;
    bool scriptUsed() const { return script_.empty(); }

    // ---- scheduled arrivals ----
    // `bytes` arrive at `atMs` (in the order given when several arrive at once).
    void arriveAt(std::int64_t atMs, const Bytes& bytes) {
        for (std::uint8_t b : bytes) schedule(atMs, b);
    }
    // The same, `delayMs` from now.
    void arriveIn(std::int64_t delayMs, const Bytes& bytes) { arriveAt(now_ + delayMs, bytes); }
    // Bytes scheduled and not yet arrived.
    bool allDelivered() const { return pending_.empty(); }

    // ---- hooks ----
    std::function<void(const Bytes& written)> onSend;
    std::function<void(std::int64_t now)> onClock;

    // ---- failures ----
    // The link fails when request number n (0-based) is sent.
    int failAtRequest = -1;
    // Every send fails (and the link with it).
    bool failSends = false;
    void close() { open_ = false; }

    // ---- what happened ----
    std::vector<Bytes> sent;           // every request, in order
    std::vector<std::int64_t> sentAtMs;  // the moment each was sent
    int purges = 0;
    int longestWaitMs = 0;

    bool send(std::span<const std::uint8_t> bytes) override {
        if (!open_ || failSends || static_cast<int>(sent.size()) == failAtRequest) {
            open_ = false;
            return false;
        }
        sent.emplace_back(bytes.begin(), bytes.end());
        sentAtMs.push_back(now_);
        if (onSend) onSend(sent.back());
        std::optional<Reply> reply;
        if (!script_.empty()) {
            reply = script_.front();
            script_.pop_front();
        } else if (responder) {
            reply = responder(sent.back());
        }
        if (reply) {
            // An answer comes down the line behind what is already on its way.
            std::int64_t at = now_ + reply->delayMs;
            for (std::uint8_t b : reply->bytes) {
                const std::int64_t behind = pending_.empty() ? at : std::prev(pending_.end())->first;
                schedule(std::max(at, behind), b);
                at += reply->byteMs;
            }
        }
        return true;
    }
    std::size_t bytesWaiting() override {
        deliver();
        return received_.size();
    }
    std::size_t read(std::span<std::uint8_t> out) override {
        deliver();
        const std::size_t n = std::min(out.size(), received_.size());
        std::copy_n(received_.begin(), n, out.begin());
        received_.erase(received_.begin(), received_.begin() + static_cast<long>(n));
        return n;
    }
    std::size_t waitForBytes(std::size_t count, int timeoutMs) override {
        longestWaitMs = std::max(longestWaitMs, timeoutMs);
        deliver();
        const std::int64_t end = now_ + std::max(timeoutMs, 0);
        while (received_.size() < count && !pending_.empty() && pending_.begin()->first <= end) {
            step(std::max(now_, pending_.begin()->first));
            deliver();
        }
        if (received_.size() < count) step(end);
        return received_.size();
    }
    void purge() override {
        deliver();
        received_.clear();
        ++purges;
    }
    std::int64_t nowMs() override { return now_; }
    bool isOpen() const override { return open_; }

    void advance(std::int64_t ms) { now_ += ms; }

private:
    void schedule(std::int64_t atMs, std::uint8_t byte) { pending_.emplace(atMs, byte); }
    void step(std::int64_t to) {
        now_ = to;
        if (onClock) onClock(now_);
    }
    void deliver() {
        while (!pending_.empty() && pending_.begin()->first <= now_) {
            received_.push_back(pending_.begin()->second);
            pending_.erase(pending_.begin());
        }
    }

    std::deque<std::optional<Reply>> script_;
    // Bytes on their way, by the moment they arrive (in order of scheduling
    // among those of one moment).
    std::multimap<std::int64_t, std::uint8_t> pending_;
    std::deque<std::uint8_t> received_;
    std::int64_t now_ = 0;
    bool open_ = true;
};

}  // namespace korvex::testing
