#pragma once
// The PC as a subnet's Modbus master: one request out, its answer read
// length-driven (function, then byte count or fixed size), every wait bounded
// by the response time-out. In RTU the line is quiet for 3.5 characters before
// each request.
#include <cstdint>
#include <functional>

#include "modbus/modbus_frames.h"
#include "serial/byte_link.h"
#include "serial/serial_settings.h"

namespace korvex::modbus {

// Microseconds one character takes on the line: start bit, data bits, parity
// bit (unless None) and stop bits.
std::int64_t characterMicros(const serial::LineSettings& line);
// Milliseconds `bytes` characters take on the line, rounded up.
int wireMs(const serial::LineSettings& line, std::size_t bytes);
// The RTU inter-frame silence in whole milliseconds (3.5 characters, 1.75 ms
// above 19200 baud, rounded up).
int silenceMs(const serial::LineSettings& line);

struct Exchange {
    Answer answer;
    bool linkLost = false;   // the port went away: no further request can go out
    std::int64_t roundTripMs = 0;  // from the request's sending to the answer's last byte
};

class Master {
public:
    Master(serial::ByteLink& link, serial::LineSettings line, Framing framing, int responseTimeoutMs);

    // Checked between the slices of every wait; true ends the wait at once
    // (the exchange then reports no answer).
    std::function<bool()> stopRequested;

    Exchange transact(const Request& request);
    // Waits `ms` (the delay between polls), ending early on a stop request.
    void pause(int ms);

    serial::ByteLink& link() { return link_; }
    Framing framing() const { return framing_; }
    int responseTimeoutMs() const { return timeoutMs_; }

private:
    bool stopping() const { return stopRequested && stopRequested(); }
    // Waits until `count` bytes wait or the link's clock reaches `deadline`.
    std::size_t waitUntil(std::size_t count, std::int64_t deadline);
    // Drops what is waiting and, in RTU, waits for a quiet line (bounded by the time-out).
    void quietLine();
    Answer readRtu(const Request& request, std::int64_t firstDeadline, bool& gotBytes);
    Answer readAscii(const Request& request, std::int64_t firstDeadline, bool& gotBytes);

    serial::ByteLink& link_;
    serial::LineSettings line_;
    Framing framing_;
    int timeoutMs_;
    // When the line last carried an answer (the silence before a request counts from there).
    std::int64_t lastActivityMs_;
};

}  // namespace korvex::modbus
