#pragma once
// Importing a command list into a subnet. Every value goes through the editor's
// own commit rules, row by row, as if it were typed into the property grid; any
// refused value fails the whole import and leaves the project as it was.
#include <optional>
#include <string>
#include <vector>

#include "export/command_list.h"
#include "model/project.h"
#include "model/texts/text.h"

namespace korvex {

class PlcAddressing;
class PlcBlocks;
struct MappingState;

struct ImportOptions {
    int subnet = 0;       // 0-based
    bool append = false;  // false: the list replaces the subnet's nodes and commands
    const PlcAddressing* plc = nullptr;  // PLC base-address mode, as in the editor
    const PlcBlocks* blocks = nullptr;   // for the automatic mapping in PLC mode
    MappingState* mapping = nullptr;     // the program's mapping state (nullptr: a fresh one)
};

// A value that was not taken: the row (line of the file), the column and the
// message the grid would have given.
struct ImportRefusal {
    int line = 0;
    ListColumn column = ListColumn::SlaveAddress;
    Message message;
};

struct ImportOutcome {
    std::optional<Message> failure;       // the import could not start (no such subnet, not a master)
    std::vector<ImportRefusal> refusals;  // in row order
    bool mappingRan = false;              // mapping addresses were empty: the automatic mapping ran
    std::vector<Message> mappingMessages;  // what the automatic mapping said
    bool ok() const { return !failure && refusals.empty(); }
};

// Imports the list into the project. On failure the project is not changed.
ImportOutcome importCommandList(Project& project, const CommandList& list, const ImportOptions& options);

// "row R, COLUMN: MESSAGE".
std::string refusalLine(const ImportRefusal& refusal);

}  // namespace korvex
