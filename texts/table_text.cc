/*
 * Turns the rows of a solve into lines of text, tab-separated or CSV, for a side's truth table or
 * the Answer list. RowLineWriter keeps a ready-made line and overwrites only its digits for each
 * row; for the Answer list it also fetches agreeing rows in batches. The functions for copying and
 * saving run it over the ranges of a selection, header first. In the Answer list the heading is
 * row 0, so row r shows agreeing row r - 1. CsvByteCount must stay in step with WriteCsv, as it
 * computes the size of that output without producing it.
 */
#include "texts/table_text.h"

#include <algorithm>
#include <cstdint>

namespace boolequ {
namespace {

// Agreeing rows fetched at once for the lines of the Answer list.
constexpr std::size_t kAgreeingBatch = 4096;

// Rows written between two looks at the cancel flag of a CSV save.
constexpr std::uint64_t kCsvChunkRows = 4096;

// Blanks at either end call for quotes because a reader may drop them, as ReadTableCsv does with
// unquoted cells. Answer lines end in two blanks, so they are quoted in CSV.
bool CsvNeedsQuotes(std::string_view cell) {
  return cell.find_first_of(",\"\r\n") != std::string_view::npos ||
         (!cell.empty() && (cell.front() == ' ' || cell.back() == ' '));
}

// A quote inside a quoted cell is doubled: a"b becomes "a""b".
void AppendCsvCell(std::string_view cell, std::string& out) {
  if (!CsvNeedsQuotes(cell)) {
    out += cell;
    return;
  }
  out += '"';
  for (char c : cell) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// "A=0  B=0  " for the names, and where each digit stands in it.
std::string AnswerLineTemplate(const std::vector<std::string>& names,
                               std::vector<std::size_t>& digit_at) {
  std::string line;
  digit_at.clear();
  for (const std::string& name : names) {
    line += name;
    line += '=';
    // Records the position before the digit is appended. The names A and BC give "A=0  BC=0  "
    // with digits at 2 and 8.
    digit_at.push_back(line.size());
    line += "0  ";
  }
  return line;
}

// Sets the digits of the line to the variables' values in `row`.
void SetAnswerDigits(std::uint64_t row, const std::vector<std::size_t>& digit_at,
                     std::string& line) {
  const std::size_t n = digit_at.size();
  for (std::size_t i = 0; i < n; ++i) {
    // The first name takes the highest bit: with three names, row 5 (binary 101) sets the digits
    // 1, 0, 1.
    line[digit_at[i]] = BoolToDigit((row >> (n - 1 - i)) & 1)[0];
  }
}

// How many rows of `range` from `row` on fit in `limit` (row within the range): the range may
// hold all 2^64 row numbers, one more than a uint64_t counts.
std::uint64_t RowsFrom(const RowRange& range, std::uint64_t row, std::uint64_t limit) {
  const std::uint64_t after = range.last - row;  // rows after `row`
  // Compares before adding 1, since `after + 1` would wrap to 0 for the range of all row numbers.
  // `limit` must be at least 1. For the range 0 to 4, row 3 and limit 4096, `after` is 1 and the
  // result is 2.
  return after >= limit - 1 ? limit : after + 1;
}

}  // namespace

std::string TableRowDigits(const SolveResult& result, Side side, std::uint64_t row) {
  const std::size_t n = result.VariableCount();
  std::string digits;
  digits.reserve(n + 1);
  for (std::size_t i = 0; i < n; ++i) digits += BoolToDigit(result.VariableValue(row, i));
  digits += BoolToDigit(result.Value(side, row));
  return digits;
}

std::string AnswerLine(const SolveResult& result, std::uint64_t k) {
  const std::uint64_t row = result.AgreeingRow(k);  // range-checked, with variables or without
  if (result.VariableCount() == 0) return std::string(kNoVariablesLine);
  std::vector<std::size_t> digit_at;
  std::string line = AnswerLineTemplate(result.Names(), digit_at);
  SetAnswerDigits(row, digit_at, line);
  return line;
}

// `values` must have an entry for each name, in the same order; its size is not checked.
std::string AnswerLineOf(const std::vector<std::string>& names, const std::vector<bool>& values) {
  if (names.empty()) return std::string(kNoVariablesLine);
  std::vector<std::size_t> digit_at;
  std::string line = AnswerLineTemplate(names, digit_at);
  for (std::size_t i = 0; i < digit_at.size(); ++i) line[digit_at[i]] = BoolToDigit(values[i])[0];
  return line;
}

// The Answer list has no header here because its heading counts as a row.
std::vector<std::string> TableText::Header() const {
  if (!result_ || list_ == ShownList::kAnswerList) return {};
  std::vector<std::string> header = result_->Names();
  header.emplace_back(kResultCaption);
  return header;
}

// The 1 added is the heading, so an Answer list without agreeing rows still has one row.
BigCount TableText::RowCount() const {
  if (!result_) return 0;
  if (list_ == ShownList::kAnswerList) return result_->AgreeingCount() + 1;
  return result_->RowCount();
}

// Without a result the row count is 0, so AppendRows returns before it touches the unprepared
// lines.
RowLineWriter::RowLineWriter(const TableText& text, TextForm form)
    : text_(text), form_(form), row_count_(text.RowCount()) {
  if (!text_.Result()) return;
  n_ = text_.Result()->VariableCount();
  if (text_.List() == ShownList::kAnswerList) {
    answer_line_ = AnswerLineTemplate(text_.Result()->Names(), answer_digit_at_);
    return;
  }
  const char separator = form_ == TextForm::kCsv ? ',' : '\t';
  // For two variables in CSV the line becomes "0,0,0". The separators stay in place and only the
  // digits at even positions change.
  for (std::size_t i = 0; i < n_; ++i) {
    table_line_ += '0';
    table_line_ += separator;
  }
  table_line_ += '0';
}

void RowLineWriter::AppendHeader(std::string& out) const {
  const std::vector<std::string> header = text_.Header();
  if (header.empty()) return;
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (i > 0) out += form_ == TextForm::kCsv ? ',' : '\t';
    AppendCell(header[i], out);
  }
  AppendLineEnd(out);
}

std::uint64_t RowLineWriter::AppendRows(std::uint64_t first, std::uint64_t count,
                                        std::string& out) {
  if (first >= row_count_) return 0;
  // The minimum is taken as BigCount because the row count may not fit in 64 bits; the result is
  // at most `count`, so the cast loses nothing. With 5 rows, first 3 and count 10, it is 2.
  const auto available =
      static_cast<std::uint64_t>(std::min<BigCount>(BigCount{count}, row_count_ - BigCount{first}));
  for (std::uint64_t i = 0; i < available; ++i) {
    if (text_.List() == ShownList::kAnswerList) {
      AppendAnswerLine(first + i, out);
    } else {
      AppendTableRow(first + i, out);
    }
  }
  return available;
}

void RowLineWriter::AppendTableRow(std::uint64_t row, std::string& out) {
  // Digit i stands at 2 * i: the variables' digits, then the value's.
  for (std::size_t i = 0; i < n_; ++i) {
    table_line_[2 * i] = BoolToDigit((row >> (n_ - 1 - i)) & 1)[0];
  }
  const Side side = text_.List() == ShownList::kLeftTable ? Side::kLeft : Side::kRight;
  table_line_[2 * n_] = BoolToDigit(text_.Result()->Value(side, row))[0];
  out += table_line_;
  AppendLineEnd(out);
}

void RowLineWriter::AppendAnswerLine(std::uint64_t row, std::string& out) {
  if (row == 0) {
    AppendCell(kAnswerHeading, out);
    AppendLineEnd(out);
    return;
  }
  const std::uint64_t k = row - 1;
  // Fetches a new batch when k lies outside the one held. The test k < agreeing_first_ must come
  // before the subtraction, which would otherwise wrap. Rows read in order cost one fetch per 4096
  // lines: k = 0 fills the batch, and k = 4096 is the next to miss.
  if (agreeing_.empty() || k < agreeing_first_ || k - agreeing_first_ >= agreeing_.size()) {
    agreeing_.resize(kAgreeingBatch);
    // The first resize makes room for a full batch; this one shrinks it to the number of rows
    // delivered, so the size test above also holds for a short last batch.
    agreeing_.resize(text_.Result()->AgreeingRows(k, agreeing_.data(), agreeing_.size()));
    agreeing_first_ = k;
  }
  if (n_ == 0) {
    AppendCell(kNoVariablesLine, out);
  } else {
    SetAnswerDigits(agreeing_[k - agreeing_first_], answer_digit_at_, answer_line_);
    AppendCell(answer_line_, out);
  }
  AppendLineEnd(out);
}

void RowLineWriter::AppendCell(std::string_view cell, std::string& out) const {
  if (form_ == TextForm::kCsv) {
    AppendCsvCell(cell, out);
  } else {
    out += cell;
  }
}

void RowLineWriter::AppendLineEnd(std::string& out) const {
  out += form_ == TextForm::kCsv ? "\r\n" : "\n";
}

std::string TabSeparatedText(const TableText& text, const RowSelection& rows) {
  std::string out;
  RowLineWriter writer(text, TextForm::kTabSeparated);
  writer.AppendHeader(out);
  for (const RowRange& range : rows.Ranges()) {
    // Asks for as many rows as the range has and lets AppendRows stop at the table's end, so a
    // range may reach past it.
    writer.AppendRows(range.first, RowsFrom(range, range.first, UINT64_MAX), out);
  }
  return out;
}

std::string CsvLine(const std::vector<std::string>& cells) {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line += ',';
    AppendCsvCell(cells[i], line);
  }
  line += "\r\n";
  return line;
}

// Measures one line and multiplies, which works because the lines from row 1 on differ only in
// single digits and so have equal length. For a table of two variables each line is "0,0,0" and
// "\r\n", 7 bytes, so all four rows take 28 bytes plus the header.
BigCount CsvByteCount(const TableText& text, const RowSelection& rows) {
  RowLineWriter writer(text, TextForm::kCsv);
  std::string line;
  writer.AppendHeader(line);
  BigCount bytes = line.size();
  const BigCount count = text.RowCount();
  BigCount selected = 0;  // the selected rows below `count`
  bool first_row = false;
  for (const RowRange& range : rows.Ranges()) {
    // Stopping here, rather than skipping the range, relies on the ranges being in ascending
    // order.
    if (range.first >= count) break;
    const BigCount last = std::min<BigCount>(range.last, count - 1);
    selected += last - range.first + 1;
    first_row = first_row || range.first == 0;
  }
  // Row 0 is measured apart because in the Answer list it is the heading, whose length differs
  // from that of the other lines.
  if (first_row) {
    line.clear();
    writer.AppendRows(0, 1, line);
    bytes += line.size();
    --selected;
  }
  if (selected > 0) {
    line.clear();
    // Row 1 stands for all the other selected rows, whether or not it is selected. It exists,
    // because a selected row other than row 0 means that there are at least two rows.
    writer.AppendRows(1, 1, line);
    bytes += selected * line.size();
  }
  return bytes;
}

bool WriteCsv(const TableText& text, const RowSelection& rows,
              const std::function<bool(std::string_view piece)>& sink) {
  RowLineWriter writer(text, TextForm::kCsv);
  std::string chunk;
  writer.AppendHeader(chunk);
  for (const RowRange& range : rows.Ranges()) {
    // The header is still in `chunk` and goes out with the first rows.
    for (std::uint64_t row = range.first;;) {
      const std::uint64_t wanted = RowsFrom(range, row, kCsvChunkRows);
      const std::uint64_t written = writer.AppendRows(row, wanted, chunk);
      if (!sink(chunk)) return false;
      chunk.clear();
      // Ends at the table's end or the range's end, comparing before row advances so that a range
      // up to the largest row number cannot wrap. For rows 0 to 4999 the first pass writes 4096
      // and goes on; the second writes 904 and stops, as 4999 - 4096 = 903 is less than 904.
      if (written < wanted || range.last - row < written) break;
      row += written;
    }
  }
  // Something is left here only when the selection has no ranges: then the header alone is
  // written.
  return chunk.empty() || sink(chunk);
}

}  // namespace boolequ
