#pragma once
// How the window names the open document: the file name of its path (or
// "Untitled" before it was first saved), in the title bar with the place of
// the modified mark, and in the status line after a save.
#include <string>
#include <string_view>

#include "model/texts/text.h"

namespace korvex {

// The file name of `path` (the file system's bytes); "Untitled" when empty.
std::string documentName(std::string_view path);
// "plant.kvx[*] - Korvex": "[*]" is the window's modified mark. A "[*]" in
// the file name itself is doubled, so it is shown as it is.
std::string documentWindowTitle(std::string_view path);
// "Saved plant.kvx".
Message documentSavedMessage(std::string_view path);

}  // namespace korvex
