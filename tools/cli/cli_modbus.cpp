// korvex-cli poll and scan: the PC as a subnet's Modbus master on a serial
// device (a USB RS-485 adapter, or a pseudo-terminal in tests).
//
// poll runs a "Modbus Master" subnet's command list and prints one line per
// command per cycle; scan probes slave addresses and prints the ones that
// answered. Progress and summaries go to standard error.
#ifdef KORVEX_CLI_WITH_IO

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli_common.h"
#include "io/serial_byte_link.h"
#include "modbus/subnet_run.h"
#include "model/texts.h"
#include "model/value_checks.h"
#include "monitor/send_checks.h"

namespace korvex::cli {
namespace {

// Returned by poll instead of kExitFailure, so a caller can tell apart a run that completed with
// some commands not answering ok from one that could not run at all.
constexpr int kExitNotAllOk = 3;  // the run completed, some commands did not answer ok

const char kPollSynopsis[] =
    "korvex-cli poll FILE.kvx --port PATH [--subnet N] [--cycles K] [--allow-writes] [--output ADDR=HEXBYTES]... "
    "[--plc-blocks ...]";
const char kScanSynopsis[] =
    "korvex-cli scan --port PATH (FILE.kvx [--subnet N] | --baud B [--parity None|Odd|Even|Mark|Space] "
    "[--stop-bits 1|2] [--ascii]) [--from A] [--to B] [--timeout MS]";

// Uppercase two-digit hex with a single blank between bytes and none in front; for example {0x0A,
// 0x1B} gives "0A 1B", and no bytes give an empty string.
std::string hexPairs(const modbus::Bytes& bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Room for a blank, two digits and the terminating zero.
        char pair[4];
        std::snprintf(pair, sizeof pair, i == 0 ? "%02X" : " %02X", bytes[i]);
        out += pair;
    }
    return out;
}

// "--name N" as a whole number in min..max; false (after usage) when it is not.
bool numberOption(Options& options, const std::string& name, int min, int max, int& value, int& exitCode) {
    // An absent option leaves value at its caller's default and counts as success; for example
    // --cycles 0 with range 1..1000000 ends in usage.
    const auto text = options.value(name);
    if (!text) return true;
    const auto n = parseDecimal(*text);
    if (!n || *n < min || *n > max) {
        exitCode = usage(name + " takes a number from " + std::to_string(min) + " to " + std::to_string(max));
        return false;
    }
    value = static_cast<int>(*n);
    return true;
}

// On failure the port message is printed, then the opener's reason if it gave one, and null is
// returned so the caller only has to exit.
std::unique_ptr<io::SerialByteLink> openPort(const std::string& path, const serial::LineSettings& line) {
    std::string reason;
    auto link = io::SerialByteLink::open(path, line, &reason);
    if (!link) {
        fail({texts::PortOpenFailed, {path}});
        if (!reason.empty()) std::cerr << printable(reason) << '\n';
    }
    return link;
}

int cmdPoll(const Args& args) {
    TransferOptions t(args);
    Options& options = t.options;
    const auto port = options.value("--port");
    int subnet = 1;
    int cycles = 1;
    // Holds kExitUsage until numberOption replaces it with what usage returned.
    int exitCode = kExitUsage;
    // Taken one-based on the command line and passed zero-based to planSubnet.
    if (!numberOption(options, "--subnet", 1, kSubnetCount, subnet, exitCode)) return exitCode;
    if (!numberOption(options, "--cycles", 1, 1'000'000, cycles, exitCode)) return exitCode;
    const bool allowWrites = options.flag("--allow-writes");
    const auto outputs = options.values("--output");
    const auto pos = options.positional(1, "poll needs one project file");
    if (!pos) return kExitUsage;
    if (!t.plcAccepted) return usage(t.plcError);
    if (!port) return usage("poll needs --port PATH");

    modbus::OutputImage image;
    // Each ADDR=HEXBYTES goes through the Monitor/Modify Send check; a refusal with a message
    // fails, one without a message is a usage error.
    for (const std::string& output : outputs) {
        const auto eq = output.find('=');
        if (eq == std::string::npos) return usage("--output takes ADDR=HEXBYTES, for example 4000=0a1b");
        const auto check = monitor::checkMonitorSend(output.substr(0, eq), dataFieldText(output.substr(eq + 1)));
        if (!check.write) {
            if (check.message) return fail(*check.message);
            return usage("--output takes ADDR=HEXBYTES, for example 4000=0a1b");
        }
        image.set(check.write->address, check.write->bytes);
    }

    Project project;
    if (!loadProject((*pos)[0], project, t.plc.get())) return kExitFailure;
    // planSubnet yields either the Message explaining why the subnet cannot run or the plan.
    auto planned = modbus::planSubnet(project, subnet - 1);
    if (auto* message = std::get_if<Message>(&planned)) return fail(*message);
    const modbus::SubnetPlan& plan = std::get<modbus::SubnetPlan>(planned);

    // The port is opened with the plan's line settings, so the link and the master use the same
    // line.
    auto link = openPort(*port, plan.line);
    if (!link) return kExitFailure;
    modbus::Master master(*link, plan.line, plan.framing, plan.responseTimeoutMs);
    // One tab-separated line per command result (cycle, command index, slave, function, start,
    // count, status, round trip in ms or "-", data in hex), flushed so each line shows while the
    // run goes on.
    const auto outcome = modbus::runSubnet(master, plan, image, {allowWrites, cycles}, [](const modbus::CommandResult& r) {
        const modbus::Request& q = r.command->request;
        std::cout << r.cycle << '\t' << r.command->index << '\t' << int(q.slave) << '\t' << int(q.function) << '\t'
                  << q.start << '\t' << q.count << '\t' << modbus::statusWord(r) << '\t'
                  << (r.roundTripMs ? std::to_string(*r.roundTripMs) : std::string("-")) << '\t' << hexPairs(r.data)
                  << '\n'
                  << std::flush;
    });
    // A lost port wins over the ok state of the commands already run.
    if (outcome.linkLost) return fail({texts::ModbusPortLost, {*port}});
    return outcome.allOk ? kExitOk : kExitNotAllOk;
}

int cmdScan(const Args& args) {
    // Plain Options rather than TransferOptions, so scan takes no --plc-blocks.
    Options options(args);
    const auto port = options.value("--port");
    int exitCode = kExitUsage;
    int subnet = 1;
    bool subnetGiven = false;
    // Read by hand rather than with numberOption so that whether --subnet was given is known for
    // the check below.
    if (auto text = options.value("--subnet")) {
        const auto n = parseDecimal(*text);
        if (!n || *n < 1 || *n > kSubnetCount) return usage("--subnet takes a number from 1 to 4");
        subnet = static_cast<int>(*n);
        subnetGiven = true;
    }
    // 0 stands for not given; the allowed ranges start at 300 and 1, so 0 cannot come from the
    // command line.
    int baud = 0;
    if (!numberOption(options, "--baud", 300, 115200, baud, exitCode)) return exitCode;
    const auto parityText = options.value("--parity");
    int stopBits = 0;
    if (!numberOption(options, "--stop-bits", 1, 2, stopBits, exitCode)) return exitCode;
    const bool ascii = options.flag("--ascii");
    int from = 1;
    int to = 247;
    // 0 means no --timeout; the default is chosen once the line source is known.
    int timeout = 0;
    if (!numberOption(options, "--from", 1, 247, from, exitCode)) return exitCode;
    if (!numberOption(options, "--to", 1, 247, to, exitCode)) return exitCode;
    if (!numberOption(options, "--timeout", 1, 60000, timeout, exitCode)) return exitCode;
    const auto pos = options.positional();
    if (!options.error().empty()) return usage(options.error());
    if (!port) return usage("scan needs --port PATH");
    if (from > to) return usage("--from must not be above --to");
    const bool lineGiven = baud != 0 || parityText || stopBits != 0 || ascii;
    // Needs exactly one of a project file or --baud, line options only without a file and --subnet
    // only with one; for example `scan --port P --parity Even` has neither a file nor --baud, so
    // both sides of the == are false and usage follows.
    if (pos.size() > 1 || (pos.size() == 1) == (baud != 0) || (pos.size() == 1 && lineGiven) || (subnetGiven && pos.empty()))
        return usage("scan needs either a project file or --baud B");

    modbus::SubnetPlan plan;
    if (pos.size() == 1) {
        Project project;
        if (!loadProject(pos[0], project)) return kExitFailure;
        auto line = modbus::lineOfSubnet(project, subnet - 1);
        if (auto* message = std::get_if<Message>(&line)) return fail(*message);
        plan = std::get<modbus::SubnetPlan>(line);
        // The subnet's response timeout, capped at 100 ms: 500 gives 100, 50 stays 50.
        if (!timeout) timeout = std::min(plan.responseTimeoutMs, 100);
    } else {
        // Eight data bits always; one stop bit unless --stop-bits says 2.
        plan.line = serial::LineSettings{baud, 8, serial::Parity::None, stopBits ? stopBits : 1};
        if (parityText) {
            // The position found is cast to serial::Parity, so this order must match that enum's
            // values.
            const std::array<Text, 5> names{texts::Parity_None, texts::Parity_Odd, texts::Parity_Even, texts::Parity_Mark,
                                            texts::Parity_Space};
            std::size_t i = 0;
            while (i < names.size() && *parityText != names[i].text) ++i;
            if (i == names.size()) return usage("--parity takes None, Odd, Even, Mark or Space");
            plan.line.parity = static_cast<serial::Parity>(i);
        }
        plan.framing = ascii ? modbus::Framing::Ascii : modbus::Framing::Rtu;
        if (!timeout) timeout = 100;
    }

    auto link = openPort(*port, plan.line);
    if (!link) return kExitFailure;
    // The scan's timeout is used here, not plan.responseTimeoutMs.
    modbus::Master master(*link, plan.line, plan.framing, timeout);
    // Called once per address with hit null when nothing answered; progress goes to standard error
    // for every address, and only answering addresses reach standard output.
    const auto outcome = modbus::scanBus(master, from, to, [&](int address, const modbus::ScanHit* hit) {
        std::cerr << formatText(texts::ModbusScanProgress.text, {std::to_string(address), std::to_string(from), std::to_string(to)})
                  << '\n';
        if (!hit) return;
        std::cout << address << '\t'
                  << (hit->exceptionCode ? "exception " + std::to_string(*hit->exceptionCode) : std::string("ok")) << '\n'
                  << std::flush;
    });
    if (outcome.linkLost) return fail({texts::ModbusPortLost, {*port}});
    // Only with a project file are there configured nodes to set against the hits: configured
    // nodes that stayed silent, and answering addresses that are not configured.
    if (pos.size() == 1) {
        const auto summary = modbus::summarizeScan(plan.nodes, outcome.hits, from, to);
        for (const auto& node : summary.silentNodes)
            std::cerr << printable(formatText(texts::ModbusScanSilentNode.text, {node.name, std::to_string(node.address)}))
                      << '\n';
        for (int address : summary.unknownDevices)
            std::cerr << formatText(texts::ModbusScanUnknownDevice.text, {std::to_string(address)}) << '\n';
    }
    // The exit code does not depend on how many addresses answered.
    std::cerr << formatText(texts::ModbusScanDone.text, {std::to_string(outcome.hits.size())}) << '\n';
    return kExitOk;
}

KORVEX_CLI_COMMAND("poll", kPollSynopsis, cmdPoll);
KORVEX_CLI_COMMAND("scan", kScanSynopsis, cmdScan);

}  // namespace
}  // namespace korvex::cli

#endif  // KORVEX_CLI_WITH_IO
