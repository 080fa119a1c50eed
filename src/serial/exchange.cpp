/*
 * Runs one request and its answer over a ByteLink. sendRequest empties the link's receive queue
 * and writes the frame. receiveFrame then fills a ReceiveBuffer that the caller cleared, until the
 * header's length byte is met, the buffer is full, the link fails or the deadline passes.
 * waitForSettingAnswer only picks the longer limit when the settings were written.
 */
#include "serial/exchange.h"

#include <algorithm>

namespace korvex::serial {

ReceiveBuffer::ReceiveBuffer(std::size_t capacity)
    : capacity_(std::clamp<std::size_t>(capacity, 1, kCommandBatchBufferSize)) {}

std::size_t ReceiveBuffer::readFrom(ByteLink& link, std::size_t count) {
    const std::size_t room = capacity_ - size_;
    // The read is cut to the free room, so for a full buffer nothing is read and 0 is normally
    // returned.
    const std::size_t n = link.read(std::span(data_).subspan(size_, std::min(count, room)));
    // size_ never grows past capacity_ even if the link reports more bytes than asked; the raw
    // count is still returned to the caller.
    size_ += std::min(n, room);
    return n;
}

void ReceiveBuffer::assign(std::span<const std::uint8_t> bytes) {
    size_ = std::min(bytes.size(), capacity_);
    std::copy_n(bytes.begin(), size_, data_.begin());
}

bool sendRequest(ByteLink& link, Bytes frame, bool scramble) {
    if (!link.isOpen()) return false;
    link.purge();
    if (scramble) scrambleFrame(frame);
    return link.send(frame);
}

WaitOutcome receiveFrame(ByteLink& link, ReceiveBuffer& buffer, int limitMs) {
    // A negative limit counts as 0: the loop still checks once what is already buffered before it
    // gives up.
    const std::int64_t deadline = link.nowMs() + std::max(limitMs, 0);
    while (true) {
        // Until the length byte is in, a frame is at least its header long;
        // afterwards the length byte says how long it is.
        const std::size_t frameLength = buffer.size() < 2 ? 2 : frameLengthFromHeader(buffer.at(1));
        const std::size_t wanted = std::min(frameLength, buffer.capacity());
        if (buffer.size() >= wanted && buffer.size() >= 2) return WaitOutcome::Frame;
        if (buffer.size() >= buffer.capacity()) return WaitOutcome::Frame;
        if (!link.isOpen()) return WaitOutcome::LinkLost;
        const std::int64_t left = deadline - link.nowMs();
        if (left <= 0) break;
        const std::size_t missing = wanted - buffer.size();
        // Each single wait is capped at 60 seconds so the value fits the int parameter; the loop
        // then recomputes what time is left.
        link.waitForBytes(missing, static_cast<int>(std::min<std::int64_t>(left, 60'000)));
        buffer.readFrom(link, missing);
    }
    if (!link.isOpen()) return WaitOutcome::LinkLost;
    return buffer.empty() ? WaitOutcome::Nothing : WaitOutcome::Partial;
}

WaitOutcome waitForSettingAnswer(ByteLink& link, ReceiveBuffer& buffer, bool written) {
    return receiveFrame(link, buffer, written ? wait_limit::SettingAfterPause : wait_limit::Setting);
}

bool answerIs(const ReceiveBuffer& buffer, std::span<const std::uint8_t> expected) {
    return std::ranges::equal(buffer.bytes(), expected);
}

}  // namespace korvex::serial
