#pragma once
// Texts of the undo history: the Edit menu's Undo and Redo entries and the
// names of the steps they take back or do again.
#include "model/texts/text.h"

namespace korvex::texts {

KORVEX_TEXT(CmdUndo, "Undo\tCtrl+Z");
KORVEX_TEXT(CmdRedo, "Redo\tCtrl+Y");
KORVEX_TEXT(CmdUndoStep, "Undo %1\tCtrl+Z");
KORVEX_TEXT(CmdRedoStep, "Redo %1\tCtrl+Y");

// Step names
KORVEX_TEXT(StepEditValue, "Edit %1");
KORVEX_TEXT(StepRenameNode, "Rename Node");
KORVEX_TEXT(StepAddNode, "Add Node");
KORVEX_TEXT(StepDeleteNode, "Delete Node");
KORVEX_TEXT(StepAddCommand, "Add Command");
KORVEX_TEXT(StepDeleteCommand, "Delete Command");
KORVEX_TEXT(StepPasteNode, "Paste Node");
KORVEX_TEXT(StepCalculateMapping, "Calculate Mapping Address");
KORVEX_TEXT(StepConflictDetection, "Mapping Address Conflict Detection");
KORVEX_TEXT(StepEditBaseAddress, "Edit Base Address");
KORVEX_TEXT(StepCancelBaseAddress, "Cancel Base Address");
KORVEX_TEXT(StepUpload, "Upload");
KORVEX_TEXT(StepImportCommands, "Import Commands");
KORVEX_TEXT(StepChange, "Change");

}  // namespace korvex::texts
