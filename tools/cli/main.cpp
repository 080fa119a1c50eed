// korvex-cli: the headless front end of Korvex over the same core as the window.
#include <algorithm>
#include <iostream>

#include "command_registry.h"
#include "cli_common.h"
#include "model/version.h"

namespace korvex::cli {

// A function-local static, so commands registered from other translation units during static
// initialization find the vector already constructed, whatever order those units are initialized
// in.
std::vector<Command>& registry() {
    static std::vector<Command> all;
    return all;
}

// Appends in call order; a second command under the same name is kept, but main only ever runs the
// first match.
bool registerCommand(Command command) {
    registry().push_back(std::move(command));
    return true;
}

const std::vector<Command>& commands() { return registry(); }

}  // namespace korvex::cli

namespace {

void printHelp(std::ostream& out) {
    out << "usage: korvex-cli COMMAND [ARGS]\n       korvex-cli --help | --version\n\ncommands:\n";
    // Sorts a copy, so the help lists commands alphabetically while the registry keeps the
    // registration order that main's lookup walks.
    auto all = korvex::cli::commands();
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const auto& c : all) out << "  " << c.synopsis << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    using namespace korvex::cli;
    // With no command word, the help goes to standard error with the usage exit code; asked-for
    // help goes to standard output with success.
    if (argc < 2) {
        printHelp(std::cerr);
        return kExitUsage;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printHelp(std::cout);
        return kExitOk;
    }
    if (name == "--version") {
        std::cout << "korvex-cli " << korvex::kVersion << '\n';
        return kExitOk;
    }
    // Linear search by exact name; Args holds only the words after the command name, and any
    // std::exception thrown by a command becomes one message line and a failure exit.
    for (const auto& c : commands()) {
        if (c.name == name) {
            Args args(argv + 2, argv + argc);
            try {
                return c.run(args);
            } catch (const std::exception& e) {
                std::cerr << "korvex-cli: " << e.what() << '\n';
                return kExitFailure;
            }
        }
    }
    return usage("unknown command " + name);
}
