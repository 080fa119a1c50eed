/*
 * Finds the project command a monitor report refers to by comparing parsed decimal fields, and
 * gives the decoding shape of the command found.
 */
#include "monitor/report_command.h"

#include <algorithm>

#include "model/value_checks.h"

namespace korvex::monitor {

std::optional<CommandRef> findReportCommand(const Project& project, const ReportKey& key) {
    for (int s = 0; s < kSubnetCount; ++s) {
        // A given subnet limits the search to that one; otherwise subnets are searched in order
        // and the first match wins.
        if (key.subnet && *key.subnet != s) continue;
        const SubnetConfig& subnet = project.subnet(s);
        // The count is clamped to 0 through the table size, so a negative or too-large count never
        // indexes past the table.
        const int used = std::clamp(subnet.commandCount, 0, static_cast<int>(subnet.commands.size()));
        for (int c = 0; c < used; ++c) {
            const ModbusCommand& command = subnet.commands[static_cast<std::size_t>(c)];
            // A field that does not parse gives nullopt, which never equals a wrapped key value.
            if (parseDecimal(command.slaveAddress) != std::optional<std::int64_t>(key.slave)) continue;
            if (parseDecimal(command.startAddress) != std::optional<std::int64_t>(key.start)) continue;
            if (key.function && parseDecimal(command.functionCode) != std::optional<std::int64_t>(*key.function))
                continue;
            return CommandRef{s, c};
        }
    }
    return std::nullopt;
}

CommandShape shapeOfCommand(const Project& project, const CommandRef& ref) {
    const SubnetConfig& subnet = project.subnet(ref.subnet);
    // at() throws std::out_of_range for an index beyond the table; the data-filter setting comes
    // from the whole project.
    return shapeOfCommand(subnet.commands.at(static_cast<std::size_t>(ref.command)), usesDataFilter(project));
}

}  // namespace korvex::monitor
