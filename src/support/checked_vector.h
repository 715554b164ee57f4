#pragma once
// Guarded containers. Every vector and list that code reaches by a numeric
// index from file data goes through these: a bad index never touches memory
// outside the container. It is logged, the main window is asked to close,
// and the caller still gets an element to finish the frame with.

#include <cstddef>
#include <list>
#include <vector>

// Out-of-line failure paths, so the in-range path stays two compares.
// Both log "err V/L[index] ( size , element size )" and post WM_CLOSE.
// An empty vector has no element to hand out: ReportVectorIndexError then
// throws std::out_of_range("invalid vector<T> subscript"). Every thread
// started through cThread catches it, logs it and asks the window to close;
// the window thread's own loop must do the same.
[[gnu::noinline, gnu::cold]] void ReportVectorIndexError(int index, std::size_t size, std::size_t elementSize);
[[gnu::noinline, gnu::cold]] void ReportListIndexError(int index, std::size_t size, std::size_t elementSize);

template <typename T, typename Allocator = std::allocator<T>>
class cCheckedVector : public std::vector<T, Allocator> {
 public:
  using std::vector<T, Allocator>::vector;

  T& operator[](int index) { return this->data()[CheckedIndex(index)]; }
  const T& operator[](int index) const { return this->data()[CheckedIndex(index)]; }

  // Sets every element to `value`.
  void Fill(const T& value) {
    for (T& element : *this) element = value;
  }

  // Makes this vector an element-wise copy of `source`: new slots start as
  // default-constructed elements, then every element is assigned.
  void Assign(const cCheckedVector& source) {
    this->resize(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) Base::operator[](i) = source.Base::operator[](i);
  }

 private:
  using Base = std::vector<T, Allocator>;

  std::size_t CheckedIndex(int index) const {
    if (static_cast<std::size_t>(index) < this->size()) [[likely]]
      return static_cast<std::size_t>(index);
    ReportVectorIndexError(index, this->size(), sizeof(T));
    return 0;
  }
};

template <typename T>
class cCheckedList : public std::list<T> {
 public:
  using std::list<T>::list;

  // The element `index` steps from the front; the shared fallback element
  // of this element type when the index is out of range.
  T& operator[](int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < this->size()) {
      auto it = this->begin();
      for (int i = 0; i < index; ++i) ++it;
      return *it;
    }
    ReportListIndexError(index, this->size(), sizeof(T));
    return Fallback();
  }

  // One element per element type, shared by every list of that type and
  // kept for the whole run.
  static T& Fallback() {
    static T fallback{};
    return fallback;
  }
};
