// Large arrays: zero-filled and aligned on both sides of the 2 MiB line, and a container on
// the large allocator keeps its elements as it grows past it. The shape of a truth table in
// words on both sides of 64 rows.
#include "solve/word_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace boolequ {
namespace {

TEST(WordBuffer, IsZeroFilledAndAlignedBelowAndAboveTheHugePage) {
  constexpr std::size_t kHugePageWords = (std::size_t{2} << 20) / 8;
  for (const std::size_t words : {std::size_t{1}, std::size_t{1000}, kHugePageWords - 1,
                                  kHugePageWords, kHugePageWords * 3 + 5}) {
    WordBuffer buffer(words);
    ASSERT_EQ(buffer.size(), words);
    const auto address = reinterpret_cast<std::uintptr_t>(buffer.data());
    EXPECT_EQ(address % (words >= kHugePageWords ? kHugePageWords * 8 : 64), 0u) << words;
    EXPECT_GE(buffer.Bytes(), words * 8);
    EXPECT_TRUE(std::all_of(buffer.data(), buffer.data() + words, [](std::uint64_t word) {
      return word == 0;
    })) << words;
    buffer.data()[words - 1] = ~std::uint64_t{0};  // the whole array is writable
    WordBuffer moved = std::move(buffer);
    EXPECT_EQ(moved.data()[words - 1], ~std::uint64_t{0});
    EXPECT_EQ(buffer.size(), 0u);  // NOLINT: a moved-from buffer is empty
  }
  EXPECT_EQ(WordBuffer(0).data(), nullptr);
}

TEST(WordBuffer, LargeAllocatorKeepsElementsAcrossGrowth) {
  std::vector<std::uint32_t, LargeAllocator<std::uint32_t>> values;
  for (std::uint32_t i = 0; i < (3u << 20); ++i) values.push_back(i * 7);
  for (std::uint32_t i = 0; i < values.size(); i += 4099) ASSERT_EQ(values[i], i * 7);
  values.assign(5, 1);
  values.shrink_to_fit();
  EXPECT_EQ(values, (std::vector<std::uint32_t, LargeAllocator<std::uint32_t>>(5, 1)));
}

// Below 64 rows one word holds the table and its padding, which ClearPadding clears and
// leaves the rows alone; from 64 rows up every bit is a row, up to the 64 variables of a solve.
TEST(TableWords, PaddingOnlyBelowSixtyFourRows) {
  struct Case {
    std::size_t variables;
    std::size_t words;
    std::uint64_t mask;
    std::uint64_t padding;
  };
  const Case cases[] = {
      {0, 1, 0x1, 63},
      {1, 1, 0x3, 62},
      {3, 1, 0xFF, 56},
      {5, 1, 0xFFFF'FFFF, 32},
      {6, 1, ~std::uint64_t{0}, 0},
      {7, 2, ~std::uint64_t{0}, 0},
      {20, std::size_t{1} << 14, ~std::uint64_t{0}, 0},
      {64, std::size_t{1} << 58, ~std::uint64_t{0}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TableWords(c.variables), c.words) << c.variables;
    EXPECT_EQ(FirstWordMask(c.variables), c.mask) << c.variables;
    EXPECT_EQ(PaddingBits(c.variables), c.padding) << c.variables;
    std::uint64_t table[2] = {~std::uint64_t{0}, ~std::uint64_t{0}};
    ClearPadding(table, c.variables);
    EXPECT_EQ(table[0], c.mask) << c.variables;
    EXPECT_EQ(table[1], ~std::uint64_t{0}) << c.variables;
  }
}

}  // namespace
}  // namespace boolequ
