#pragma once
// The check an uploaded configuration passes before it replaces the project:
// every value the block carried must be one the editor would have let the user
// enter (the same ranges and choice lists, from model/value_ranges.h).
#include <optional>

#include "model/project.h"
#include "model/texts/text.h"

namespace korvex::net {

// The grid row label of the first value of the Ethernet fields (addressing,
// then subnets 1 and 2 with their commands, in block order) that the editor
// would refuse; nullopt when all of them are acceptable.
std::optional<Text> firstValueOutOfRange(const Project& project);

}  // namespace korvex::net
