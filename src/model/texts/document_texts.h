#pragma once
// Texts of the open document as the main window names it: its title bar, the
// status line after a save, and renaming a node from the Edit menu.
#include "model/texts/text.h"

namespace korvex::texts {

// %1: the document's file name, %2: the program's short name. "[*]" is where
// the window shows its modified mark.
KORVEX_TEXT(DocumentWindowTitle, "%1[*] - %2");
KORVEX_TEXT(DocumentUntitled, "Untitled");
KORVEX_TEXT(DocumentSaved, "Saved %1");
KORVEX_TEXT(CmdRenameNode, "Rename Node");

}  // namespace korvex::texts
