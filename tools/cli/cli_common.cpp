/*
 * Helpers shared by the korvex-cli commands: reporting to stderr along with the exit codes,
 * turning project texts into printable UTF-8, scanning options, and loading and saving projects
 * with any error printed. Options removes what it takes from its own copy of the arguments. A
 * command therefore calls value(), values() and flag() first and positional() last, and
 * positional() reports any option-like words still left. value() and positional() keep an earlier
 * error, while values() overwrites it with a missing-value error. The --plc-blocks parser sits in
 * a function-local static that registerPlcBlocksParser fills and takePlcBlocksOption reads, so it
 * must be registered before the option is taken.
 */
#include "cli_common.h"

#include <iostream>

#include "mapping/plc_blocks.h"
#include "model/encoding.h"
#include "model/kvx_file.h"
#include "model/texts.h"

#ifdef KORVEX_CLI_WITH_IO
#include "io/port_opener.h"
#include "io/serial_byte_link.h"
#endif

namespace korvex::cli {

int fail(const Message& message) {
    std::cerr << message.text() << '\n';
    if (message.hasCause()) std::cerr << message.causeText() << '\n';
    return kExitFailure;
}

std::string printable(std::string_view bytes) {
    std::string out = windows1252ToUtf8(bytes);
    std::string clean;
    clean.reserve(out.size());
    for (size_t i = 0; i < out.size(); ++i) {
        // Only a CR directly followed by an LF is dropped: "a\r\nb" becomes "a\nb", while a lone
        // CR is kept.
        if (out[i] == '\r' && i + 1 < out.size() && out[i + 1] == '\n') continue;
        clean += out[i];
    }
    return clean;
}

std::string messageLines(const Message& message) {
    // Trailing CRs and LFs are stripped first, so each line ends with exactly one LF whatever the
    // message text ended with.
    auto line = [](const std::string& raw) {
        std::string text = printable(raw);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        return text + '\n';
    };
    std::string out = line(message.text());
    if (message.hasCause()) out += line(message.causeText());
    return out;
}

void printMessageLine(const Message& message) { std::cout << messageLines(message); }

std::string dataFieldText(const std::string& hex) {
    // Text containing a blank, or shorter than three characters, comes back unchanged: "0a" stays
    // as it is, while "abc" becomes "ab c".
    if (hex.find(' ') != std::string::npos || hex.size() < 3) return hex;
    std::string out;
    for (std::size_t i = 0; i < hex.size(); ++i) {
        // A blank goes before every even index except 0, so "0a1b2c" becomes "0a 1b 2c".
        if (i && i % 2 == 0) out += ' ';
        out += hex[i];
    }
    return out;
}

int usage(const std::string& what) {
    std::cerr << "korvex-cli: " << what << "\n(run korvex-cli --help for the commands)\n";
    return kExitUsage;
}

std::optional<std::string> Options::value(const std::string& name) {
    const std::vector<std::string> found = values(name);
    if (found.empty()) return std::nullopt;
    // A missing value (reported by values()) stands over this error.
    if (found.size() > 1 && error_.empty()) error_ = name + " is given more than once";
    // With repeats the last value wins: "--subnet 1 --subnet 2" gives "2", and the repeat error is
    // also set.
    return found.back();
}

std::vector<std::string> Options::values(const std::string& name) {
    std::vector<std::string> found;
    for (size_t i = 0; i < args_.size();) {
        if (args_[i] == name) {
            // A name that is the last word has no value: it is erased, and its error overwrites
            // any earlier one.
            if (i + 1 >= args_.size()) {
                error_ = name + " needs a value";
                args_.erase(args_.begin() + static_cast<long>(i));
                continue;
            }
            found.push_back(args_[i + 1]);
            // The name and its value are erased together, and i is not advanced because the next
            // word has moved into position i.
            args_.erase(args_.begin() + static_cast<long>(i), args_.begin() + static_cast<long>(i) + 2);
            continue;
        }
        ++i;
    }
    return found;
}

// Every occurrence is removed, and a repeated flag is not an error.
bool Options::flag(const std::string& name) {
    bool found = false;
    for (size_t i = 0; i < args_.size();) {
        if (args_[i] == name) {
            found = true;
            args_.erase(args_.begin() + static_cast<long>(i));
            continue;
        }
        ++i;
    }
    return found;
}

std::vector<std::string> Options::positional() {
    for (const auto& a : args_) {
        // A lone "-" counts as positional, and only the first leftover option is named in the
        // error.
        if (a.size() > 1 && a[0] == '-' && error_.empty()) error_ = "unknown option " + a;
    }
    return args_;
}

std::optional<std::vector<std::string>> Options::positional(std::size_t count, const std::string& wrongCount) {
    std::vector<std::string> pos = positional();
    // An option error is reported in preference to a wrong word count.
    if (!error_.empty()) {
        usage(error_);
        return std::nullopt;
    }
    if (pos.size() != count) {
        usage(wrongCount);
        return std::nullopt;
    }
    return pos;
}

bool loadProject(const std::string& path, Project& project, const PlcAddressing* plc) {
    if (auto err = openProject(path, project, plc)) {
        fail(*err);
        return false;
    }
    return true;
}

bool saveProject(const std::string& path, Project& project, const PlcAddressing* plc) {
    if (auto err = writeProject(path, project, plc)) {
        fail(*err);
        return false;
    }
    return true;
}

namespace {
PlcBlocksParser& plcParser() {
    // Initialized once to nullptr, so takePlcBlocksOption refuses the option until a parser has
    // been registered.
    static PlcBlocksParser parser = nullptr;
    return parser;
}
}  // namespace

// Always returns true, and a later call replaces the earlier parser.
bool registerPlcBlocksParser(PlcBlocksParser parser) {
    plcParser() = parser;
    return true;
}

bool takePlcBlocksOption(Options& options, std::unique_ptr<PlcAddressing>& plc, std::string& error) {
    const auto text = options.value("--plc-blocks");
    if (!text) return true;
    if (!plcParser()) {
        error = "--plc-blocks is not available in this build";
        return false;
    }
    // A nullptr result means the text was refused, with the parser's reason written into error.
    plc = plcParser()(*text, error);
    return plc != nullptr;
}

// Null when the mode is off or when the addressing is not a PlcBlocks.
const PlcBlocks* TransferOptions::blocks() const { return dynamic_cast<const PlcBlocks*>(plc.get()); }

#ifdef KORVEX_CLI_WITH_IO
std::unique_ptr<serial::ByteLink> openSerialPort(const std::string& path) {
    io::SerialPortOpener opener;
    serial::PortOpenError error;
    // Opened with default LineSettings and kPortQueueSize, and error is filled in when opening
    // fails.
    auto link = opener.open({path, serial::LineSettings{}, serial::kPortQueueSize}, error);
    if (!link) {
        // A port in use or refused says why and what to do; others as ever.
        const Message stage{texts::PortOpenFailed, {path}};
        // Either message is printed and the null link is still returned, so the caller only needs
        // to test for null.
        fail(error.inUse || error.permissionDenied ? serial::portFailureMessage(stage, path, error) : stage);
    }
    return link;
}
#endif

}  // namespace korvex::cli
