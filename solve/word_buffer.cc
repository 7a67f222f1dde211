/*
 * Hands out zero-filled memory, from the heap below 2 MiB and from anonymous mappings above, and
 * wraps it in an owning, move-only buffer. Allocation and release both derive the real size from
 * the requested bytes through LargeBytes, and that size alone tells release whether to free or to
 * unmap, so both must be given the same byte count.
 */
#include "solve/word_buffer.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace boolequ {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t RoundUp(std::size_t bytes, std::size_t unit) {
  return (bytes + unit - 1) / unit * unit;
}

}  // namespace

// Rounding to 64 comes first, so a request of 2 MiB minus 1 byte becomes 2 MiB and counts as
// large.
std::size_t LargeBytes(std::size_t bytes) {
  const std::size_t aligned = RoundUp(bytes, 64);
  return aligned < kHugePage ? aligned : RoundUp(aligned, kHugePage);
}

void* AllocateLarge(std::size_t bytes) {
  const std::size_t size = LargeBytes(bytes);
  if (size == 0) return nullptr;
  if (size < kHugePage) {
    void* data = std::aligned_alloc(64, size);
    if (data == nullptr) throw std::bad_alloc();
    std::memset(data, 0, size);
    return data;
  }
  // One spare huge page guarantees room for an aligned start: a base 4 KiB past a boundary moves
  // up by 2 MiB minus 4 KiB, and the last 4 KiB become the tail.
  const std::size_t total = size + kHugePage;
  void* mapping = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) throw std::bad_alloc();
  // Keep only the 2 MiB-aligned part.
  const auto base = reinterpret_cast<std::uintptr_t>(mapping);
  const std::uintptr_t aligned = RoundUp(base, kHugePage);
  if (aligned > base) munmap(mapping, aligned - base);
  const std::uintptr_t tail = aligned + size;
  if (base + total > tail) munmap(reinterpret_cast<void*>(tail), base + total - tail);
  void* data = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
  // This is only advice; the memory works with small pages too, so the result is ignored.
  madvise(data, size, MADV_HUGEPAGE);
#endif
  return data;
}

void ReleaseLarge(void* data, std::size_t bytes) {
  if (data == nullptr) return;
  const std::size_t size = LargeBytes(bytes);
  if (size < kHugePage) {
    std::free(data);
  } else {
    munmap(data, size);
  }
}

WordBuffer::WordBuffer(std::size_t words)
    : data_(static_cast<std::uint64_t*>(AllocateLarge(words * 8))), words_(words) {}

WordBuffer::WordBuffer(WordBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), words_(std::exchange(other.words_, 0)) {}

WordBuffer& WordBuffer::operator=(WordBuffer&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    words_ = std::exchange(other.words_, 0);
  }
  return *this;
}

WordBuffer::~WordBuffer() {
  Release();
}

void WordBuffer::Release() {
  ReleaseLarge(data_, words_ * 8);
  data_ = nullptr;
  words_ = 0;
}

}  // namespace boolequ
