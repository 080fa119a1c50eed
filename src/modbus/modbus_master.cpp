/*
 * Runs one Modbus request and answer at a time over a ByteLink. transact discards stale input and,
 * for RTU, waits out the line's silence, then sends the encoded request. It reads the answer in
 * steps, asking answerBodyLengthSoFar how many bytes to wait for next, with deadlines computed
 * from the line's character time. Each wait is cut into slices of at most kSliceMs, so stopping()
 * is checked between slices. lastActivityMs_ carries the end of the last answer across calls, so
 * quietLine skips a silence that has already passed.
 */
#include "modbus/modbus_master.h"

#include <algorithm>

namespace korvex::modbus {

namespace {
// The longest single wait; a stop request is seen within it.
constexpr int kSliceMs = 20;
}  // namespace

std::int64_t characterMicros(const serial::LineSettings& line) {
    // Start bit, data bits, an optional parity bit and the stop bits.
    const int bits = 1 + line.dataBits + (line.parity == serial::Parity::None ? 0 : 1) + line.stopBits;
    const int baud = std::max(line.baudRate, 1);
    // Rounds up: 8N1 at 9600 baud is 10 bits, 10,000,000 / 9600 = 1041.67, giving 1042 µs.
    return (static_cast<std::int64_t>(bits) * 1'000'000 + baud - 1) / baud;
}

int wireMs(const serial::LineSettings& line, std::size_t bytes) {
    const std::int64_t micros = characterMicros(line) * static_cast<std::int64_t>(bytes);
    // Rounded up to whole milliseconds: 8 bytes at 1042 µs each is 8336 µs, giving 9 ms.
    return static_cast<int>((micros + 999) / 1000);
}

int silenceMs(const serial::LineSettings& line) {
    // 3.5 character times, fixed at 1750 µs above 19200 baud: 9600 8N1 gives 3647 µs, or 4 ms;
    // faster lines give 2 ms.
    const std::int64_t micros = line.baudRate > 19200 ? 1750 : characterMicros(line) * 7 / 2;
    return static_cast<int>((micros + 999) / 1000);
}

// The time-out is at least 1 ms. Activity starts at construction, so the first RTU request waits
// out the gap from then.
Master::Master(serial::ByteLink& link, serial::LineSettings line, Framing framing, int responseTimeoutMs)
    : link_(link), line_(line), framing_(framing), timeoutMs_(std::max(responseTimeoutMs, 1)),
      lastActivityMs_(link.nowMs()) {}

// Returns the bytes waiting, which may be fewer than count when the deadline passes, a stop is
// requested or the link closes.
std::size_t Master::waitUntil(std::size_t count, std::int64_t deadline) {
    std::size_t waiting = link_.bytesWaiting();
    while (waiting < count && !stopping() && link_.isOpen()) {
        const std::int64_t left = deadline - link_.nowMs();
        if (left <= 0) break;
        waiting = link_.waitForBytes(count, static_cast<int>(std::min<std::int64_t>(left, kSliceMs)));
    }
    return waiting;
}

void Master::pause(int ms) {
    if (ms <= 0) return;
    const std::int64_t end = link_.nowMs() + ms;
    // Bytes that arrive meanwhile are dropped before the next request.
    while (!stopping() && link_.isOpen() && link_.nowMs() < end)
        link_.waitForBytes(static_cast<std::size_t>(-1), static_cast<int>(std::min<std::int64_t>(end - link_.nowMs(), kSliceMs)));
}

void Master::quietLine() {
    const bool noise = link_.bytesWaiting() > 0;
    link_.purge();
    // ASCII frames are delimited by ":" and CR LF, so they need no silence.
    if (framing_ != Framing::Rtu) return;
    const int gap = silenceMs(line_);
    // The line has been quiet since the last answer unless something came meanwhile.
    std::int64_t wait = noise ? gap : std::max<std::int64_t>(0, lastActivityMs_ + gap - link_.nowMs());
    // A device that never stops talking holds the line no longer than the time-out.
    const std::int64_t giveUp = link_.nowMs() + timeoutMs_;
    // Any byte that arrives is purged and restarts the full gap. The loop returns once a gap
    // passes with nothing arriving, or when giveUp is reached.
    while (wait > 0 && !stopping() && link_.isOpen() && link_.nowMs() < giveUp) {
        if (link_.waitForBytes(1, static_cast<int>(wait)) == 0) return;
        link_.purge();
        wait = gap;
    }
}

Exchange Master::transact(const Request& request) {
    Exchange result;
    quietLine();
    const Bytes out = encodeRequest(request, framing_);
    // Taken before send, so the time spent writing counts toward the deadline and the round trip.
    const std::int64_t sentAt = link_.nowMs();
    if (!link_.send(out)) {
        result.linkLost = true;
        return result;
    }
    // The answer must begin within the time-out once the request has left.
    const std::int64_t firstDeadline = sentAt + wireMs(line_, out.size()) + timeoutMs_;
    bool gotBytes = false;
    result.answer = framing_ == Framing::Rtu ? readRtu(request, firstDeadline, gotBytes)
                                             : readAscii(request, firstDeadline, gotBytes);
    lastActivityMs_ = link_.nowMs();
    result.roundTripMs = lastActivityMs_ - sentAt;
    if (!link_.isOpen()) result.linkLost = true;
    // Bytes came but no complete answer: Damaged rather than NoAnswer.
    if (result.answer.status == AnswerStatus::NoAnswer && gotBytes) result.answer.status = AnswerStatus::Damaged;
    return result;
}

Answer Master::readRtu(const Request& request, std::int64_t firstDeadline, bool& gotBytes) {
    Bytes raw;
    // need only grows, and the final body is never shorter than it, so reading need + 2 bytes
    // stays within the frame; once need is final, the two extra bytes are the CRC.
    std::size_t need = 2;  // body bytes known to come
    for (;;) {
        // The rest of the frame may take its own wire time after the first byte's deadline.
        const std::size_t rawNeed = need + 2;
        // The deadline grows with the known length, so a long answer that started in time gets its
        // own wire time.
        const std::int64_t deadline = firstDeadline + wireMs(line_, rawNeed) + silenceMs(line_);
        const std::size_t missing = rawNeed - raw.size();
        const std::size_t waiting = waitUntil(missing, deadline);
        if (waiting > 0) gotBytes = true;
        const std::size_t take = std::min(waiting, missing);
        const std::size_t at = raw.size();
        raw.resize(at + take);
        raw.resize(at + link_.read(std::span<std::uint8_t>(raw).subspan(at, take)));
        // Returns NoAnswer; transact makes it Damaged when bytes came.
        if (raw.size() < rawNeed) return Answer{};  // no answer or (with bytes) damaged
        const std::size_t next = answerBodyLengthSoFar(std::span<const std::uint8_t>(raw).first(need));
        if (next == 0) return Answer{AnswerStatus::Damaged, 0, {}};
        if (next == need) break;
        need = next;
    }
    return decodeAnswer(request, raw, Framing::Rtu);
}

Answer Master::readAscii(const Request& request, std::int64_t firstDeadline, bool& gotBytes) {
    // Characters before the ":" are noise on the line and are skipped.
    Bytes raw;
    std::size_t need = 2;
    auto deadlineFor = [&](std::size_t chars) { return firstDeadline + wireMs(line_, chars); };
    std::uint8_t c = 0;
    do {
        // Each character before ":" gets only the first character's deadline.
        if (waitUntil(1, deadlineFor(1)) == 0 || link_.read(std::span<std::uint8_t>(&c, 1)) != 1) return Answer{};
        gotBytes = true;
    } while (c != ':');
    raw.push_back(c);
    Bytes body;
    for (;;) {
        // The ":" plus two hex characters for each body byte.
        const std::size_t rawNeed = 1 + 2 * need;
        while (raw.size() < rawNeed) {
            const std::size_t missing = rawNeed - raw.size();
            // Allows time for one more pair (the LRC once need is final) and CR LF.
            const std::size_t waiting = waitUntil(missing, deadlineFor(1 + 2 * (need + 1) + 2));
            const std::size_t take = std::min(waiting, missing);
            if (take == 0) return Answer{};
            const std::size_t at = raw.size();
            raw.resize(at + take);
            raw.resize(at + link_.read(std::span<std::uint8_t>(raw).subspan(at, take)));
        }
        body.clear();
        // Decodes all of raw again each round, since raw holds ":" and whole pairs.
        for (std::size_t i = 1; i + 1 < raw.size(); i += 2) {
            const auto hi = hexDigit(raw[i]);
            const auto lo = hexDigit(raw[i + 1]);
            if (!hi || !lo) return Answer{AnswerStatus::Damaged, 0, {}};
            body.push_back(static_cast<std::uint8_t>((*hi << 4) | *lo));
        }
        const std::size_t next = answerBodyLengthSoFar(body);
        if (next == 0) return Answer{AnswerStatus::Damaged, 0, {}};
        if (next == need) break;
        need = next;
    }
    // The LRC and CR LF.
    const std::size_t total = 1 + 2 * need + 4;
    // Reads the two LRC characters and CR LF, then lets decodeAnswer check them.
    while (raw.size() < total) {
        const std::size_t missing = total - raw.size();
        const std::size_t take = std::min(waitUntil(missing, deadlineFor(total)), missing);
        if (take == 0) return Answer{};
        const std::size_t at = raw.size();
        raw.resize(at + take);
        raw.resize(at + link_.read(std::span<std::uint8_t>(raw).subspan(at, take)));
    }
    return decodeAnswer(request, raw, Framing::Ascii);
}

}  // namespace korvex::modbus
