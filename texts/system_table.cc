/*
 * Writes a solved system as tab-separated text: a header line, then any requested run of rows.
 * AppendRows asks the result for the variables and the last column row by row, but fetches the
 * sides' values 64 rows at a time. Those values stay in block_ between calls, so a later call in
 * the same block reuses them.
 */
#include "texts/system_table.h"

#include <algorithm>

#include "texts/table_text.h"

namespace boolequ {
namespace {

std::string Caption(std::string_view text) {
  std::string caption(text);
  // A tab or line break left in a caption would split the header into extra columns or lines.
  std::replace_if(
      caption.begin(), caption.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; },
      ' ');
  return caption;
}

}  // namespace

SystemTableWriter::SystemTableWriter(const SystemSolve& system)
    : system_(system), row_count_(system.result->RowCount()) {}

std::vector<std::string> SystemTableWriter::Header() const {
  std::vector<std::string> header = system_.result->Names();
  for (const EquationText& equation : system_.equations) {
    header.push_back(Caption(equation.left));
    header.push_back(Caption(equation.right));
  }
  header.emplace_back(kAllHoldCaption);
  return header;
}

void SystemTableWriter::AppendHeader(std::string& out) const {
  const std::vector<std::string> header = Header();
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (i > 0) out += '\t';
    out += header[i];
  }
  out += '\n';
}

std::uint64_t SystemTableWriter::AppendRows(std::uint64_t first, std::uint64_t count,
                                            std::string& out) {
  const SolveResult& result = *system_.result;
  const std::size_t n = result.VariableCount();
  std::uint64_t written = 0;
  for (std::uint64_t row = first; written < count && BigCount{row} < row_count_; ++row, ++written) {
    // Clearing the low six bits gives the block's first row: row 130 lies in block 128 and reads
    // bit 2 of each side's value. The initial block_first_ of 1 equals no block, which forces the
    // first fetch.
    const std::uint64_t block = row & ~std::uint64_t{63};
    if (block != block_first_) {
      block_.clear();
      for (std::size_t side = 0; side < system_.sides.size(); ++side) {
        block_.push_back(system_.SideValues(side, block));
      }
      block_first_ = block;
    }
    for (std::size_t v = 0; v < n; ++v) {
      out.append(BoolToDigit(result.VariableValue(row, v))).append(1, '\t');
    }
    for (const std::uint64_t values : block_) {
      out.append(BoolToDigit((values >> (row - block)) & 1)).append(1, '\t');
    }
    out.append(BoolToDigit(result.Value(Side::kLeft, row))).append(1, '\n');
    if (row == ~std::uint64_t{0}) break;
  }
  return written;
}

}  // namespace boolequ
