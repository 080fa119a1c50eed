// The editor's undo history over a full four-subnet project (4 x 100 commands
// under 10 nodes each): one undo or redo step (the project put back, the tree
// rebuilt, the changed item selected and its rows shown) and one typed value
// committed with its step recorded. The goal is under 1 ms per undo or redo
// step; BM_UndoRedoPair takes two steps per iteration.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "editor/editor_session.h"
#include "model/operator.h"
#include "model/project.h"
#include "model/texts.h"
#include "model/value_checks.h"

namespace korvex {
namespace {

std::unique_ptr<Project> fullProject() {
    auto p = std::make_unique<Project>();
    resetToDefaults(*p, 2);
    static const char* kCodes[] = {"1", "2", "3", "4", "5", "6", "15", "16"};
    for (int s = 0; s < kSubnetCount; ++s) {
        SubnetConfig& c = p->subnet(s);
        c.protocolMode = texts::ModbusMaster.str();
        c.nodeCount = 10;
        for (int n = 0; n < 10; ++n)
            c.nodes[static_cast<size_t>(n)] = {std::to_string(n + 1), "Node-" + std::to_string(n + 1)};
        c.commandCount = kMaxCommands;
        for (int k = 0; k < kMaxCommands; ++k) {
            ModbusCommand& cmd = c.commands[static_cast<size_t>(k)];
            cmd.functionCode = kCodes[k % 8];
            cmd.nodeIndex = k / 10 + 1;
            cmd.slaveAddress = std::to_string(cmd.nodeIndex);
            cmd.startAddress = std::to_string(k * 10);
            cmd.dataCount = "4";
            cmd.byteCount = "8";
            cmd.mappingAddress = toHexText(static_cast<std::uint32_t>(k * 8), false);
            cmd.bitOffset = "0";
            cmd.scanType = texts::FastScan.str();
            cmd.dataFilter = "Fullword";
        }
    }
    return p;
}

struct BenchEditor {
    std::unique_ptr<Project> project = fullProject();
    ScriptedOperator op;
    EditorSession session{*project, op};

    BenchEditor() {
        session.initialUpdate();
        // The third command of node 5 in subnet 3.
        const auto path = session.findItem("Subnet3/Node-5");
        if (path) {
            ItemPath command = *path;
            command.push_back(2);
            session.selectItem(command);
        }
    }
    void editStartingAddress(int value) {
        session.clickCell(2, 1);
        session.commitEdit(std::to_string(value));
    }
};

void BM_UndoRedoPair(benchmark::State& state) {
    BenchEditor e;
    e.editStartingAddress(7);
    for (auto _ : state) {
        benchmark::DoNotOptimize(e.session.undo().project);
        benchmark::DoNotOptimize(e.session.redo().project);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_UndoRedoPair)->Unit(benchmark::kMicrosecond);

void BM_UndoRedoWithLongHistory(benchmark::State& state) {
    BenchEditor e;
    for (int i = 1; i <= 300; ++i) e.editStartingAddress(i);
    for (auto _ : state) {
        benchmark::DoNotOptimize(e.session.undo().project);
        benchmark::DoNotOptimize(e.session.redo().project);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_UndoRedoWithLongHistory)->Unit(benchmark::kMicrosecond);

void BM_EditRecordedAsStep(benchmark::State& state) {
    BenchEditor e;
    int value = 0;
    for (auto _ : state) e.editStartingAddress(++value % 60000);
}
// Every iteration keeps its step: a fixed count bounds the memory.
BENCHMARK(BM_EditRecordedAsStep)->Unit(benchmark::kMicrosecond)->Iterations(500);

}  // namespace
}  // namespace korvex

BENCHMARK_MAIN();
