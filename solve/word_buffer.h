// Zero-filled, 64-byte aligned arrays; large ones are mapped 2 MiB-aligned and marked for
// transparent huge pages, because first touch of 4 KiB pages dominates a large solve, and
// random access over many 4 KiB pages misses the address caches.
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

}  // namespace boolequ
