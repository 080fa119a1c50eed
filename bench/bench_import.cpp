// Importing command lists: 4 subnets x 100 commands (4 nodes of 25 commands
// each), read from CSV text and imported through the editor's commit rules.
// Goal: the whole import of the 400 commands under 50 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "export/command_import.h"
#include "export/command_list.h"
#include "model/project.h"

namespace korvex {
namespace {

// Builds one subnet's list as CSV text: a header, then kMaxCommands rows whose node is 1 + k / 25,
// so rows 0 to 24 fall under "Pump 1" and rows 25 to 49 under "Pump 2".
std::string subnetList() {
    std::string csv = "Node Name,Slave Address,Function Code,Starting Address,Number of Data,Mapping Address,"
                      "Bit Offset,Data Filter,Type of Scan,Byte Swap\n";
    for (int k = 0; k < kMaxCommands; ++k) {
        const int node = 1 + k / 25;
        char row[160];
        // Odd rows give function code "4" and even rows give it by name; row 10 gets starting
        // address 100 and mapping address "14H" (2 x 10 in hex); rows where k % 3 is 0 are slow
        // scan.
        std::snprintf(row, sizeof row, "Pump %d,%d,%s,%d,1,%XH,,No Swap,%s,No Swap\n", node, node,
                      k % 2 ? "4" : "Read Holding Registers", k * 10, 2 * k, k % 3 ? "Fast Scan" : "Slow Scan");
        csv += row;
    }
    return csv;
}

void BM_ImportFourSubnets(benchmark::State& state) {
    // Built once, outside the timed loop, so only parsing and import are measured.
    const std::string csv = subnetList();
    for (auto _ : state) {
        // A fresh default project each pass, so no pass imports over the previous pass's commands.
        Project project;
        resetToDefaults(project, 2);
        for (int s = 0; s < 4; ++s) {
            Table table;
            CommandList list;
            // The same text is parsed again for every subnet, so parsing counts in the time; a
            // true return from either call ends the benchmark with an error.
            if (parseCsvTable(csv, "bench.csv", table) || commandListFromTable(table, "bench.csv", list)) {
                state.SkipWithError("list not read");
                return;
            }
            ImportOptions options;
            options.subnet = s;
            const ImportOutcome out = importCommandList(project, list, options);
            if (!out.ok()) {
                state.SkipWithError(out.failure ? out.failure->text().c_str()
                                                : refusalLine(out.refusals.front()).c_str());
                return;
            }
        }
        benchmark::DoNotOptimize(project);
    }
}
BENCHMARK(BM_ImportFourSubnets)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvex

BENCHMARK_MAIN();
