#pragma once
// One account of the memory that pictures hold: the pixels of every
// surface, texture and back buffer, and the rows of a bitmap being read,
// are charged to it when they are taken and given back when they go. A game
// folder is untrusted, and a bitmap of a few bytes may declare a picture of
// 256 MB: what pictures hold together is kept within the account's limit,
// and memory that would pass it is refused before it is taken, as memory
// the system refuses is (std::bad_alloc), so that the picture's loader says
// which picture could not be made.

#include <cstdint>

// At most this much: about what the pictures of a 32-bit Windows program
// can take, so no game made for one needs more.
constexpr uint64_t kPixelMemoryCeiling = uint64_t{1536} << 20;

// The limit: the ceiling, or less when the process had less memory
// available when the first picture was made.
uint64_t PixelMemoryLimit();
// What is charged now.
uint64_t PixelMemoryHeld();

// Charges `bytes`; throws std::bad_alloc, charging nothing, when the charge
// would pass the limit.
void ChargePixelMemory(uint64_t bytes);
void ReturnPixelMemory(uint64_t bytes) noexcept;

// A charge held for as long as the object lives.
class cPixelCharge {
 public:
  cPixelCharge() = default;
  explicit cPixelCharge(uint64_t bytes) : bytes_(bytes) { ChargePixelMemory(bytes); }
  cPixelCharge(cPixelCharge&& other) noexcept : bytes_(other.bytes_) { other.bytes_ = 0; }
  cPixelCharge& operator=(cPixelCharge&& other) noexcept {
    if (this != &other) {
      ReturnPixelMemory(bytes_);
      bytes_ = other.bytes_;
      other.bytes_ = 0;
    }
    return *this;
  }
  ~cPixelCharge() { ReturnPixelMemory(bytes_); }

 private:
  uint64_t bytes_ = 0;
};
