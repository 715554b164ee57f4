#pragma once
// The inherit flags of a definition: one int8 per property group, non-zero
// to take that group from the parent. Every game object and every block
// map cell copies a definition, so the usual count of flags (`Inline`, the
// type's number of groups) lives inside the object and a copy allocates
// nothing. A longer stored list is kept whole, on the heap, so that it
// saves as it was read.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

template <size_t Inline>
class cInheritFlags {
 public:
  // One 0 flag per group.
  cInheritFlags() = default;
  cInheritFlags(std::initializer_list<int8_t> flags) {
    resize(flags.size());
    std::copy(flags.begin(), flags.end(), begin());
  }

  size_t size() const { return size_; }
  int8_t* data() { return size_ > Inline ? spilled_.data() : held_.data(); }
  const int8_t* data() const { return size_ > Inline ? spilled_.data() : held_.data(); }
  int8_t* begin() { return data(); }
  int8_t* end() { return data() + size_; }
  const int8_t* begin() const { return data(); }
  const int8_t* end() const { return data() + size_; }
  int8_t& operator[](size_t index) { return data()[index]; }
  const int8_t& operator[](size_t index) const { return data()[index]; }

  // Flags beyond the old count start as 0; those beyond the new one go.
  void resize(size_t count) {
    if (count > Inline) {
      if (size_ <= Inline) spilled_.assign(held_.begin(), held_.begin() + static_cast<ptrdiff_t>(size_));
      spilled_.resize(count, 0);
    } else {
      if (size_ > Inline) std::copy_n(spilled_.begin(), count, held_.begin());
      spilled_ = {};
      std::fill(held_.begin() + static_cast<ptrdiff_t>(std::min<size_t>(size_, count)), held_.end(), int8_t{0});
    }
    size_ = static_cast<uint32_t>(count);
  }
  void assign(size_t count, int8_t value) {
    resize(count);
    std::fill(begin(), end(), value);
  }

  bool operator==(const cInheritFlags& other) const { return std::equal(begin(), end(), other.begin(), other.end()); }

 private:
  std::array<int8_t, Inline> held_{};  // the flags while there are at most Inline
  uint32_t size_ = Inline;
  std::vector<int8_t> spilled_;  // all the flags once there are more
};
