#pragma once
// Where the programs find the files they read besides the user's own: the
// export templates and the About logo. An installed program in <prefix>/bin
// reads <prefix>/share/korvex (/usr/share/korvex for the package); a program
// run from its build folder reads the build's share/korvex, which the build
// fills with the same files.
#include <string>

namespace korvex {

// The folder of the running program, or empty when it cannot be told.
std::string executableDirectory();

// The nearest folder "share/korvex" beside a parent of executableDir: first
// executableDir/../share/korvex (an installation), then up to two levels higher
// (build/src/app, build/tools/cli, build/bench, build/tests/unit/<area>). Empty
// when there is none.
std::string dataDirectory(const std::string& executableDir);

// The file `name` beside the program when there is one (a user's own), else
// the one in the data folder; empty when neither is a file.
std::string findDataFile(const std::string& executableDir, const std::string& name);

// The desktop entry an installation put beside the program
// (executableDir/../share/applications/korvex.desktop) when it is a file, else
// empty. A program that has one leaves the user's own desktop files alone.
std::string installedDesktopEntry(const std::string& executableDir);

}  // namespace korvex
