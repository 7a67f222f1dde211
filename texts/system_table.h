// The truth table of a system of equations as tab-separated lines: a column for each variable,
// one for each side of each equation, headed by the side's text, and a last column "all hold".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "solve/big_count.h"
#include "solve/equation_system.h"

namespace boolequ {

// The caption of the last column: whether every equation holds in the row.
inline constexpr std::string_view kAllHoldCaption = "all hold";

class SystemTableWriter {
 public:
  // The system must outlive the writer.
  explicit SystemTableWriter(const SystemSolve& system);

  // The captions: the names, each side's text (blanks around it dropped, tabs and line breaks
  // made blanks), "all hold".
  std::vector<std::string> Header() const;
  // Appends the header line.
  void AppendHeader(std::string& out) const;
  // Appends the lines of rows first, first + 1, ..., at most `count` of them and none past the
  // last row; returns how many it appended.
  std::uint64_t AppendRows(std::uint64_t first, std::uint64_t count, std::string& out);

 private:
  const SystemSolve& system_;
  BigCount row_count_;
  std::vector<std::uint64_t> block_;  // the sides' values of the 64 rows from block_first_
  std::uint64_t block_first_ = 1;     // no block yet (blocks start at multiples of 64)
};

}  // namespace boolequ
