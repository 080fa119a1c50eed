#pragma once
// The transfers' PortOpener over the real port: a SerialByteLink with the
// requested line settings and queue size, holding an flock on the device while
// it is open. A failure says why: a device that is gone, one another program
// holds (with that program, where the system tells), or a refused permission
// (with the group that owns the device, so the message can tell the user which
// group to join).
#include <string>

#include "serial/port_open.h"

namespace korvex::io {

class SerialPortOpener : public serial::PortOpener {
public:
    std::unique_ptr<serial::ByteLink> open(const serial::PortOpenRequest& request,
                                           serial::PortOpenError& error) override;
};

// Fills `error` for a device that could not be opened: missing when it does
// not exist; when the port layer refused it (`refused`), a permission refused
// to this user, else in use by another program.
void classifyOpenFailure(const std::string& path, bool refused, serial::PortOpenError& error);

// Marks the device as held by another program, named where the system tells.
void markInUse(const std::string& path, serial::PortOpenError& error);

// The name of the group that owns the device file (symbolic links followed);
// empty when it cannot be found.
std::string owningGroupOf(const std::string& path);

}  // namespace korvex::io
