/*
 * Works out which program holds a serial device from outside text. lockFileNames builds the
 * lock-file names a device path may have. lockFilePid reads a process id from a lock file's bytes,
 * as text or as a binary number. flockHolderPid scans /proc/locks text for the holder of a lock on
 * a given device number and inode. The two unnamed helpers give strict number parsing and
 * splitting at blanks; no function keeps state between calls.
 */
#include "serial/port_lock_text.h"
#include "model/blank_text.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace korvex::serial {
namespace {

// A non-negative number in `base` filling `text` exactly.
std::optional<unsigned long> wholeNumber(std::string_view text, int base) {
    if (text.empty()) return std::nullopt;
    unsigned long value = 0;
    // from_chars takes no leading blanks, no '+' and, for this unsigned type, no '-', and an
    // overflow is an error, so " 7", "-1" and too-long digit runs all give nothing.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The end check refuses trailing characters: "12x" parses 12 but stops at 'x', so it gives
    // nothing.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The words of one line, split at blanks.
std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    while (true) {
        while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
        // Trailing blanks end the loop here, so no empty word is ever pushed; a line of blanks
        // only gives no words.
        if (line.empty()) return words;
        std::size_t end = 0;
        while (end < line.size() && !isBlank(line[end])) ++end;
        // The words are views into the caller's text and live only as long as it.
        words.push_back(line.substr(0, end));
        line.remove_prefix(end);
    }
}

}  // namespace

std::vector<std::string> lockFileNames(const std::string& devicePath) {
    std::vector<std::string> names;
    const std::size_t slash = devicePath.find_last_of('/');
    // Always the first name: the part after the last '/', e.g. "/dev/ttyUSB0" gives
    // "LCK..ttyUSB0"; a path without '/' is used whole.
    names.push_back("LCK.." + (slash == std::string::npos ? devicePath : devicePath.substr(slash + 1)));
    static constexpr std::string_view kDevFolder = "/dev/";
    if (devicePath.starts_with(kDevFolder)) {
        std::string below = devicePath.substr(kDevFolder.size());
        for (char& c : below)
            if (c == '/') c = '_';
        // For "/dev/pts/3" this adds "LCK..pts_3" after "LCK..3"; for "/dev/ttyUSB0" both forms
        // are equal, so only one name is returned.
        if ("LCK.." + below != names.front()) names.push_back("LCK.." + below);
    }
    return names;
}

std::optional<long> lockFilePid(std::string_view content) {
    std::string_view text = content;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // The text form is chosen when the first non-blank byte is a digit. Only the first line
    // counts, trimmed, so "  4242 \nx" gives 4242.
    if (!text.empty() && text.front() >= '0' && text.front() <= '9') {
        const std::string_view firstLine = text.substr(0, text.find('\n'));
        const std::optional<unsigned long> pid = wholeNumber(trimmed(firstLine), 10);
        // Zero and anything above kLargestPid are refused, so the cast to long keeps the value.
        if (!pid || *pid == 0 || *pid > static_cast<unsigned long>(kLargestPid)) return std::nullopt;
        return static_cast<long>(*pid);
    }
    // Four bytes whose first byte is a digit took the text path above and never reach this branch.
    if (content.size() == sizeof(std::int32_t)) {
        std::int32_t binary = 0;
        std::memcpy(&binary, content.data(), sizeof binary);
        if (binary > 0) return static_cast<long>(binary);
    }
    return std::nullopt;
}

std::optional<long> flockHolderPid(std::string_view procLocks, unsigned major, unsigned minor,
                                   unsigned long inode) {
    while (!procLocks.empty()) {
        const std::size_t newline = procLocks.find('\n');
        const std::string_view line = procLocks.substr(0, newline);
        // A last line without '\n' makes newline npos, which consumes the rest and ends the loop.
        procLocks.remove_prefix(newline == std::string_view::npos ? procLocks.size() : newline + 1);
        // "N: KIND MODE ACCESS PID MAJ:MIN:INODE START END"; a waiting lock
        // has "->" after its number and holds nothing.
        const std::vector<std::string_view> words = wordsOf(line);
        if (words.size() < 6 || words[1] == "->") continue;
        const std::string_view where = words[5];
        const std::size_t first = where.find(':');
        // Both colons of MAJ:MIN:INODE are needed; with fewer the line is skipped.
        const std::size_t second = first == std::string_view::npos ? first : where.find(':', first + 1);
        if (second == std::string_view::npos) continue;
        // Major and minor are hex and the inode decimal: "08:1a:1234" is major 8, minor 26, inode
        // 1234.
        const auto lockMajor = wholeNumber(where.substr(0, first), 16);
        const auto lockMinor = wholeNumber(where.substr(first + 1, second - first - 1), 16);
        const auto lockInode = wholeNumber(where.substr(second + 1), 10);
        const auto pid = wholeNumber(words[4], 10);
        if (!lockMajor || !lockMinor || !lockInode || !pid) continue;
        // The first held lock on the matching file is returned; later lines are not read.
        if (*lockMajor == major && *lockMinor == minor && *lockInode == inode && *pid > 0 &&
            *pid <= static_cast<unsigned long>(kLargestPid))
            return static_cast<long>(*pid);
    }
    return std::nullopt;
}

}  // namespace korvex::serial
