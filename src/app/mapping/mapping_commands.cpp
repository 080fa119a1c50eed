/*
 * Adapters between the main window's single MappingProgramState and the mapping tools: each picks
 * out the PLC state, the mapping state or the base-question flag its tool needs, and turns the
 * tool's outcome into a bool that tells the window whether to refresh.
 */
#include "app/mapping/mapping_commands.h"

#include "app/mapping/mapping_conflict_view.h"
#include "app/mapping/mapping_edit_base_dialog.h"

namespace korvex::app {

bool runCalculateMapping(Project& project, MappingProgramState& state, Operator& op) {
    // Any outcome but Declined counts as a run, even when nothing changed.
    return runCalculateMappingCommand(project, state.mapping, state.plc.active(), op) != CalculateOutcome::Declined;
}

bool runConflictDetection(QWidget* parent, Project& project, MappingProgramState& state, Operator& op) {
    const bool before = state.plc.plcAddressMode;
    runConflictCommand(parent, project, state.plc, state.baseQuestionDone, op);
    // Only a change of PLC mode counts here.
    return state.plc.plcAddressMode != before;
}

bool runEditBaseAddressCommand(QWidget* parent, Project& project, MappingProgramState& state, Operator& op) {
    return runEditBaseAddress(parent, state.plc, project, op);
}

void runCancelBaseAddress(Project& project, MappingProgramState& state) { cancelBaseAddress(state.plc, project); }

}  // namespace korvex::app
