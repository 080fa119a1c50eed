// korvex-cli export-commands and import-commands: a subnet's command list
// written as CSV, and a CSV file or workbook read into a subnet through the
// editor's commit rules.
#include <cstdio>
#include <iostream>

#include "cli_common.h"
#include "export/command_import.h"
#include "export/command_list.h"
#include "mapping/auto_mapping.h"
#include "model/texts.h"

namespace korvex::cli {
namespace {

// --subnet N (1..4, default 1) as a 0-based index; nullopt after usage().
std::optional<int> takeSubnet(Options& o) {
    const auto text = o.value("--subnet");
    // Without --subnet the first subnet is used, which is index 0.
    if (!text) return 0;
    // Only a single character from '1' to '4' passes, so "01", "5" and an empty value are all
    // refused.
    if (text->size() != 1 || (*text)[0] < '1' || (*text)[0] > '4') {
        usage("--subnet takes 1, 2, 3 or 4");
        return std::nullopt;
    }
    // For example, '3' - '1' gives index 2.
    return (*text)[0] - '1';
}

// -o and --subnet are taken before positional(), because any option still left would be reported
// as unknown. -o is only tested after the word count, so a wrong option or a wrong count is
// reported first.
int cmdExportCommands(const Args& args) {
    TransferOptions t(args);
    if (!t.plcAccepted) return usage(t.plcError);
    Options& o = t.options;
    const auto out = o.value("-o");
    const auto subnet = takeSubnet(o);
    if (!subnet) return kExitUsage;
    const auto pos = o.positional(1, "export-commands needs a project file");
    if (!pos) return kExitUsage;
    if (!out) return usage("export-commands needs -o OUT.csv");
    auto project = std::make_unique<Project>();
    if (!loadProject((*pos)[0], *project, t.plc.get())) return kExitFailure;
    // This can only be checked after loading, because the number of subnets follows the project's
    // device kind. The message names the subnet 1-based, as it was typed.
    if (*subnet >= subnetsUsed(project->deviceKind)) return fail({texts::ListNoSubnet, {std::to_string(*subnet + 1)}});
    // The last argument tells the writer whether PLC address mode is on.
    if (auto err = writeCommandListFile(*project, *subnet, *out, t.plc != nullptr)) return fail(*err);
    return kExitOk;
}

int cmdImportCommands(const Args& args) {
    TransferOptions t(args);
    if (!t.plcAccepted) return usage(t.plcError);
    Options& o = t.options;
    const auto out = o.value("-o");
    const auto subnet = takeSubnet(o);
    if (!subnet) return kExitUsage;
    // Taken before positional() for the same reason as -o.
    const bool append = o.flag("--append");
    const auto pos = o.positional(2, "import-commands needs a project file and a command list");
    if (!pos) return kExitUsage;
    if (!out) return usage("import-commands needs -o OUT.kvx");
    auto project = std::make_unique<Project>();
    if (!loadProject((*pos)[0], *project, t.plc.get())) return kExitFailure;
    CommandList list;
    if (auto err = readCommandListFile((*pos)[1], list)) return fail(*err);
    MappingState mapping;
    ImportOptions options;
    options.subnet = *subnet;
    options.append = append;
    options.plc = t.plc.get();
    options.blocks = t.blocks();
    options.mapping = &mapping;
    const ImportOutcome outcome = importCommandList(*project, list, options);
    if (outcome.failure) return fail(*outcome.failure);
    // Any refusal stops the command: each refusal is printed to stderr, the failure names the list
    // and the refusal count, and nothing is saved.
    if (!outcome.refusals.empty()) {
        for (const auto& r : outcome.refusals) std::cerr << printable(refusalLine(r)) << '\n';
        return fail({texts::ListImportRefused, {(*pos)[1], std::to_string(outcome.refusals.size())}});
    }
    // Messages from the mapping step go to stdout one line each, and the project is written only
    // to the -o path.
    for (const auto& m : outcome.mappingMessages) printMessageLine(m);
    if (!saveProject(*out, *project, t.plc.get())) return kExitFailure;
    return kExitOk;
}

KORVEX_CLI_COMMAND("export-commands",
                   "export-commands FILE.kvx [--subnet N] -o OUT.csv   a subnet's command list as CSV",
                   cmdExportCommands);
KORVEX_CLI_COMMAND("import-commands",
                   "import-commands FILE.kvx LIST.csv|LIST.xlsx [--subnet N] [--append] -o OUT.kvx   "
                   "a command list read into a subnet",
                   cmdImportCommands);

}  // namespace
}  // namespace korvex::cli
