// The guarded index sits on per-object, per-sub-step paths: it must cost
// about what a raw vector index costs. Compare the two over the same data.
#include <benchmark/benchmark.h>

#include <numeric>
#include <vector>

#include "support/checked_vector.h"

namespace {

constexpr int kElements = 4096;

void RawVectorSum(benchmark::State& state) {
  std::vector<int> values(kElements);
  std::iota(values.begin(), values.end(), 0);
  for (auto _ : state) {
    long sum = 0;
    for (int i = 0; i < kElements; ++i) sum += values[static_cast<size_t>(i)];
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(RawVectorSum);

void GuardedVectorSum(benchmark::State& state) {
  cCheckedVector<int> values(kElements);
  std::iota(values.begin(), values.end(), 0);
  for (auto _ : state) {
    long sum = 0;
    for (int i = 0; i < kElements; ++i) sum += values[i];
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(GuardedVectorSum);

}  // namespace
