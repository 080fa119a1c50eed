#include "io/port_opener.h"

#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <vector>

#include "io/port_holder.h"
#include "io/serial_byte_link.h"

namespace korvex::io {

std::unique_ptr<serial::ByteLink> SerialPortOpener::open(const serial::PortOpenRequest& request,
                                                         serial::PortOpenError& error) {
    // The port layer takes a lock file that names no program of its own for
    // a stale one; a terminal program's lock still running is respected here.
    if (const std::optional<PortHolder> holder = findLockFileHolder(request.path);
        holder && holder->pid != static_cast<long>(::getpid())) {
        error.stage = serial::PortOpenError::Stage::Open;
        error.inUse = true;
        error.holderPid = holder->pid;
        error.holderProgram = holder->program;
        return nullptr;
    }
    std::string reason;
    bool permissionDenied = false;
    std::unique_ptr<SerialByteLink> link = SerialByteLink::open(request.path, request.line, &reason,
                                                                &permissionDenied, request.queueSize);
    if (link) {
        // Programs that share a device by flock see the port taken while the
        // link lives; one that holds it already makes the port in use.
        if (::flock(link->descriptor(), LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) return link;
        link.reset();
        error.stage = serial::PortOpenError::Stage::Open;
        markInUse(request.path, error);
        return nullptr;
    }
    error.stage = serial::PortOpenError::Stage::Open;
    error.reason = reason;
    classifyOpenFailure(request.path, permissionDenied, error);
    return nullptr;
}

void markInUse(const std::string& path, serial::PortOpenError& error) {
    error.inUse = true;
    error.permissionDenied = false;
    if (const std::optional<PortHolder> holder = findPortHolder(path)) {
        error.holderPid = holder->pid;
        error.holderProgram = holder->program;
    }
}

void classifyOpenFailure(const std::string& path, bool refused, serial::PortOpenError& error) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        error.missing = errno == ENOENT || errno == ENOTDIR;
        return;
    }
    // The port layer reports a lock taken, a busy device and a refused
    // permission alike; only the last leaves the device closed to this user.
    if (!refused) return;
    if (::access(path.c_str(), R_OK | W_OK) != 0 && (errno == EACCES || errno == EPERM)) {
        error.permissionDenied = true;
        error.owningGroup = owningGroupOf(path);
        return;
    }
    markInUse(path, error);
}

std::string owningGroupOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {};
    long size = ::sysconf(_SC_GETGR_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    struct group entry {};
    struct group* found = nullptr;
    if (::getgrgid_r(info.st_gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
    return found->gr_name ? std::string(found->gr_name) : std::string();
}

}  // namespace korvex::io
