#include "solve/word_buffer.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace boolequ {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

WordBuffer::WordBuffer(std::size_t words) : words_(words) {
  const std::size_t bytes = (words * 8 + 63) / 64 * 64;
  if (bytes == 0) {
    words_ = 0;
    return;
  }
  if (bytes < kHugePage) {
    data_ = static_cast<std::uint64_t*>(std::aligned_alloc(64, bytes));
    if (data_ == nullptr) throw std::bad_alloc();
    std::memset(data_, 0, bytes);
    return;
  }
  const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  const std::size_t total = rounded + kHugePage;
  void* mapping = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) throw std::bad_alloc();
  // Keep only the 2 MiB-aligned part.
  const auto base = reinterpret_cast<std::uintptr_t>(mapping);
  const std::uintptr_t aligned = (base + kHugePage - 1) / kHugePage * kHugePage;
  if (aligned > base) munmap(mapping, aligned - base);
  const std::uintptr_t tail = aligned + rounded;
  if (base + total > tail) munmap(reinterpret_cast<void*>(tail), base + total - tail);
  mapping_ = reinterpret_cast<void*>(aligned);
  mapped_bytes_ = rounded;
#ifdef MADV_HUGEPAGE
  madvise(mapping_, rounded, MADV_HUGEPAGE);
#endif
  data_ = static_cast<std::uint64_t*>(mapping_);
}

WordBuffer::WordBuffer(WordBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      words_(std::exchange(other.words_, 0)),
      mapping_(std::exchange(other.mapping_, nullptr)),
      mapped_bytes_(std::exchange(other.mapped_bytes_, 0)) {}

WordBuffer& WordBuffer::operator=(WordBuffer&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    words_ = std::exchange(other.words_, 0);
    mapping_ = std::exchange(other.mapping_, nullptr);
    mapped_bytes_ = std::exchange(other.mapped_bytes_, 0);
  }
  return *this;
}

WordBuffer::~WordBuffer() {
  Release();
}

void WordBuffer::Release() {
  if (mapping_ != nullptr) {
    munmap(mapping_, mapped_bytes_);
  } else {
    std::free(data_);
  }
  data_ = nullptr;
  mapping_ = nullptr;
  words_ = 0;
  mapped_bytes_ = 0;
}

}  // namespace boolequ
