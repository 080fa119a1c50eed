/*
 * Opens the Monitor/Modify port: takes the chosen port's name and copies the saved line settings,
 * but forces kSerialMonitorBaud, 8 data bits and no parity. On failure it picks the message by the
 * stage that failed.
 */
#include "monitor/monitor_port.h"

#include "model/texts.h"
#include "monitor/monitor_types.h"

namespace korvex::monitor {

MonitorPortOpen openMonitorPort(serial::PortOpener& opener, const serial::SerialPorts& ports) {
    MonitorPortOpen out;
    const std::optional<std::string> name = serial::chosenPortName(ports);
    // With no chosen port the result has no name, no link, and portMissing stays false.
    if (!name) {
        out.failure = Message{texts::MonitorPortOpenFailed, {}};
        return out;
    }
    out.name = *name;
    serial::PortOpenRequest request;
    request.path = *name;
    request.line = serial::lineSettingsOf(ports.settings);
    request.line.baudRate = kSerialMonitorBaud;
    request.line.dataBits = 8;
    request.line.parity = serial::Parity::None;
    serial::PortOpenError error;
    out.link = opener.open(request, error);
    if (out.link) return out;
    Message stage{texts::MonitorPortOpenFailed, {}};
    // Only the line-state read and write stages get their own text; every other stage keeps the
    // open-failure text.
    if (error.stage == serial::PortOpenError::Stage::ReadLineState) stage = Message{texts::PortLineStateReadFailed, {}};
    if (error.stage == serial::PortOpenError::Stage::WriteLineState)
        stage = Message{texts::PortLineStateWriteFailed, {}};
    out.failure = serial::portFailureMessage(stage, *name, error);
    out.portMissing = error.missing;
    return out;
}

}  // namespace korvex::monitor
