// Zero-filled, 64-byte aligned arrays; large ones are mapped 2 MiB-aligned and marked for
// transparent huge pages, because first touch of 4 KiB pages dominates a large solve, and
// random access over many 4 KiB pages misses the address caches. And the shape of a truth
// table held in such words.
#pragma once

#include <cstddef>
#include <cstdint>

namespace boolequ {

// Zero-filled memory of at least `bytes` bytes, 64-byte aligned; from 2 MiB up mapped
// 2 MiB-aligned for huge pages. Throws std::bad_alloc when the memory cannot be had.
void* AllocateLarge(std::size_t bytes);
// Gives back what AllocateLarge(bytes) gave, with the same `bytes`.
void ReleaseLarge(void* data, std::size_t bytes);
// The bytes that AllocateLarge(bytes) holds.
std::size_t LargeBytes(std::size_t bytes);

// A standard allocator over AllocateLarge, for the large tables of a container.
template <typename T>
struct LargeAllocator {
  using value_type = T;
  LargeAllocator() = default;
  template <typename U>
  LargeAllocator(const LargeAllocator<U>&) {}  // NOLINT: converts like std::allocator
  T* allocate(std::size_t n) { return static_cast<T*>(AllocateLarge(n * sizeof(T))); }
  void deallocate(T* data, std::size_t n) { ReleaseLarge(data, n * sizeof(T)); }
  template <typename U>
  bool operator==(const LargeAllocator<U>&) const {
    return true;
  }
};

class WordBuffer {
 public:
  WordBuffer() = default;
  // Throws std::bad_alloc when the memory cannot be had.
  explicit WordBuffer(std::size_t words);
  WordBuffer(WordBuffer&& other) noexcept;
  WordBuffer& operator=(WordBuffer&& other) noexcept;
  WordBuffer(const WordBuffer&) = delete;
  WordBuffer& operator=(const WordBuffer&) = delete;
  ~WordBuffer();

  std::uint64_t* data() { return data_; }
  const std::uint64_t* data() const { return data_; }
  std::size_t size() const { return words_; }
  std::size_t Bytes() const { return LargeBytes(words_ * 8); }

 private:
  void Release();

  std::uint64_t* data_ = nullptr;
  std::size_t words_ = 0;
};

// A truth table of n variables as words: row r is bit r % 64 of word r / 64. A table of fewer
// than 64 rows (n < 6) takes one word, whose bits past the last row are padding and are kept
// clear.
constexpr std::size_t TableWords(std::size_t variable_count) {
  return variable_count < 6 ? 1 : std::size_t{1} << (variable_count - 6);
}
// The bits of word 0 that are rows: the low 2^n bits below 64 rows, all bits otherwise.
constexpr std::uint64_t FirstWordMask(std::size_t variable_count) {
  return variable_count < 6 ? (std::uint64_t{1} << (std::uint64_t{1} << variable_count)) - 1
                            : ~std::uint64_t{0};
}
// How many bits of the table are padding: 64 - 2^n below 64 rows, none otherwise.
constexpr std::uint64_t PaddingBits(std::size_t variable_count) {
  return variable_count < 6 ? 64 - (std::uint64_t{1} << variable_count) : 0;
}
// Clears the bits past the last row of the table whose first word is `table[0]`.
inline void ClearPadding(std::uint64_t* table, std::size_t variable_count) {
  table[0] &= FirstWordMask(variable_count);
}

}  // namespace boolequ
