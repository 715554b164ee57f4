// Stage files hold long lists of small records. Compare reading a list of
// 10,000 block-sized records (18 fields of 26 bytes and a string) with
// copying the same image into a fresh buffer, which is the least a load
// that builds new objects in memory can cost.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "data/record.h"

namespace {

constexpr int kRecords = 10000;

class cBlockLike : public cRecord {
 public:
  int8_t a = 0, c = 0, d = 0, f = 0, h = 0, i = 0, j = 0, l = 0, m = 0, n = 0, p = 0, r = 0;
  int16_t b = 0, e = 0, g = 0, k = 0, q = 0;
  int32_t o = 0;
  RecordText name;

  void RegisterFields(FieldRegistrar& reg, uint32_t /*version*/) override {
    reg.Field(a), reg.Field(b), reg.Field(c), reg.Field(d), reg.Field(e), reg.Field(f);
    reg.Field(g), reg.Field(h), reg.Field(i), reg.Field(j), reg.Field(k), reg.Field(l);
    reg.Field(m), reg.Field(n), reg.Field(o), reg.Field(p), reg.Field(q), reg.Field(r);
    reg.String(name);
  }
};

std::vector<uint8_t> ListImage() {
  std::vector<cBlockLike> list(kRecords);
  for (cBlockLike& block : list) block.name = "block";
  DataWriter out;
  WriteRecordList(out, list);
  return out.bytes();
}

void MemcpyListImage(benchmark::State& state) {
  const std::vector<uint8_t> image = ListImage();
  for (auto _ : state) {
    std::vector<uint8_t> copy(image.size());
    std::memcpy(copy.data(), image.data(), image.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
}
BENCHMARK(MemcpyListImage);

void LoadRecordList(benchmark::State& state) {
  const std::vector<uint8_t> image = ListImage();
  for (auto _ : state) {
    DataReader in(image, CurDataVersion);
    std::vector<cBlockLike> list;
    ReadRecordList(in, list);
    benchmark::DoNotOptimize(list.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
}
BENCHMARK(LoadRecordList);

}  // namespace
