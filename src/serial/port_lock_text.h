#pragma once
// The texts that tell which program holds a serial device: the names of its
// lock file in the lock folder (LCK..ttyUSB0, as terminal programs and
// QSerialPort write them), the process id such a file holds, and the holder of
// an flock as /proc/locks lists it. Readers of outside bytes: every count and
// number is checked before use.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::serial {

// Process ids above this are not ids (the kernel's limit is 2^22).
inline constexpr long kLargestPid = 0x7fffffffL;

// The names a lock file of `devicePath` may have: "LCK.." followed by the
// device's file name, and by its path below /dev with '/' as '_' (the form
// QSerialPort uses, "LCK..pts_3" for /dev/pts/3). Symbolic links such as
// /dev/serial/by-id/... should be resolved by the caller.
std::vector<std::string> lockFileNames(const std::string& devicePath);

// The process id a lock file holds: decimal text (blank-padded, possibly
// followed by more lines) or a 4-byte binary number in the machine's order.
// Nothing for anything else or an id that is not positive.
std::optional<long> lockFilePid(std::string_view content);

// The process holding a lock on the file with this device number and inode,
// from the text of /proc/locks; nothing when none is listed.
std::optional<long> flockHolderPid(std::string_view procLocks, unsigned major, unsigned minor,
                                   unsigned long inode);

}  // namespace korvex::serial
