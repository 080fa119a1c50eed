/*
 * Finds the running program's folder through /proc/self/exe and looks up read-only data files
 * relative to it. A file beside the program is preferred to one in the nearest share/korvex
 * folder. Each lookup gives an empty string when the folder is unknown or nothing is found.
 */
#include "model/data_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace korvex {
namespace {

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Needs a non-empty dir; every caller returns early on an empty one.
std::string withSlash(const std::string& dir) { return dir.back() == '/' ? dir : dir + "/"; }

// The path without "." and ".." parts and links, as messages should name it.
std::string canonical(const std::string& path) {
    char resolved[PATH_MAX];
    // When realpath fails, the path is returned as given.
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

}  // namespace

std::string executableDirectory() {
    std::string buf(4096, '\0');
    // readlink writes no terminating zero, so the buffer is cut to the n bytes it reported.
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return {};
    buf.resize(static_cast<size_t>(n));
    const auto slash = buf.find_last_of('/');
    if (slash == std::string::npos) return {};
    // A program lying directly in the root gives "/" rather than an empty folder.
    return slash == 0 ? "/" : buf.substr(0, slash);
}

std::string dataDirectory(const std::string& executableDir) {
    if (executableDir.empty()) return {};
    std::string up = withSlash(executableDir) + "../";
    // Tries ../, ../../ and ../../../ in turn, and the first one that exists is returned resolved.
    for (int level = 0; level < 3; ++level, up += "../") {
        const std::string candidate = up + "share/korvex";
        if (isDirectory(candidate)) return canonical(candidate);
    }
    return {};
}

std::string findDataFile(const std::string& executableDir, const std::string& name) {
    if (executableDir.empty()) return {};
    const std::string beside = withSlash(executableDir) + name;
    if (isRegularFile(beside)) return beside;
    const std::string data = dataDirectory(executableDir);
    if (data.empty()) return {};
    const std::string shared = withSlash(data) + name;
    return isRegularFile(shared) ? shared : std::string{};
}

std::string installedDesktopEntry(const std::string& executableDir) {
    if (executableDir.empty()) return {};
    const std::string entry = withSlash(executableDir) + "../share/applications/korvex.desktop";
    return isRegularFile(entry) ? canonical(entry) : std::string{};
}

}  // namespace korvex
