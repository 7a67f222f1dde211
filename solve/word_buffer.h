// Zero-filled, 64-byte aligned word arrays; large ones are mapped 2 MiB-aligned and marked
// for transparent huge pages, because first touch of 4 KiB pages dominates a large solve.
#pragma once

#include <cstddef>
#include <cstdint>

namespace boolequ {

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
  std::size_t Bytes() const { return mapped_bytes_ != 0 ? mapped_bytes_ : words_ * 8; }

 private:
  void Release();

  std::uint64_t* data_ = nullptr;
  std::size_t words_ = 0;
  void* mapping_ = nullptr;  // set for mapped buffers
  std::size_t mapped_bytes_ = 0;
};

}  // namespace boolequ
