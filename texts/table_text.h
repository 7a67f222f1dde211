// The texts that the program shows of a solve result: the column captions, the digits of the
// table rows, the Answer list, and their tab-separated and CSV forms. The window's models, Copy,
// Save as CSV and boolequ-cli all take these texts from here. They are read straight from the
// immutable result, so any thread may produce them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "solve/big_count.h"
#include "solve/solve_types.h"
#include "texts/row_selection.h"

namespace boolequ {

// The caption of a table's value column.
inline constexpr std::string_view kResultCaption = "Result";
// The first line of the Answer list.
inline constexpr std::string_view kAnswerHeading = "Answer";
// The Answer line of the one row of a solve without variables.
inline constexpr std::string_view kNoVariablesLine = "(no variables)";

// The most rows that a copy puts on the clipboard; a larger selection is offered for saving.
inline constexpr std::uint64_t kMaxCopyRows = 1'000'000;
// The most rows that a CSV save writes without asking first.
inline constexpr std::uint64_t kMaxUnaskedCsvRows = 10'000'000;

// "1" for true, "0" for false.
constexpr std::string_view BoolToDigit(bool value) {
  return value ? "1" : "0";
}

// The digits of one table row: the variables' digits, then the side's value digit ("0101").
std::string TableRowDigits(const SolveResult& result, Side side, std::uint64_t row);
// The Answer line of the k-th agreeing row: "A=0  B=1  C=1  " (two blanks after every group,
// the last too); "(no variables)" when there are none. Throws EngineError (kRowOutOfRange)
// when k is not below the agreeing count.
std::string AnswerLine(const SolveResult& result, std::uint64_t k);
// The Answer line of the variables' values, one per name in the names' order, as above.
std::string AnswerLineOf(const std::vector<std::string>& names, const std::vector<bool>& values);

enum class ShownList { kLeftTable, kRightTable, kAnswerList };

class TableText {
 public:
  // An empty table or list (no solve yet): no header cells and no rows.
  TableText() = default;
  TableText(std::shared_ptr<const SolveResult> result, ShownList list)
      : result_(std::move(result)), list_(list) {}

  const std::shared_ptr<const SolveResult>& Result() const { return result_; }
  ShownList List() const { return list_; }

  // The column captions of a table (the names, then "Result"); empty for the Answer list.
  std::vector<std::string> Header() const;
  // Rows of a table: 2^n; of the Answer list: "Answer" and one line per agreeing row.
  BigCount RowCount() const;

 private:
  std::shared_ptr<const SolveResult> result_;
  ShownList list_ = ShownList::kAnswerList;
};

// The two text forms of rows: tab-separated lines ending in "\n" (the clipboard and
// boolequ-cli), and CSV lines ending in "\r\n", a cell quoted (quotes doubled) when it holds a
// comma, a quote, a line break or a blank at either end.
enum class TextForm { kTabSeparated, kCsv };

// Writes the lines of a table or list in one form. It keeps one line of each kind and changes
// only its digits from row to row, so once `out` has room it allocates nothing per row.
class RowLineWriter {
 public:
  RowLineWriter(const TableText& text, TextForm form);

  // Appends the header line of a table; nothing for the Answer list.
  void AppendHeader(std::string& out) const;
  // Appends the lines of rows first, first + 1, ..., at most `count` of them and none past the
  // last row; returns how many it appended.
  std::uint64_t AppendRows(std::uint64_t first, std::uint64_t count, std::string& out);

 private:
  void AppendTableRow(std::uint64_t row, std::string& out);
  void AppendAnswerLine(std::uint64_t row, std::string& out);
  void AppendCell(std::string_view cell, std::string& out) const;
  void AppendLineEnd(std::string& out) const;

  TableText text_;
  TextForm form_;
  BigCount row_count_ = 0;
  std::size_t n_ = 0;
  std::string table_line_;   // "d<sep>d<sep>...<sep>v"
  std::string answer_line_;  // "A=d  B=d  "
  std::vector<std::size_t> answer_digit_at_;
  std::vector<std::uint64_t> agreeing_;  // a batch of agreeing rows
  std::uint64_t agreeing_first_ = 0;     // the index k of agreeing_[0]
};

// The selected rows as tab-separated lines ending in "\n", a table's header line first.
std::string TabSeparatedText(const TableText& text, const RowSelection& rows);

// One CSV line of the cells, ending in "\r\n".
std::string CsvLine(const std::vector<std::string>& cells);

// The bytes that WriteCsv writes for these rows, without writing them: every line after the
// first of a table or list has the same length, only its digits change.
BigCount CsvByteCount(const TableText& text, const RowSelection& rows);

// Writes the header line (tables only) and the given rows as CSV to the sink, in pieces of a
// few thousand lines; returns false, having stopped, as soon as the sink returns false.
bool WriteCsv(const TableText& text, const RowSelection& rows,
              const std::function<bool(std::string_view piece)>& sink);

}  // namespace boolequ
