// korvex-cli monitor and debug: the Monitor/Modify window and the debug monitor,
// headless.
//
// Standard output holds only the rows the window would show, one line each in
// arrival order (the debug window shows the newest on top; here the oldest
// comes first), the window's columns in its order separated by tabs. Messages
// and questions go to standard error. Every report received is answered before
// the command ends; --count N ends it after N reports, otherwise it runs until
// SIGINT or SIGTERM. With --as TYPE each row gets a last column: the report's
// data as values of that type, separated by single blanks; --csv FILE logs each
// shown report as one CSV line with its local time.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli_common.h"
#include "model/file_io.h"
#include "model/texts.h"
#include "model/value_checks.h"
#include "monitor/debug_session.h"
#include "monitor/monitor_session.h"
#include "monitor/pump.h"
#include "monitor/record_file.h"
#include "monitor/report_values.h"
#include "monitor/value_log.h"
#include "monitor/send_checks.h"

#ifdef KORVEX_CLI_WITH_IO
#include "io/net_sockets.h"
#include "io/port_opener.h"
#include "monitor/debug_entry.h"
#include "serial/port_open.h"
#endif

namespace korvex::cli {
namespace {

using monitor::PendingWrite;

void printError(const Message& message) { std::cerr << messageLines(message); }

// The options both commands share.
struct MonitorOptions {
    std::optional<std::string> port;
    std::optional<std::string> ethernet;
    std::optional<std::string> save;
    std::optional<std::uint64_t> count;
    std::optional<std::string> writeAddress;
    std::optional<std::string> writeData;
    std::optional<monitor::ValueFormat> as;
    std::optional<std::string> csv;
    bool leave = false;
};

// Reads the options; returns a usage exit code when the command line is wrong.
std::optional<int> takeOptions(const Args& args, bool debug, MonitorOptions& o) {
    Options options(args);
    o.port = options.value("--port");
    if (!debug) o.ethernet = options.value("--ethernet");
    o.save = options.value("--save");
    const auto count = options.value("--count");
    const auto write = options.value("--write");
    if (debug) o.leave = options.flag("--leave");
    const auto as = options.value("--as");
    o.csv = options.value("--csv");
    const auto pos = options.positional();
    const std::string name = debug ? "debug" : "monitor";
    if (!options.error().empty()) return usage(options.error());
    if (!pos.empty()) return usage(name + " takes no positional arguments");
    if (debug && !o.port) return usage("debug needs --port PATH");
    if (!debug && o.port.has_value() == o.ethernet.has_value()) return usage("monitor needs either --port PATH or --ethernet A");
    if (o.ethernet && !isValidIPv4(*o.ethernet)) return usage("--ethernet takes an IPv4 address such as 127.0.0.1");
    if (o.save && o.save->empty()) return usage("--save needs a file name");
    if (o.csv && o.csv->empty()) return usage("--csv needs a file name");
    if (as) {
        o.as = monitor::parseValueFormat(*as);
        if (!o.as)
            return usage("--as takes u16, s16, hex, u32, s32 or f32; the 32-bit types may end in :ABCD, :CDAB, :BADC "
                         "or :DCBA");
    }
    if (count) {
        const auto n = parseDecimal(*count);
        if (!n || *n < 1) return usage("--count takes a number of reports, 1 or more");
        o.count = static_cast<std::uint64_t>(*n);
    }
    if (write) {
        const auto eq = write->find('=');
        if (eq == std::string::npos) return usage("--write takes ADDR=HEXBYTES, for example 4000=0a1b");
        o.writeAddress = write->substr(0, eq);
        o.writeData = dataFieldText(write->substr(eq + 1));
    }
    return std::nullopt;
}

// The write of --write through the window's Send checks; false (message shown)
// when the window would refuse it.
bool checkWrite(const MonitorOptions& o, bool debug, std::optional<PendingWrite>& write) {
    if (!o.writeAddress) return true;  // nothing to write
    if (debug) {
        auto check = monitor::checkDebugSend(*o.writeAddress, *o.writeData);
        if (check.redField) printError(*check.redField);
        if (check.message) printError(*check.message);
        write = std::move(check.write);
    } else {
        auto check = monitor::checkMonitorSend(*o.writeAddress, *o.writeData);
        if (check.message) printError(*check.message);
        write = std::move(check.write);
    }
    return write.has_value();
}

#ifdef KORVEX_CLI_WITH_IO

// One row on standard output: its cells tab-separated.
void printRow(const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i) line += '\t';
        line += printable(cells[i]);
    }
    line += '\n';
    std::cout << line << std::flush;
}

// The wall clock in local time, for the CSV log.
monitor::LocalTime localNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    localtime_r(&seconds, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
            static_cast<int>(ms < 0 ? ms + 1000 : ms), static_cast<int>(tm.tm_gmtoff / 60)};
}

// --as and --csv: the values column of each printed row and the CSV log.
class ValueOutput {
public:
    // Opens the log (header first); false after the file message was printed.
    bool open(const MonitorOptions& o) {
        format_ = o.as;
        if (!o.csv) return true;
        if (auto error = log_.open(*o.csv)) {
            printError(*error);
            return false;
        }
        if (!log_.append(monitor::valueLogHeader())) return logFailed();
        logging_ = true;
        return true;
    }
    // A shown row: its values cell added (with --as) and its log line written.
    template <typename Report>
    void shown(const Report& report, std::vector<std::string>& cells) {
        if (!format_ && !logging_) return;
        const auto fields = monitor::reportFields(report);
        const auto format = format_.value_or(monitor::ValueFormat{});
        const std::string values = monitor::joinValueTexts(
            monitor::decodeValues(fields.data, monitor::shapeForReport(fields, std::nullopt), format));
        if (format_) cells.push_back(values);
        if (logging_ && !log_.append(monitor::valueLogLine(localNow(), std::nullopt, fields, values)))
            logFailed();
    }
    bool failed() const { return failed_; }
    void close() { log_.close(); }

private:
    bool logFailed() {
        if (!failed_) printError(fileErrorMessage(errno, log_.path(), FileAction::Save));
        failed_ = true;
        logging_ = false;
        return false;
    }

    std::optional<monitor::ValueFormat> format_;
    monitor::RecordFile log_;
    bool logging_ = false;
    bool failed_ = false;
};

// SIGINT and SIGTERM stop the running pump (an atomic store, safe in a handler).
std::atomic<monitor::PumpControl*> gRunning{nullptr};

extern "C" void stopOnSignal(int) {
    if (auto* control = gRunning.load()) control->requestStop();
}

class SignalStop {
public:
    explicit SignalStop(monitor::PumpControl& control) {
        gRunning.store(&control);
        struct sigaction action {};
        action.sa_handler = stopOnSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &oldInt_);
        sigaction(SIGTERM, &action, &oldTerm_);
    }
    ~SignalStop() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
        gRunning.store(nullptr);
    }
    SignalStop(const SignalStop&) = delete;
    SignalStop& operator=(const SignalStop&) = delete;

private:
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
};

// What both handlers share: counting reports toward --count and the fate of
// the --write.
class CountingHandler : public monitor::ReportHandler {
public:
    CountingHandler(monitor::PumpControl& control, std::optional<std::uint64_t> count)
        : control_(control), count_(count) {}

    void writeSent(const PendingWrite&) override { writeSent_ = true; }
    bool writeWasSent() const { return writeSent_; }

protected:
    void counted() {
        ++received_;
        if (count_ && received_ >= *count_) control_.requestStop();
    }

private:
    monitor::PumpControl& control_;
    std::optional<std::uint64_t> count_;
    std::uint64_t received_ = 0;
    bool writeSent_ = false;
};

class MonitorPrinter : public CountingHandler {
public:
    MonitorPrinter(monitor::PumpControl& control, std::optional<std::uint64_t> count, monitor::MonitorMode mode,
                   monitor::RecordFile* record, ValueOutput& values)
        : CountingHandler(control, count), session_(mode), record_(record), values_(values) {
        session_.setSaving(record != nullptr);
    }

    void serialReport(const monitor::SerialMonitorReport& report) override { take(report, session_.show(report)); }
    void ethernetReport(const monitor::EthernetMonitorReport& report) override { take(report, session_.show(report)); }
    void writeDropped(const PendingWrite&) override {
        if (session_.mode() == monitor::MonitorMode::Serial) printError({texts::MonitorPortReadFailed, {}});
    }
    bool recordFailed() const { return recordFailed_; }

private:
    template <typename Report>
    void take(const Report& report, monitor::MonitorUpdate update) {
        if (update.insertRow) {
            values_.shown(report, update.cells);
            printRow(update.cells);
        }
        if (record_ && !update.record.empty() && !recordFailed_ && !record_->append(update.record)) {
            recordFailed_ = true;
            printError(fileErrorMessage(errno, record_->path(), FileAction::Save));
        }
        counted();
    }

    monitor::MonitorSession session_;
    monitor::RecordFile* record_;
    ValueOutput& values_;
    bool recordFailed_ = false;
};

// Prints each row as it arrives and keeps none: with --save every row goes to
// the session's store on disk, written out newest first at the end.
class DebugPrinter : public CountingHandler {
public:
    DebugPrinter(monitor::PumpControl& control, std::optional<std::uint64_t> count, monitor::DebugLayout layout,
                 ValueOutput& values)
        : CountingHandler(control, count), session_(layout, 0), values_(values) {}

    void debugReport(const monitor::DebugReport& report) override {
        auto update = session_.show(report);
        if (update.insertRow) {
            values_.shown(report, update.cells);
            printRow(update.cells);
        }
        counted();
    }
    monitor::DebugSession& session() { return session_; }

private:
    monitor::DebugSession session_;
    ValueOutput& values_;
};

int cmdMonitor(const Args& args) {
    MonitorOptions o;
    if (auto wrong = takeOptions(args, false, o)) return *wrong;
    std::optional<PendingWrite> write;
    if (!checkWrite(o, false, write)) return kExitFailure;

    monitor::RecordFile record;
    if (o.save) {
        if (auto error = record.open(*o.save)) return fail(*error);
    }
    monitor::PumpControl control;
    if (write) control.setPendingWrite(*write);
    const auto mode = o.port ? monitor::MonitorMode::Serial : monitor::MonitorMode::Ethernet;
    ValueOutput values;
    if (!values.open(o)) return kExitFailure;
    MonitorPrinter printer(control, o.count, mode, o.save ? &record : nullptr, values);

    monitor::PumpEnd end;
    if (o.port) {
        io::SerialPortOpener opener;
        serial::PortOpenRequest request;
        request.path = *o.port;
        request.line = serial::LineSettings{monitor::kSerialMonitorBaud, 8, serial::Parity::None, 1};
        serial::PortOpenError error;
        auto link = opener.open(request, error);
        if (!link) return fail(serial::portFailureMessage({texts::MonitorPortOpenFailed, {}}, *o.port, error));
        SignalStop stopOnSignals(control);
        end = monitor::runSerialMonitor(*link, control, printer);
        if (end == monitor::PumpEnd::LinkFailed) printError({texts::CauseLinkLost, {}});
    } else {
        std::string reason;
        auto socket = io::UdpDatagramSocket::open(&reason);
        if (!socket) return fail({texts::SearchPortInUse, {std::to_string(net::kLocalUdpPort)}});
        SignalStop stopOnSignals(control);
        end = monitor::runEthernetMonitor(*socket, *o.ethernet, control, printer);
        if (end == monitor::PumpEnd::StartFailed)
            std::cerr << "korvex-cli: the start frame could not be sent to " << *o.ethernet << '\n';
    }
    record.close();
    values.close();
    bool ok = end == monitor::PumpEnd::Stopped && !printer.recordFailed() && !values.failed();
    if (write && !printer.writeWasSent()) {
        std::cerr << "korvex-cli: the write was not sent: no report came to answer with it\n";
        ok = false;
    }
    return ok ? kExitOk : kExitFailure;
}

int cmdDebug(const Args& args) {
    MonitorOptions o;
    if (auto wrong = takeOptions(args, true, o)) return *wrong;
    std::optional<PendingWrite> write;
    if (!checkWrite(o, true, write)) return kExitFailure;
    // The file is checked as monitor --save checks it, before the gateway is
    // touched, so a session is never run for a recording that cannot be kept.
    if (o.save) {
        monitor::RecordFile record;
        if (auto error = record.open(*o.save)) return fail(*error);
    }
    ValueOutput values;
    if (!values.open(o)) return kExitFailure;

    io::SerialPortOpener opener;
    std::optional<Message> failure;
    auto link = serial::openFixedRatePort(opener, *o.port, monitor::kDebugBaud, failure);
    if (!link) return fail(*failure);
    const monitor::DebugEntry entry = monitor::enterDebugState(*link);
    if (!entry.openMonitor) return fail(*entry.failure);
    const monitor::DebugInformationCheck information = monitor::readDebugInformation(*link);
    if (!information.layout) return fail(*information.failure);

    monitor::PumpControl control;
    if (write) control.setPendingWrite(*write);
    DebugPrinter printer(control, o.count, *information.layout, values);
    if (o.save) {
        if (auto error = printer.session().keepEveryRow()) return fail(*error);
    }
    monitor::PumpEnd end;
    {
        SignalStop stopOnSignals(control);
        end = monitor::runDebugMonitor(*link, *information.layout, control, printer);
    }
    values.close();
    bool ok = end == monitor::PumpEnd::Stopped && !values.failed();
    if (end == monitor::PumpEnd::LinkFailed) printError({texts::CauseLinkLost, {}});
    // "Stop debug and exit": the pump has sent the stop request; firmware newer
    // than 5.2 is asked whether it shall leave the debug state (--leave answers Yes).
    if (ok && information.information.asksBeforeLeaving()) {
        printError({texts::DebugLeaveQuestion, {}});
        if (o.leave) ok = monitor::leaveDebugState(*link);
    }
    if (o.save) {
        if (auto error = printer.session().writeSavedFile(*o.save)) {
            printError(*error);
            ok = false;
        }
    }
    if (write && !printer.writeWasSent()) {
        std::cerr << "korvex-cli: the write was not sent: no report came to answer with it\n";
        ok = false;
    }
    return ok ? kExitOk : kExitFailure;
}

#else

int cmdMonitor(const Args& args) {
    MonitorOptions o;
    if (auto wrong = takeOptions(args, false, o)) return *wrong;
    std::optional<PendingWrite> write;
    if (!checkWrite(o, false, write)) return kExitFailure;
    return usage("monitor needs a build with korvex_io");
}

int cmdDebug(const Args& args) {
    MonitorOptions o;
    if (auto wrong = takeOptions(args, true, o)) return *wrong;
    std::optional<PendingWrite> write;
    if (!checkWrite(o, true, write)) return kExitFailure;
    return usage("debug needs a build with korvex_io");
}

#endif  // KORVEX_CLI_WITH_IO

}  // namespace

KORVEX_CLI_COMMAND("monitor",
                   "monitor (--port PATH | --ethernet A) [--save FILE] [--count N] [--write ADDR=HEXBYTES] [--as TYPE] "
                   "[--csv FILE]   "
                   "rows of Monitor/Modify, tab-separated",
                   cmdMonitor);
KORVEX_CLI_COMMAND("debug",
                   "debug --port PATH [--count N] [--save FILE] [--write ADDR=HEXBYTES] [--leave] [--as TYPE] [--csv FILE]   "
                   "rows of the debug monitor, oldest first",
                   cmdDebug);

}  // namespace korvex::cli
