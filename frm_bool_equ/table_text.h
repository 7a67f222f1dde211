// The text of what the window shows of one solve result (a truth table or the Answer list),
// read straight from the immutable result, so it may be produced on any thread. Used by the
// clipboard copy and the CSV export.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "frm_bool_equ/row_selection.h"
#include "frm_bool_equ/truth_table_solver.h"

namespace boolequ {

// The most rows that a copy puts on the clipboard; a larger selection is offered for saving.
inline constexpr std::uint64_t kMaxCopyRows = 1'000'000;

enum class ShownList { kLeftTable, kRightTable, kAnswerList };

class TableText {
 public:
  // An empty table or list (no solve yet): no header cells and no rows.
  TableText() = default;
  TableText(std::shared_ptr<const SolveResult> result, ShownList list)
      : result_(std::move(result)), list_(list) {}

  // The column captions of a table (the names, then "Result"); empty for the Answer list.
  std::vector<std::string> Header() const;
  // Rows of a table: 2^n; of the Answer list: "Answer" and one line per agreeing row.
  BigCount RowCount() const;
  // The cells of one row: a table row's digits, or the Answer list's one line.
  std::vector<std::string> Cells(std::uint64_t row) const;

 private:
  std::shared_ptr<const SolveResult> result_;
  ShownList list_ = ShownList::kAnswerList;
};

// The selected rows as tab-separated lines ending in "\n", a table's header line first.
std::string TabSeparatedText(const TableText& text, const RowSelection& rows);

// One CSV line: cells separated by commas, a cell quoted (quotes doubled) when it holds a
// comma, a quote, a line break or a blank at either end; the line ends in "\r\n".
std::string CsvLine(const std::vector<std::string>& cells);

// Writes the header line (tables only) and the given rows as CSV. Stores the number of rows
// written so far in `rows_done` now and then; returns false, having stopped, when `cancel`
// is raised or the stream fails.
bool WriteCsv(const TableText& text, const RowSelection& rows, std::ostream& out,
              const std::atomic<bool>& cancel, std::atomic<std::uint64_t>& rows_done);

}  // namespace boolequ
