/*
 * Runs the subnet test on the serial port chosen for the transfers, first letting the user choose
 * one, and reports a message instead when still no port is chosen.
 */
#include "app/modbus/test_subnet_command.h"

#include "app/modbus/test_subnet_dialog.h"
#include "model/operator.h"
#include "model/texts.h"
#include "serial/port_choice.h"

namespace korvex::app {

void runTestSubnetCommand(const SerialCommandContext& c) {
    ensurePortChosen(c);
    const auto port = serial::chosenPortName(c.ports);
    if (!port) {
        c.op.showMessage(Message{texts::NoSerialPort, {}});
        return;
    }
    TestSubnetDialog dialog(c.parent, c.project, *port, c.opener);
    dialog.exec();
}

}  // namespace korvex::app
