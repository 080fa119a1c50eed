#include "io/port_holder.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace korvex::io {
namespace {

// Process ids above this are not ids (the kernel's limit is 2^22).
constexpr long kLargestPid = 0x7fffffffL;

// At most `limit` bytes of a file; empty when it cannot be read.
std::string readBounded(const std::string& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string out(limit, '\0');
    in.read(out.data(), static_cast<std::streamsize>(limit));
    out.resize(static_cast<std::size_t>(in.gcount()));
    return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// A positive decimal number filling `text` exactly.
std::optional<unsigned long> wholeNumber(std::string_view text, int base) {
    if (text.empty()) return std::nullopt;
    unsigned long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The words of one line, split at blanks.
std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    while (true) {
        while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
        if (line.empty()) return words;
        std::size_t end = 0;
        while (end < line.size() && !isBlank(line[end])) ++end;
        words.push_back(line.substr(0, end));
        line.remove_prefix(end);
    }
}

std::string resolved(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path canonical = std::filesystem::canonical(path, ec);
    return ec ? path : canonical.string();
}

std::optional<PortHolder> holderOf(const HolderPlaces& places, long pid) {
    return PortHolder{pid, programName(places.procFolder, pid)};
}

std::optional<PortHolder> liveLockFileHolder(const std::string& device, const HolderPlaces& places) {
    for (const std::string& folder : places.lockFolders) {
        for (const std::string& name : lockFileNames(device)) {
            const std::optional<long> pid = lockFilePid(readBounded(folder + "/" + name, 256));
            if (pid && processRuns(*pid)) return holderOf(places, *pid);
        }
    }
    return std::nullopt;
}

std::optional<PortHolder> flockHolder(const std::string& device, const HolderPlaces& places) {
    struct stat info {};
    if (::stat(device.c_str(), &info) != 0) return std::nullopt;
    const std::string locks = readBounded(places.procFolder + "/locks", 1 << 20);
    const std::optional<long> pid = flockHolderPid(locks, major(info.st_dev), minor(info.st_dev),
                                                   static_cast<unsigned long>(info.st_ino));
    if (!pid) return std::nullopt;
    return holderOf(places, *pid);
}

// Another process with the device open. Only processes the user may look
// into are seen; the scan stops at the first match.
std::optional<PortHolder> openDescriptorHolder(const std::string& device, const HolderPlaces& places) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const long self = static_cast<long>(::getpid());
    for (fs::directory_iterator process(places.procFolder, ec), end; !ec && process != end; process.increment(ec)) {
        const std::optional<unsigned long> pid = wholeNumber(process->path().filename().string(), 10);
        if (!pid || *pid > static_cast<unsigned long>(kLargestPid) || static_cast<long>(*pid) == self) continue;
        std::error_code fdError;
        for (fs::directory_iterator fd(process->path() / "fd", fdError), fdEnd; !fdError && fd != fdEnd;
             fd.increment(fdError)) {
            std::error_code linkError;
            const fs::path target = fs::read_symlink(fd->path(), linkError);
            if (!linkError && target == device) return holderOf(places, static_cast<long>(*pid));
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string> lockFileNames(const std::string& devicePath) {
    std::vector<std::string> names;
    const std::size_t slash = devicePath.find_last_of('/');
    names.push_back("LCK.." + (slash == std::string::npos ? devicePath : devicePath.substr(slash + 1)));
    static constexpr std::string_view kDevFolder = "/dev/";
    if (devicePath.starts_with(kDevFolder)) {
        std::string below = devicePath.substr(kDevFolder.size());
        for (char& c : below)
            if (c == '/') c = '_';
        if ("LCK.." + below != names.front()) names.push_back("LCK.." + below);
    }
    return names;
}

std::optional<long> lockFilePid(std::string_view content) {
    std::string_view text = content;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    if (!text.empty() && text.front() >= '0' && text.front() <= '9') {
        const std::string_view firstLine = text.substr(0, text.find('\n'));
        const std::optional<unsigned long> pid = wholeNumber(trimmed(firstLine), 10);
        if (!pid || *pid == 0 || *pid > static_cast<unsigned long>(kLargestPid)) return std::nullopt;
        return static_cast<long>(*pid);
    }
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
        procLocks.remove_prefix(newline == std::string_view::npos ? procLocks.size() : newline + 1);
        // "N: KIND MODE ACCESS PID MAJ:MIN:INODE START END"; a waiting lock
        // has "->" after its number and holds nothing.
        const std::vector<std::string_view> words = wordsOf(line);
        if (words.size() < 6 || words[1] == "->") continue;
        const std::string_view where = words[5];
        const std::size_t first = where.find(':');
        const std::size_t second = first == std::string_view::npos ? first : where.find(':', first + 1);
        if (second == std::string_view::npos) continue;
        const auto lockMajor = wholeNumber(where.substr(0, first), 16);
        const auto lockMinor = wholeNumber(where.substr(first + 1, second - first - 1), 16);
        const auto lockInode = wholeNumber(where.substr(second + 1), 10);
        const auto pid = wholeNumber(words[4], 10);
        if (!lockMajor || !lockMinor || !lockInode || !pid) continue;
        if (*lockMajor == major && *lockMinor == minor && *lockInode == inode && *pid > 0 &&
            *pid <= static_cast<unsigned long>(kLargestPid))
            return static_cast<long>(*pid);
    }
    return std::nullopt;
}

std::string programName(const std::string& procFolder, long pid) {
    const std::string folder = procFolder + "/" + std::to_string(pid);
    const std::string comm{trimmed(readBounded(folder + "/comm", 64))};
    if (!comm.empty()) return comm;
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink(folder + "/exe", ec);
    return ec ? std::string() : program.filename().string();
}

bool processRuns(long pid) {
    if (pid <= 0 || pid > kLargestPid) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::optional<PortHolder> findLockFileHolder(const std::string& devicePath, const HolderPlaces& places) {
    return liveLockFileHolder(resolved(devicePath), places);
}

std::optional<PortHolder> findPortHolder(const std::string& devicePath, const HolderPlaces& places) {
    const std::string device = resolved(devicePath);
    if (auto holder = liveLockFileHolder(device, places)) return holder;
    if (auto holder = flockHolder(device, places)) return holder;
    return openDescriptorHolder(device, places);
}

}  // namespace korvex::io
