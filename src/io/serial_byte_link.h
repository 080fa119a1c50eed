#pragma once
// The real ByteLink: a serial port (or any serial device path, pseudo-terminals
// included) opened through QSerialPort.
//
// The link belongs to the thread that opened it: every call must come from that
// thread. That thread needs no running event loop: the waits poll the port
// themselves (QSerialPort only counts bytes it has already pulled from the
// driver, so every wait and every bytesWaiting() pulls first). A program
// without a QCoreApplication gets one on the first open from its main thread;
// one that opens links on other threads first creates its own.
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "serial/byte_link.h"
#include "serial/serial_settings.h"

class QSerialPort;

namespace korvex::io {

class SerialByteLink final : public serial::ByteLink {
public:
    // Opens `path` with `settings` and discards everything already pending in
    // both directions. On failure returns null, stores the system's reason in
    // *error (when given) and whether the reason was a refused permission in
    // *permissionDenied (when given). `queueSize` is how many bytes the link
    // holds in its receive queue before it stops pulling from the driver (the
    // transfer code reads far smaller answers); a send never fails for a full
    // queue: the link parks what waits and reads it out later.
    static std::unique_ptr<SerialByteLink> open(const std::string& path,
                                                const serial::LineSettings& settings,
                                                std::string* error = nullptr,
                                                bool* permissionDenied = nullptr,
                                                int queueSize = serial::kPortQueueSize);
    ~SerialByteLink() override;
    SerialByteLink(const SerialByteLink&) = delete;
    SerialByteLink& operator=(const SerialByteLink&) = delete;

    bool send(std::span<const std::uint8_t> bytes) override;
    std::size_t bytesWaiting() override;
    std::size_t read(std::span<std::uint8_t> out) override;
    std::size_t waitForBytes(std::size_t count, int timeoutMs) override;
    void purge() override;
    std::int64_t nowMs() override;
    bool isOpen() const override;

    const std::string& path() const { return path_; }
    const serial::LineSettings& settings() const { return settings_; }
    // The reason of the last failure of the open link (empty while it works).
    const std::string& lastError() const { return lastError_; }
    // The system's descriptor of the open port (-1 when closed).
    int descriptor() const;
    // Closes the port; isOpen() is false afterwards.
    void close();

private:
    SerialByteLink(std::unique_ptr<QSerialPort> port, std::string path,
                   serial::LineSettings settings);
    // Pulls whatever the driver holds into the port's queue without waiting.
    void pullPending();
    // Records a failure of the port (unplugged, closed by the peer).
    void checkForFailure();
    // Moves what the port's receive queue holds into inbox_. A full queue
    // blocks the port's writes, so a send parks the queue before it waits.
    void parkReceived();
    std::size_t queued() const;

    std::unique_ptr<QSerialPort> port_;
    std::string path_;
    serial::LineSettings settings_;
    std::string lastError_;
    bool failed_ = false;
    // Bytes taken from the port while a send waited, read before the port's own.
    std::deque<std::uint8_t> inbox_;
    std::chrono::steady_clock::time_point epoch_;
};

}  // namespace korvex::io
