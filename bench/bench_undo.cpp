// The editor's undo history over a full four-subnet project (4 x 100 commands
// under 10 nodes each): one undo or redo step (the project put back, the tree
// rebuilt, the changed item selected and its rows shown) and one typed value
// committed with its step recorded. The goal is under 1 ms per undo or redo
// step; BM_UndoRedoPair takes two steps per iteration.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "full_project.h"
#include "editor/editor_session.h"
#include "model/operator.h"
#include "model/project.h"
#include "model/texts.h"

namespace korvex {
namespace {

using bench::fullProject;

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
