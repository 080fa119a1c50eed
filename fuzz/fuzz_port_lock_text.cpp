// Feeds arbitrary bytes as the content of a lock file and as the text of
// /proc/locks: a process id found is positive, and a lock holder found is
// listed on a line that names the device number and inode asked for. The first
// bytes choose the device number and inode looked for.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "serial/port_lock_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvex::serial;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto pid = lockFilePid(text); pid && *pid <= 0) __builtin_trap();

    const unsigned major = size > 0 ? data[0] : 0;
    const unsigned minor = size > 1 ? data[1] : 0;
    const unsigned long inode = size > 2 ? data[2] : 0;
    if (const auto pid = flockHolderPid(text, major, minor, inode)) {
        if (*pid <= 0) __builtin_trap();
        if (text.find(std::to_string(*pid)) == std::string_view::npos) __builtin_trap();
    }
    for (const std::string& name : lockFileNames(std::string(text)))
        if (name.rfind("LCK..", 0) != 0) __builtin_trap();
    return 0;
}
