#pragma once
// Which other program holds a serial device, as far as the system tells: a
// lock file in the lock folder (LCK..ttyUSB0 with the holder's process id,
// written by terminal programs and by QSerialPort), an advisory flock on the
// device (listed in /proc/locks), or an open descriptor of the device in a
// process the user may look into (/proc/PID/fd, which an exclusive open that
// makes the device busy leaves behind).
//
// The readers take their folders as arguments so tests can point them at a
// folder of their own; every file read is bounded, and its text is read by
// serial/port_lock_text.h.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "serial/port_lock_text.h"

namespace korvex::io {

// A program that holds a device: its process id and its name (empty when the
// system does not say).
struct PortHolder {
    long pid = 0;
    std::string program;

    bool operator==(const PortHolder&) const = default;
};

// The folders a holder is looked for in.
struct HolderPlaces {
    std::vector<std::string> lockFolders{"/var/lock", "/run/lock"};
    std::string procFolder = "/proc";
};

// The name of a running process (its "comm", else the file name of its
// program); empty when unknown.
std::string programName(const std::string& procFolder, long pid);

// Whether a process with this id runs (one we may not signal counts).
bool processRuns(long pid);

// The holder of `devicePath` by a lock file whose process still runs.
std::optional<PortHolder> findLockFileHolder(const std::string& devicePath, const HolderPlaces& places = {});

// The holder of `devicePath` by a live lock file, by an flock, or by an open
// descriptor in another process, tried in that order. Our own process counts
// only for a lock file or an flock (a window of this program may hold it).
std::optional<PortHolder> findPortHolder(const std::string& devicePath, const HolderPlaces& places = {});

}  // namespace korvex::io
