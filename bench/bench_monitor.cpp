// Reports per second the monitors handle end to end (cut, read, shown in the
// window's model, answered) with korvex-gatewaysim sending as fast as it is
// answered (--report-rate fast): the serial monitor at 115200 baud and the
// debug monitor (master layout) at 19200 baud over a pseudo-terminal, the
// simulator pacing its bytes at the baud rate, and the Ethernet monitor on
// loopback. Each rate is compared with the wire limit (report and reply bytes
// at 10 bits a byte) and with the cap the original timer design puts on it
// (one report per 200 ms, 300 ms and 100 ms tick). Each report's values are
// decoded (f32, CDAB) and fed to a trend of eight curves, with a redraw check
// per report, as the windows do with the Values column and the trend shown.
//
// With --debug-soak-seconds N it runs the debug monitor that long at the wire
// rate instead, each report shown in the window's model (the list's row cap and
// the store of every row on disk), and prints the process's resident memory
// (VmRSS) at the start, when the list has reached its cap, and at the end.
//
//   build/bench/bench_monitor [--reports N] [--debug-soak-seconds N]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gatewaysim_process.h"
#include "io/net_sockets.h"
#include "io/serial_byte_link.h"
#include "monitor/debug_entry.h"
#include "monitor/debug_session.h"
#include "monitor/monitor_session.h"
#include "monitor/pump.h"
#include "monitor/report_values.h"
#include "monitor/trend_buffer.h"
#include "monitor/value_log.h"

namespace {

using namespace korvex;
using Clock = std::chrono::steady_clock;

// Passes everything to the real link and splits each report's turn into the
// program's part (from the read that completed a report to its reply) and the
// line's part (from the reply to the first bytes of the next report: the
// simulator's reaction plus the reply's and the first byte's wire time).
class TimingLink final : public serial::ByteLink {
public:
    explicit TimingLink(serial::ByteLink& link) : link_(link) {}
    bool send(std::span<const std::uint8_t> bytes) override {
        const auto now = Clock::now();
        if (lastRead_ != Clock::time_point{}) {
            programUs_ += std::chrono::duration<double, std::micro>(now - lastRead_).count();
            ++replies_;
        }
        sentAt_ = now;
        return link_.send(bytes);
    }
    std::size_t bytesWaiting() override { return link_.bytesWaiting(); }
    std::size_t read(std::span<std::uint8_t> out) override {
        const std::size_t n = link_.read(out);
        if (n > 0) {
            const auto now = Clock::now();
            if (sentAt_ != Clock::time_point{}) {
                lineUs_ += std::chrono::duration<double, std::micro>(now - sentAt_).count();
                ++turns_;
                sentAt_ = {};
            }
            lastRead_ = now;
        }
        return n;
    }
    std::size_t waitForBytes(std::size_t count, int timeoutMs) override { return link_.waitForBytes(count, timeoutMs); }
    void purge() override { link_.purge(); }
    std::int64_t nowMs() override { return link_.nowMs(); }
    bool isOpen() const override { return link_.isOpen(); }

    void print(int baud, double replyBytes) const {
        if (replies_ == 0 || turns_ == 0) return;
        const double byteUs = 10e6 / baud;
        std::printf("    per report: program %.0f us from the last read to the reply; reply to next report's first"
                    " bytes %.0f us (wire %.0f us for the reply and one byte)\n",
                    programUs_ / static_cast<double>(replies_), lineUs_ / static_cast<double>(turns_),
                    (replyBytes + 1) * byteUs);
    }

private:
    serial::ByteLink& link_;
    Clock::time_point lastRead_{}, sentAt_{};
    double programUs_ = 0, lineUs_ = 0;
    std::size_t replies_ = 0, turns_ = 0;
};

// Counts reports and their bytes from the first report on, shows each in the
// window's model like the dialogs do, and stops the pump after `wanted`.
class Counter : public monitor::ReportHandler {
public:
    Counter(monitor::PumpControl& control, std::size_t wanted, monitor::MonitorMode mode)
        : control_(control), wanted_(wanted), monitorSession_(mode), debugSession_(monitor::DebugLayout::Master) {
        for (std::size_t i = 0; i < monitor::kMaxTrendCurves; ++i) trend_.addCurve("report", i, std::to_string(i));
    }

    void serialReport(const monitor::SerialMonitorReport& r) override {
        monitorSession_.show(r);
        values(monitor::reportFields(r));
        count(5 + (r.status == 1 ? 1 : r.data.size()), 1);
    }
    void ethernetReport(const monitor::EthernetMonitorReport& r) override {
        monitorSession_.show(r);
        values(monitor::reportFields(r));
        count(20 + (r.status == 1 ? 4 : r.data.size()), 12);
    }
    void debugReport(const monitor::DebugReport& r) override {
        debugSession_.show(r);
        values(monitor::reportFields(r));
        count(r.length, 4);
    }

    std::size_t reports = 0;
    std::size_t bytes = 0;  // report and reply bytes after the first report
    Clock::time_point first, last;

    std::size_t trendRedraws = 0;

private:
    // The Values column's text and the trend's points of one report.
    void values(const monitor::ReportFields& fields) {
        const auto decoded = monitor::decodeValues(fields.data, monitor::shapeForReport(fields, std::nullopt),
                                                   {monitor::ValueType::F32, monitor::ByteOrder::Cdab});
        valuesText_ = monitor::joinValueTexts(decoded);
        std::vector<double> numbers;
        for (const auto& v : decoded) numbers.push_back(v.number);
        const auto nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
        trend_.addValues("report", numbers, nowMs);
        if (trend_.redrawDue(nowMs)) {
            trend_.redrawn(nowMs);
            ++trendRedraws;
        }
    }

    void count(std::size_t reportBytes, std::size_t replyBytes) {
        const auto now = Clock::now();
        if (reports == 0) {
            first = now;
        } else {
            bytes += reportBytes + replyBytes;
        }
        last = now;
        if (++reports >= wanted_) control_.requestStop();
    }

    monitor::PumpControl& control_;
    std::size_t wanted_;
    monitor::MonitorSession monitorSession_;
    monitor::DebugSession debugSession_;
    monitor::TrendBuffer trend_;
    std::string valuesText_;
};

void print(const char* name, const Counter& c, int baud, double capPerSecond) {
    if (c.reports < 2) {
        std::printf("%-28s no reports\n", name);
        return;
    }
    const double seconds = std::chrono::duration<double>(c.last - c.first).count();
    const double rate = static_cast<double>(c.reports - 1) / seconds;
    std::printf("%-28s %6zu reports %8.1f reports/s", name, c.reports, rate);
    if (baud > 0) {
        const double perReport = static_cast<double>(c.bytes) / static_cast<double>(c.reports - 1);
        const double wireLimit = baud / 10.0 / perReport;
        std::printf("  wire limit %7.1f/s (%5.1f bytes each way and back) = %5.1f %%", wireLimit, perReport,
                    100.0 * rate / wireLimit);
    }
    std::printf("  timer design cap %4.1f/s: x%.0f", capPerSecond, rate / capPerSecond);
    std::printf("  trend redraws %.1f/s\n", static_cast<double>(c.trendRedraws) / seconds);
}

void serialMonitor(std::size_t n) {
    const korvex::testing::GatewaySimProcess sim(KORVEX_GATEWAYSIM,
                                                 {"--monitor", "--baud", "115200", "--report-rate", "fast"});
    serial::LineSettings line;
    line.baudRate = monitor::kSerialMonitorBaud;
    std::string error;
    auto link = io::SerialByteLink::open(sim.firstLine(), line, &error);
    if (!link) {
        std::printf("serial monitor: %s\n", error.c_str());
        return;
    }
    monitor::PumpControl control;
    Counter counter(control, n, monitor::MonitorMode::Serial);
    TimingLink timing(*link);
    monitor::runSerialMonitor(timing, control, counter);
    print("serial monitor, 115200", counter, monitor::kSerialMonitorBaud, 5.0);
    timing.print(monitor::kSerialMonitorBaud, 1);
}

// The simulator in the debug state (master layout) and the debug link to it,
// its information answer read. Firmware 5.2 serves the debug frames without
// the state switch. When either fails, prints why under `what` and leaves the
// link null.
struct DebugTarget {
    explicit DebugTarget(const char* what) {
        serial::LineSettings line;
        line.baudRate = monitor::kDebugBaud;
        std::string error;
        link = io::SerialByteLink::open(sim.firstLine(), line, &error);
        if (!link || !monitor::readDebugInformation(*link).layout) {
            std::printf("%s: no link or no information answer %s\n", what, error.c_str());
            link.reset();
        }
    }

    korvex::testing::GatewaySimProcess sim{
        KORVEX_GATEWAYSIM, {"--baud", "19200", "--firmware", "5.2", "--debug-layout", "master", "--report-rate", "fast"}};
    std::unique_ptr<io::SerialByteLink> link;
};

void debugMonitor(std::size_t n) {
    DebugTarget target("debug monitor");
    if (!target.link) return;
    monitor::PumpControl control;
    Counter counter(control, n, monitor::MonitorMode::Serial);
    TimingLink timing(*target.link);
    monitor::runDebugMonitor(timing, monitor::DebugLayout::Master, control, counter);
    print("debug monitor, 19200", counter, monitor::kDebugBaud, 1000.0 / 300.0);
    timing.print(monitor::kDebugBaud, 4);
}

void ethernetMonitor(std::size_t n) {
    const std::string address = "127.0.0." + std::to_string(100 + getpid() % 100);
    const korvex::testing::GatewaySimProcess sim(KORVEX_GATEWAYSIM, {"--net", address, "--report-rate", "fast"});
    std::string error;
    auto socket = io::UdpDatagramSocket::open(&error);
    if (!socket || sim.firstLine() != address) {
        std::printf("ethernet monitor: %s\n", socket ? "the simulator did not start" : error.c_str());
        return;
    }
    monitor::PumpControl control;
    Counter counter(control, n, monitor::MonitorMode::Ethernet);
    monitor::runEthernetMonitor(*socket, address, control, counter);
    print("ethernet monitor, loopback", counter, 0, 10.0);
}

// The process's resident memory in kB (VmRSS), 0 when it cannot be read.
long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
    }
    return 0;
}

// Shows each report in the debug window's model, as the window does, until
// the time is up.
class SoakHandler : public monitor::ReportHandler {
public:
    SoakHandler(monitor::PumpControl& control, Clock::time_point end)
        : control_(control), end_(end), session_(monitor::DebugLayout::Master) {
        if (auto failure = session_.keepEveryRow()) std::printf("    no store of every row: %s\n", failure->text().c_str());
    }
    void debugReport(const monitor::DebugReport& r) override {
        const monitor::DebugUpdate update = session_.show(r);
        ++reports;
        if (update.dropOldest > 0 && capReachedKb == 0) capReachedKb = residentKb();
        if (Clock::now() >= end_) control_.requestStop();
    }
    monitor::DebugSession& session() { return session_; }

    std::size_t reports = 0;
    long capReachedKb = 0;

private:
    monitor::PumpControl& control_;
    Clock::time_point end_;
    monitor::DebugSession session_;
};

void debugSoak(int seconds) {
    DebugTarget target("debug soak");
    if (!target.link) return;
    const long startKb = residentKb();
    const auto start = Clock::now();
    monitor::PumpControl control;
    SoakHandler handler(control, start + std::chrono::seconds(seconds));
    monitor::runDebugMonitor(*target.link, monitor::DebugLayout::Master, control, handler);
    const long endKb = residentKb();
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("debug soak, 19200, %.0f s: %zu reports (%.1f/s), %zu rows in the list, %llu kept on disk\n", took,
                handler.reports, static_cast<double>(handler.reports) / took, handler.session().rows().size(),
                static_cast<unsigned long long>(handler.session().rowsKept()));
    std::printf("    VmRSS start %ld kB", startKb);
    if (handler.capReachedKb > 0) std::printf(", list full (%zu rows) %ld kB", monitor::kMaxDebugRows, handler.capReachedKb);
    std::printf(", end %ld kB: growth %+ld kB", endKb, endKb - startKb);
    if (handler.capReachedKb > 0) std::printf(" (%+ld kB since the list was full)", endKb - handler.capReachedKb);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t n = 2000;
    int soakSeconds = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--reports") == 0) n = static_cast<std::size_t>(std::max(2, std::atoi(argv[i + 1])));
        if (std::strcmp(argv[i], "--debug-soak-seconds") == 0) soakSeconds = std::max(1, std::atoi(argv[i + 1]));
    }
    if (soakSeconds > 0) {
        debugSoak(soakSeconds);
        return 0;
    }
    serialMonitor(n);
    debugMonitor(std::max<std::size_t>(n / 10, 2));
    ethernetMonitor(n * 5);
    return 0;
}
