#pragma once
// Which command of the project a report belongs to: the first used command of
// the subnet whose slave address and starting address are the report's (and
// whose function code is the report's, when the report names one). The values
// of a report are decoded by that command's shape.
#include <cstdint>
#include <optional>

#include "model/project.h"
#include "monitor/report_values.h"

namespace korvex::monitor {

struct CommandRef {
    int subnet = 0;   // 0-based
    int command = 0;  // 0-based index into the subnet's commands

    bool operator==(const CommandRef&) const = default;
};

struct ReportKey {
    std::optional<int> subnet;  // nullopt: the first subnet with a match
    std::uint8_t slave = 0;
    std::uint16_t start = 0;
    std::optional<std::uint8_t> function;
};

// Only the used commands (0 .. commandCount - 1, bounded by the table) are
// looked at; fields that do not read as numbers never match.
std::optional<CommandRef> findReportCommand(const Project& project, const ReportKey& key);

// The shape of the command `ref` names (see shapeOfCommand).
CommandShape shapeOfCommand(const Project& project, const CommandRef& ref);

}  // namespace korvex::monitor
