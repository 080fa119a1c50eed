// Comparing two full four-subnet projects (4 x 100 commands under 10 nodes
// each): offline, identical and with a few differences, and in gateway scope,
// which first puts both projects through a download into the simulated gateway
// and an upload back. The offline goal is under 5 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "full_project.h"
#include "compare/gateway_image.h"
#include "compare/project_compare.h"
#include "model/project.h"
#include "model/texts.h"

namespace korvex {
namespace {

using bench::fullProject;

void BM_CompareIdentical(benchmark::State& state) {
    const auto a = fullProject();
    const auto b = fullProject();
    for (auto _ : state) benchmark::DoNotOptimize(compareProjects(*a, *b).differences.size());
}
BENCHMARK(BM_CompareIdentical)->Unit(benchmark::kMillisecond);

void BM_CompareWithDifferences(benchmark::State& state) {
    const auto a = fullProject();
    auto b = fullProject();
    for (int s = 0; s < kSubnetCount; ++s) {
        b->subnet(s).commands[50].dataCount = "5";
        b->subnet(s).nodes[3].name = "Pump";
    }
    b->subnet(2).commandCount = 90;
    for (auto _ : state) benchmark::DoNotOptimize(compareProjects(*a, *b).differences.size());
}
BENCHMARK(BM_CompareWithDifferences)->Unit(benchmark::kMillisecond);

void BM_CompareGatewayScope(benchmark::State& state) {
    const auto a = fullProject();
    auto b = fullProject();
    b->subnet(1).commands[7].startAddress = "9";
    CompareOptions options;
    options.scope = CompareScope::Gateway;
    options.gatewayImage = gatewayImageFunction(std::nullopt, nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(compareProjects(*a, *b, options).differences.size());
}
BENCHMARK(BM_CompareGatewayScope)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvex

BENCHMARK_MAIN();
