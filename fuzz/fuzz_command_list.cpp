// Feeds arbitrary bytes to the command-list reader as a CSV file: it must read
// them or refuse them with a message, never crash or hang; a list it reads is
// then imported into a new project through the editor, which must refuse or
// take every value without touching memory it does not own.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "export/command_import.h"
#include "export/command_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    korvex::Table table;
    if (korvex::parseCsvTable(bytes, "fuzz.csv", table)) return 0;
    korvex::CommandList list;
    if (korvex::commandListFromTable(table, "fuzz.csv", list)) return 0;
    korvex::Project project;
    korvex::resetToDefaults(project, size > 0 ? static_cast<std::int32_t>(data[0] % 7) : 3);
    korvex::addDefaultNode(project);
    korvex::ImportOptions options;
    options.append = size > 1 && (data[1] & 1) != 0;
    const auto outcome = korvex::importCommandList(project, list, options);
    if (outcome.ok() && project.subnet(0).commandCount > korvex::kMaxCommands) __builtin_trap();
    return 0;
}
