// Fuzzes the truth-table reader with arbitrary bytes: each input gives a table or a failure
// of the table kind with a message that names the line at fault (or says that the table is
// empty or too long). A table's formula must be 1 on its rows of 1 and 0 on its rows of 0.
#include <bit>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "m_tree/engine_error.h"
#include "texts/table_reader.h"
#include "texts/text_limits.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool Bit(const std::vector<std::uint64_t>& bits, std::uint64_t row) {
  return ((bits[row / 64] >> (row % 64)) & 1) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  boolequ::TruthTable table;
  try {
    table = boolequ::ReadTableCsv(text);
  } catch (const boolequ::EngineError& failure) {
    Check(failure.Kind() == boolequ::ErrorKind::kTable);
    const std::string_view message = failure.what();
    Check(message.starts_with("Line ") || message.starts_with("The table is "));
    return 0;
  }
  const std::size_t n = table.names.size();
  Check(n <= boolequ::kMaxTableVariables);
  for (std::size_t w = 0; w < table.ones.size(); ++w) Check((table.ones[w] & table.free[w]) == 0);
  boolequ::OverviewControl control;
  control.minimum_time = std::chrono::milliseconds(50);
  const auto overview = boolequ::TableOverview(table, control);
  std::uint64_t ones = 0;
  for (const std::uint64_t word : table.ones)
    ones += static_cast<std::uint64_t>(std::popcount(word));
  Check(overview->AgreeingCount() == ones);
  const std::vector<boolequ::Cube> products = overview->AgreeProducts(std::size_t{1} << 12);
  if (n > 12 || products.empty() != (overview->Products(boolequ::AnswerFormula::kAgree) == 0)) {
    return 0;
  }
  for (std::uint64_t row = 0; row < (std::uint64_t{1} << n); ++row) {
    if (Bit(table.free, row)) continue;
    bool covered = false;
    for (const boolequ::Cube& product : products) {
      covered = covered || ((row ^ product.value) & product.care) == 0;
    }
    Check(covered == Bit(table.ones, row));
  }
  return 0;
}
