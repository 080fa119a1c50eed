#pragma once
// Tools > "Test Subnet...": the port dialog when no port is chosen yet, then
// the subnet test window on the chosen port.
#include "app/transfer/transfer_commands.h"

namespace korvex::app {

void runTestSubnetCommand(const SerialCommandContext& c);

}  // namespace korvex::app
