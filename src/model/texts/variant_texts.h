#pragma once
// Texts of the new-project question: which gateway variant a new project is for.
#include "model/texts/text.h"

namespace korvex::texts {

KORVEX_TEXT(NewProjectTitle, "New Project");
KORVEX_TEXT(NewProjectPrompt, "Gateway variant of the new project:");
// One entry of the list: the kind number, then what it is.
KORVEX_TEXT(VariantEntry, "Kind %1: %2");
KORVEX_TEXT(VariantProfibusDp, "PROFIBUS DP");
KORVEX_TEXT(VariantNoFieldbus, "Modbus only");
KORVEX_TEXT(VariantOneSubnet, "%1, 1 subnet");
KORVEX_TEXT(VariantSubnets, "%1, %2 subnets");
// %2: the protocol mode subnet 1 starts with.
KORVEX_TEXT(VariantFirstSubnetMode, "%1, subnet 1 as %2");
// %2: the name of the command field only this variant has.
KORVEX_TEXT(VariantCommandField, "%1, commands with %2");

}  // namespace korvex::texts
