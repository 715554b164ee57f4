#include "demo_blend_tables.h"

#include <cstdio>
#include <limits>
#include <string>

#include "demo_palette.h"
#include "platform/host_path.h"
#include "platform/whole_file.h"

namespace demo {
namespace {

constexpr int kColours = 256;
constexpr int kFirstGroupEntry = 16;
constexpr int kGroupEntries = 192;  // entries 16..207
constexpr int kGroupSize = 16;
constexpr int kRotatedSchemes = 12;

// The entry that scheme `scheme` shows at `index`, for the turning schemes.
int Turned(int index, int scheme) {
  if (index < kFirstGroupEntry || index >= kFirstGroupEntry + kGroupEntries) return index;
  return kFirstGroupEntry + (index - kFirstGroupEntry + kGroupSize * scheme) % kGroupEntries;
}

}  // namespace

Palette SchemePalette(int scheme) {
  const Palette& base = DemoPalette();
  Palette palette = base;
  for (int i = kFirstGroupEntry; i < kFirstGroupEntry + kGroupEntries; ++i)
    palette[static_cast<size_t>(i)] =
        scheme < kRotatedSchemes ? base[static_cast<size_t>(Turned(i, scheme))]
                                 : base[static_cast<size_t>((scheme - (kRotatedSchemes - 1)) * kGroupSize + i % kGroupSize)];
  return palette;
}

// Each distinct colour is looked at once (the lowest index that has it),
// and a mix and its mirror once. Plain arrays keep the search quick in
// unoptimised builds, which make the demo for every test run.
std::vector<uint8_t> BlendTableOf(const Palette& palette) {
  int first[kColours];
  int r[kColours], g[kColours], b[kColours];
  int distinct[kColours];
  int count = 0;
  for (int i = 0; i < kColours; ++i) {
    const Rgb& c = palette[static_cast<size_t>(i)];
    first[i] = i;
    for (int k = 0; k < count && first[i] == i; ++k)
      if (r[k] == c.r && g[k] == c.g && b[k] == c.b) first[i] = distinct[k];
    if (first[i] != i) continue;
    distinct[count] = i;
    r[count] = c.r;
    g[count] = c.g;
    b[count] = c.b;
    ++count;
  }
  std::vector<uint8_t> table(kColours * kColours);
  uint8_t* cells = table.data();
  for (int p = 0; p < count; ++p) {
    for (int q = p; q < count; ++q) {
      const int mr = (r[p] + r[q]) / 2, mg = (g[p] + g[q]) / 2, mb = (b[p] + b[q]) / 2;
      int nearest = 0, best = std::numeric_limits<int>::max();
      for (int k = 0; k < count; ++k) {
        const int dr = mr - r[k], dg = mg - g[k], db = mb - b[k];
        const int d = dr * dr + dg * dg + db * db;
        if (d < best) {
          best = d;
          nearest = k;
        }
      }
      cells[distinct[p] * kColours + distinct[q]] = cells[distinct[q] * kColours + distinct[p]] =
          static_cast<uint8_t>(distinct[nearest]);
    }
  }
  for (int i = 0; i < kColours; ++i)
    for (int j = 0; j < kColours; ++j) cells[i * kColours + j] = cells[first[i] * kColours + first[j]];
  return table;
}

bool WriteDemoBlendTables() {
  // A turning scheme only moves colours between entries, so its table is
  // the first one with its entries moved the same way.
  const std::vector<uint8_t> unturned = BlendTableOf(DemoPalette());
  std::array<int, kColours> back{};  // entry of scheme 0 -> entry of the turned palette
  for (int scheme = 0; scheme < kColourSchemes; ++scheme) {
    std::vector<uint8_t> table;
    if (scheme < kRotatedSchemes) {
      for (int i = 0; i < kColours; ++i) back[static_cast<size_t>(Turned(i, scheme))] = i;
      table.resize(kColours * kColours);
      for (int a = 0; a < kColours; ++a)
        for (int b = 0; b < kColours; ++b)
          table[static_cast<size_t>(a * kColours + b)] = static_cast<uint8_t>(
              back[unturned[static_cast<size_t>(Turned(a, scheme) * kColours + Turned(b, scheme))]]);
    } else {
      table = BlendTableOf(SchemePalette(scheme));
    }
    char path[32];
    std::snprintf(path, sizeof path, "bmp\\hbt\\hbt%02d.dat", scheme);
    const std::string host = ResolveHostPathForWrite(path);
    if (host.empty() || !WriteFileAtomically(host, table)) return false;
  }
  return true;
}

}  // namespace demo
