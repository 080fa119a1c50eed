/*
 * Parses the simulator's command line into SimulatorOptions, with helper parsers for numbers,
 * report rates, serial fault specs and frame files. parseSimulatorOptions walks the arguments
 * once, taking the next argument as the value for options that need one. It fills both the serial
 * device settings and the network engine's options, and firmware and report rate go into both. The
 * first invalid argument ends parsing, with a message in *error when error is non-null. Two
 * combinations of options are rejected only after all arguments are read.
 */
#include "simulator_options.h"

#include <charconv>
#include <sstream>

#include "net/config_block.h"

namespace korvex::gatewaysim {

// The help text. Its ranges follow the checks in parseSimulatorOptions, e.g. 1 to 7 for
// --device-type, 0 to 4000000 for --baud and 1 to 1000 for --report-rate, so a change to one
// belongs in the other.
const char* const kSimulatorUsage =
    "usage: korvex-gatewaysim [options]\n"
    "Stands in for a gateway on its serial configuration port. Creates a\n"
    "pseudo-terminal and prints its path on the first line of standard output.\n"
    "  --device-type N      device type it reports, 1 to 7 (default 4)\n"
    "  --firmware X.Y       firmware version (default 6.0; 6 and later scramble)\n"
    "  --capacity N         capacity byte, 0 to 255 (default 244)\n"
    "  --baud N             pace the bytes it sends at N baud (default: no pacing)\n"
    "  --config FILE.kvx    start with this project as if it had been downloaded\n"
    "  --frames FILE        start with these frames (as korvex-cli frames prints them)\n"
    "  --fault CMD=KIND     answer command CMD (hex) wrongly; KIND is error[:CODE],\n"
    "                       badsum, late:MS, silent, forget (answers as if carried\n"
    "                       out, keeps nothing), short (the answer without its last\n"
    "                       byte), wrongcmd (another command byte, checksum to match)\n"
    "                       or corrupt (first data byte flipped, checksum as it was)\n"
    "                       (repeatable)\n"
    "  --device PATH        serve this serial device instead of a new pseudo-terminal\n"
    "  --quit-after-idle S  exit after S seconds without a request\n"
    "  --net ADDRESS        serve the network side instead: the search on UDP 18801 and\n"
    "                       read, write and restart on TCP 18801 of ADDRESS (127.x.x.x\n"
    "                       only), plus search broadcasts to 127.255.255.255, and the\n"
    "                       UDP monitor on port 18802\n"
    "  --mac XX-XX-XX-XX-XX-XX  MAC address the search answer reports\n"
    "  --remote-config allow|prohibit  permission the search answer reports\n"
    "  --write-answer N     command code of the write answer (default 6 = accepted)\n"
    "  --write-answer-bytes N  send only the first N bytes (0 to 15) of the 16-byte\n"
    "                       write answer, then close the connection\n"
    "  --search-fault F     answer the search wrongly: chatty (the answer and a junk\n"
    "                       datagram, then both again every 100 ms for 5 s after each\n"
    "                       request), short (a 16-byte datagram instead of the answer)\n"
    "                       or empty (a zero-length datagram before the answer)\n"
    "  --forget-writes      accept written blocks but keep the one it had\n"
    "  --monitor            report Modbus traffic on the line as the serial monitor\n"
    "                       stream (use --baud 115200): one report, then the reply\n"
    "                       00 or 01 AH AL N DATA, then the next; a session starts\n"
    "                       when a program opens the terminal and ends when it closes it\n"
    "  --debug-layout L     subnet protocol the debug information answer names and\n"
    "                       the debug reports follow: master (default), slave or user\n"
    "  --report-rate R      reports per second, 1 to 1000 (default 20), or fast: the\n"
    "                       next report as soon as the reply is in (all three streams)\n"
    "In debug state (0F with state 2; firmware 5 and older any time) it answers\n"
    "D0 00 D0 with the debug information, reports after D2 01 EA BD until\n"
    "D2 01 F0 C3 (each answered by D4), and leaves for the configuration state on\n"
    "0F 01 01 11.\n"
    "Monitor streams (serial --monitor, debug mode after D2 01 EA BD, UDP port 18802\n"
    "after a start frame with --net) report the configured commands in turn: report\n"
    "k shows command (k-1) mod count; k mod 10 = 3 an exception (codes 1..8 in\n"
    "turn), 6 a time-out, 9 a hidden report (status or direction FF; not over UDP).\n"
    "Read commands carry bytes counting up from k, write commands (5, 6, 15, 16)\n"
    "the output memory at their mapping address, which the monitors' writes fill.\n"
    "Unanswered reports are given up after 1000 ms.\n"
    "  --verbose            log every request and answer on standard error\n"
    "  --version            print the version and exit\n"
    "It exits cleanly on SIGTERM and SIGINT.\n";

namespace {

// Parses the whole text with std::from_chars. A leading '+', trailing characters or a value out of
// T's range give nullopt; e.g. "12x" fails because ptr stops at the x.
template <typename T>
std::optional<T> parseNumber(std::string_view text, int base = 10) {
    // In base 16 a 0x or 0X prefix is dropped only when something follows it, so "0x" alone is
    // parsed as is and fails at the x.
    if (base == 16 && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
    }
    T value{};
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
    // Checked after the prefix is removed, so an empty text never yields the zero in value.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Parsed as unsigned so values above 255 can be caught by the range check: "256" fails and "ff" in
// base 16 gives 255. A minus sign is rejected by from_chars.
std::optional<std::uint8_t> parseByte(std::string_view text, int base) {
    auto v = parseNumber<unsigned>(text, base);
    if (!v || *v > 255) return std::nullopt;
    return static_cast<std::uint8_t>(*v);
}

}  // namespace

// "fast" maps to a rate of 0, which a number can never give, because numbers must be 1 to
// kFastest.
std::optional<ReportRate> parseReportRate(const std::string& text) {
    if (text == "fast") return ReportRate{0};
    const auto n = parseNumber<int>(text);
    if (!n || *n < 1 || *n > ReportRate::kFastest) return std::nullopt;
    return ReportRate{*n};
}

// Splits CMD=KIND[:ARG] at the first '=' and at the first ':' after it. CMD is a hex byte, 0x
// prefix allowed, so "2A=late:500" gives command 0x2A with a 500 ms delay, and "2A=error:05" an
// error frame with code 5.
std::optional<std::pair<std::uint8_t, Fault>> parseFaultSpec(const std::string& text) {
    const auto eq = text.find('=');
    if (eq == std::string::npos) return std::nullopt;
    // An empty CMD or a value over 0xFF fails; extra leading zeros, as in "0FF", still parse.
    const auto command = parseByte(std::string_view(text).substr(0, eq), 16);
    if (!command) return std::nullopt;
    const std::string kind = text.substr(eq + 1);
    const auto colon = kind.find(':');
    // With no colon, substr(0, npos) takes the whole kind as the name.
    const std::string name = kind.substr(0, colon);
    const std::string_view argument =
        colon == std::string::npos ? std::string_view() : std::string_view(kind).substr(colon + 1);
    Fault fault;
    // error takes an optional hex code; without one, errorCode keeps Fault's default.
    if (name == "error") {
        fault.kind = FaultKind::ErrorFrame;
        if (colon != std::string::npos) {
            const auto code = parseByte(argument, 16);
            if (!code) return std::nullopt;
            fault.errorCode = *code;
        }
    } else if (name == "badsum" && colon == std::string::npos) {
        fault.kind = FaultKind::BadChecksum;
    } else if (name == "late") {
        // late needs its argument. Without a colon the argument is empty and parseNumber fails.
        // The bound is 0 to 600000 ms.
        const auto ms = parseNumber<int>(argument);
        if (!ms || *ms < 0 || *ms > 600'000) return std::nullopt;
        fault.kind = FaultKind::Late;
        fault.lateMs = *ms;
    } else if (name == "silent" && colon == std::string::npos) {
        fault.kind = FaultKind::Silent;
    } else if (name == "forget" && colon == std::string::npos) {
        fault.kind = FaultKind::Forget;
    } else if (name == "short" && colon == std::string::npos) {
        fault.kind = FaultKind::Short;
    } else if (name == "wrongcmd" && colon == std::string::npos) {
        fault.kind = FaultKind::WrongCommand;
    } else if (name == "corrupt" && colon == std::string::npos) {
        fault.kind = FaultKind::Corrupt;
    } else {
        // Any other name, or a known name with an argument it does not take, is rejected.
        return std::nullopt;
    }
    return std::pair{*command, fault};
}

// Reads one frame per line, each word exactly two hex digits. Blank or whitespace-only lines give
// no frame. The first bad word fails the whole text, naming its 1-based line number in *error.
std::optional<std::vector<Bytes>> parseFrameLines(const std::string& text, std::string* error) {
    std::vector<Bytes> frames;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // A trailing CR is dropped so files with CRLF line ends parse; spaces and tabs are handled
        // by the word split.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string word;
        Bytes frame;
        while (words >> word) {
            // The two-character check comes first, so "a", "0a1" and "0x1f" are refused rather
            // than read.
            const auto b = word.size() == 2 ? parseByte(word, 16) : std::nullopt;
            if (!b) {
                if (error) *error = "line " + std::to_string(number) + ": \"" + word + "\" is not a hex byte";
                return std::nullopt;
            }
            frame.push_back(*b);
        }
        if (!frame.empty()) frames.push_back(std::move(frame));
    }
    return frames;
}

// Starts from SimulatorOptions' defaults and applies the arguments in order. A later repeat of an
// option overwrites the earlier one, except --fault, whose specs accumulate in the order given.
std::optional<SimulatorOptions> parseSimulatorOptions(const std::vector<std::string>& args,
                                                      std::string* error) {
    SimulatorOptions options;
    auto fail = [&](const std::string& why) -> std::optional<SimulatorOptions> {
        if (error) *error = why;
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // value() advances i past the argument it returns, so the loop does not read it again as
        // an option. A value that looks like an option, as in "--net --mac", is still taken as the
        // value.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        // --help and --version only set flags and parsing continues, so a later bad argument still
        // fails.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--forget-writes") {
            options.net.keepsWrites = false;
        } else if (arg == "--monitor") {
            options.serialMonitor = true;
        } else if (arg == "--device-type" || arg == "--firmware" || arg == "--capacity" ||
                   arg == "--baud" || arg == "--config" || arg == "--frames" || arg == "--fault" ||
                   arg == "--device" || arg == "--quit-after-idle" || arg == "--net" || arg == "--mac" ||
                   arg == "--remote-config" || arg == "--write-answer" || arg == "--write-answer-bytes" ||
                   arg == "--debug-layout" || arg == "--report-rate" || arg == "--search-fault") {
            const auto v = value();
            // A value-taking option at the end of the list fails here.
            if (!v) return fail(arg + " needs a value");
            if (arg == "--device-type") {
                const auto type = parseByte(*v, 10);
                if (!type || *type < 1 || *type > 7) return fail("--device-type must be 1 to 7");
                options.device.deviceType = *type;
            } else if (arg == "--firmware") {
                // "6" alone means 6.0 and "6." fails, because the empty minor part does not parse.
                // Both parts are bytes, so 256.0 fails.
                const auto dot = v->find('.');
                const auto major = parseByte(v->substr(0, dot), 10);
                const auto minor = dot == std::string::npos ? std::optional<std::uint8_t>(0)
                                                            : parseByte(v->substr(dot + 1), 10);
                if (!major || !minor) return fail("--firmware must be MAJOR.MINOR, such as 6.0");
                options.device.firmwareMajor = *major;
                options.device.firmwareMinor = *minor;
                // The search answer reports the same version the serial side does.
                options.net.firmwareMajor = *major;
                options.net.firmwareMinor = *minor;
            } else if (arg == "--capacity") {
                const auto capacity = parseByte(*v, 10);
                if (!capacity) return fail("--capacity must be 0 to 255");
                options.device.capacity = *capacity;
            } else if (arg == "--baud") {
                const auto baud = parseNumber<int>(*v);
                if (!baud || *baud < 0 || *baud > 4'000'000) return fail("--baud must be 0 to 4000000");
                options.paceBaud = *baud;
            } else if (arg == "--config") {
                options.configFile = *v;
            } else if (arg == "--frames") {
                options.framesFile = *v;
            } else if (arg == "--fault") {
                const auto fault = parseFaultSpec(*v);
                if (!fault) return fail("--fault must be CMD=error[:CODE], CMD=badsum, CMD=late:MS, CMD=silent, CMD=forget, "
                                   "CMD=short, CMD=wrongcmd or CMD=corrupt");
                options.faults.push_back(*fault);
            } else if (arg == "--net") {
                const auto address = parseAddress(*v);
                // Only 127.x.x.x passes. The text is kept as given, and the parsed bytes go into
                // the engine's options.
                if (!address || (*address)[0] != 127) return fail("--net takes a loopback address 127.x.x.x");
                options.netAddress = *v;
                options.net.address = *address;
            } else if (arg == "--mac") {
                const auto mac = parseMac(*v);
                if (!mac) return fail("--mac takes six hex pairs such as 00-1a-2b-3c-4d-5e");
                options.net.mac = *mac;
            } else if (arg == "--remote-config") {
                if (*v != "allow" && *v != "prohibit") return fail("--remote-config takes allow or prohibit");
                options.net.remoteConfigAllowed = *v == "allow";
            } else if (arg == "--write-answer") {
                // Any 32-bit code is accepted and passed on unchanged.
                const auto code = parseNumber<std::uint32_t>(*v);
                if (!code) return fail("--write-answer takes a command code");
                options.net.writeAnswerCode = *code;
            } else if (arg == "--write-answer-bytes") {
                const auto bytes = parseNumber<std::uint32_t>(*v);
                // A count of the full answer size or more is refused, so only counts the engine
                // actually cuts to are accepted.
                if (!bytes || *bytes >= net::kWriteAnswerSize) return fail("--write-answer-bytes takes 0 to 15");
                options.net.writeAnswerBytes = *bytes;
            } else if (arg == "--search-fault") {
                const auto fault = parseSearchFault(*v);
                if (!fault) return fail("--search-fault takes chatty, short or empty");
                options.net.searchFault = *fault;
            } else if (arg == "--debug-layout") {
                const auto layout = parseDebugLayout(*v);
                if (!layout) return fail("--debug-layout takes master, slave or user");
                options.device.debugLayout = *layout;
            } else if (arg == "--report-rate") {
                const auto rate = parseReportRate(*v);
                if (!rate) return fail("--report-rate takes fast or a number of reports per second, 1 to 1000");
                options.device.reportRate = *rate;
                // One rate feeds the serial session, the debug reports and the UDP monitor.
                options.net.reportRate = *rate;
            } else if (arg == "--device") {
                options.devicePath = *v;
            } else {
                // Only --quit-after-idle reaches this branch: it is the one name in the list above
                // not handled earlier. Zero is accepted.
                const auto seconds = parseNumber<int>(*v);
                if (!seconds || *seconds < 0) return fail("--quit-after-idle must be a number of seconds");
                options.quitAfterIdleSeconds = *seconds;
            }
        } else {
            // Any other argument, positional ones included, fails.
            return fail("unknown argument " + arg);
        }
    }
    // Checked after the loop, so the order of --monitor and --net does not matter.
    if (options.serialMonitor && !options.netAddress.empty()) {
        return fail("--monitor is the serial line's stream; with --net the UDP monitor runs anyway");
    }
    // Both start the device from a file, so only one may be given, in either order.
    if (!options.configFile.empty() && !options.framesFile.empty()) {
        return fail("--config and --frames cannot be used together");
    }
    return options;
}

}  // namespace korvex::gatewaysim
