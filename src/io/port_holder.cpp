/*
 * Looks for another process that holds a serial device, using three sources: lock files in the
 * lock folders, flock entries in the proc folder's locks file, and the fd links of every process.
 * The device path is canonicalised once, so a symlinked name and the real node compare equal. Each
 * source yields a pid, which becomes a PortHolder with the program name read from the proc folder.
 * findPortHolder tries the sources in order and stops at the first hit, while findLockFileHolder
 * asks only the lock files.
 */
#include "io/port_holder.h"
#include "model/blank_text.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>

namespace korvex::io {

using serial::flockHolderPid;
using serial::kLargestPid;
using serial::lockFileNames;
using serial::lockFilePid;

namespace {

// At most `limit` bytes of a file; empty when it cannot be read.
std::string readBounded(const std::string& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    // The buffer is sized to the limit and then shrunk to the bytes read, so a longer file is cut
    // at limit and an unreadable one gives an empty string.
    std::string out(limit, '\0');
    in.read(out.data(), static_cast<std::streamsize>(limit));
    out.resize(static_cast<std::size_t>(in.gcount()));
    return out;
}

// The process id a /proc entry is named by; nothing for other entries.
std::optional<long> processId(const std::string& name) {
    // from_chars must consume the whole name, so entries such as "self" or "12abc" give nothing,
    // and ids outside 1..kLargestPid are refused.
    if (name.empty() || name.size() > 10) return std::nullopt;
    long pid = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (ec != std::errc() || end != name.data() + name.size() || pid <= 0 || pid > kLargestPid) return std::nullopt;
    return pid;
}

std::string resolved(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path canonical = std::filesystem::canonical(path, ec);
    // A path that cannot be resolved, such as a missing device, is used as given.
    return ec ? path : canonical.string();
}

std::optional<PortHolder> holderOf(const HolderPlaces& places, long pid) {
    return PortHolder{pid, programName(places.procFolder, pid)};
}

std::optional<PortHolder> liveLockFileHolder(const std::string& device, const HolderPlaces& places) {
    for (const std::string& folder : places.lockFolders) {
        // Every lock folder is tried with every lock file name of the device; a lock whose process
        // no longer runs is treated as stale and the search goes on.
        for (const std::string& name : lockFileNames(device)) {
            const std::optional<long> pid = lockFilePid(readBounded(folder + "/" + name, 256));
            if (pid && processRuns(*pid)) return holderOf(places, *pid);
        }
    }
    return std::nullopt;
}

std::optional<PortHolder> flockHolder(const std::string& device, const HolderPlaces& places) {
    struct stat info {};
    // An flock entry names the device number of the file system holding the node and its inode, so
    // a device that cannot be stat'ed has no flock holder.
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
    // Iteration errors end the scan quietly, and a process whose fd folder cannot be read is
    // skipped; our own pid is skipped so this program's own open does not count.
    for (fs::directory_iterator process(places.procFolder, ec), end; !ec && process != end; process.increment(ec)) {
        const std::optional<long> pid = processId(process->path().filename().string());
        if (!pid || *pid == self) continue;
        std::error_code fdError;
        for (fs::directory_iterator fd(process->path() / "fd", fdError), fdEnd; !fdError && fd != fdEnd;
             fd.increment(fdError)) {
            std::error_code linkError;
            const fs::path target = fs::read_symlink(fd->path(), linkError);
            if (!linkError && target == device) return holderOf(places, *pid);
        }
    }
    return std::nullopt;
}

}  // namespace

std::string programName(const std::string& procFolder, long pid) {
    const std::string folder = procFolder + "/" + std::to_string(pid);
    // comm is read to at most 64 bytes and trimmed; when it is empty the exe link's file name is
    // used, and an unreadable link gives an empty name.
    const std::string comm{trimmed(readBounded(folder + "/comm", 64))};
    if (!comm.empty()) return comm;
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink(folder + "/exe", ec);
    return ec ? std::string() : program.filename().string();
}

bool processRuns(long pid) {
    if (pid <= 0 || pid > kLargestPid) return false;
    // Signal 0 tests for the process without sending anything; EPERM means it exists but belongs
    // to someone else, so it counts as running.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::optional<PortHolder> findLockFileHolder(const std::string& devicePath, const HolderPlaces& places) {
    return liveLockFileHolder(resolved(devicePath), places);
}

std::optional<PortHolder> findPortHolder(const std::string& devicePath, const HolderPlaces& places) {
    const std::string device = resolved(devicePath);
    // The fd scan comes last because it walks every process and every descriptor.
    if (auto holder = liveLockFileHolder(device, places)) return holder;
    if (auto holder = flockHolder(device, places)) return holder;
    return openDescriptorHolder(device, places);
}

}  // namespace korvex::io
