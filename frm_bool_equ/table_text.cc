/*
 * Turns rows of a solve result into text cells on demand and joins them into tab-separated or CSV
 * lines. TableText picks its source by the ShownList; both writers put the header first, then walk
 * the selected ranges and ask for the cells of one row at a time. The tab-separated text comes
 * back as one string, while the CSV goes row by row to a stream and can be cancelled.
 */
#include "frm_bool_equ/table_text.h"

namespace boolequ {

std::vector<std::string> TableText::Header() const {
  if (!result_ || list_ == ShownList::kAnswerList) return {};
  std::vector<std::string> header = result_->Names();
  header.emplace_back("Result");
  return header;
}

BigCount TableText::RowCount() const {
  if (!result_) return 0;
  if (list_ == ShownList::kAnswerList) return result_->AgreeingCount() + 1;
  return result_->RowCount();
}

// The row must be below RowCount(): the result is read without a null test, and a text without a
// result has no rows to ask for. Row 3 of the Answer list is AnswerLine(2), as the caption takes
// row 0.
std::vector<std::string> TableText::Cells(std::uint64_t row) const {
  if (list_ == ShownList::kAnswerList) {
    return {row == 0 ? std::string("Answer") : result_->AnswerLine(row - 1)};
  }
  const Side side = list_ == ShownList::kLeftTable ? Side::kLeft : Side::kRight;
  const std::string digits = result_->TableRowDigits(side, row);
  std::vector<std::string> cells;
  cells.reserve(digits.size());
  for (char digit : digits) cells.emplace_back(1, digit);
  return cells;
}

namespace {

void AppendJoined(const std::vector<std::string>& cells, char separator, std::string& out) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) out += separator;
    out += cells[i];
  }
}

}  // namespace

std::string TabSeparatedText(const TableText& text, const RowSelection& rows) {
  std::string out;
  const std::vector<std::string> header = text.Header();
  if (!header.empty()) {
    AppendJoined(header, '\t', out);
    out += '\n';
  }
  for (const RowRange& range : rows.Ranges()) {
    // Both ends of a range belong to it; the second test cuts off a range that reaches past the
    // last row.
    for (std::uint64_t row = range.first; row <= range.last && row < text.RowCount(); ++row) {
      AppendJoined(text.Cells(row), '\t', out);
      out += '\n';
    }
  }
  return out;
}

std::string CsvLine(const std::vector<std::string>& cells) {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line += ',';
    const std::string& cell = cells[i];
    const bool quote = cell.find_first_of(",\"\r\n") != std::string::npos ||
                       (!cell.empty() && (cell.front() == ' ' || cell.back() == ' '));
    if (!quote) {
      line += cell;
      continue;
    }
    line += '"';
    for (char c : cell) {
      // A quote inside a quoted cell is doubled, so a"b comes out as "a""b".
      if (c == '"') line += '"';
      line += c;
    }
    line += '"';
  }
  line += "\r\n";
  return line;
}

bool WriteCsv(const TableText& text, const RowSelection& rows, std::ostream& out,
              const std::atomic<bool>& cancel, std::atomic<std::uint64_t>& rows_done) {
  const std::vector<std::string> header = text.Header();
  if (!header.empty()) out << CsvLine(header);
  const auto count = static_cast<std::uint64_t>(text.RowCount());
  std::uint64_t done = 0;
  for (const RowRange& range : rows.Ranges()) {
    for (std::uint64_t row = range.first; row <= range.last && row < count; ++row, ++done) {
      // True before the first row and then after each 4096 rows, counted across the ranges, so the
      // atomics and the stream state cost little per row.
      if ((done & 0xFFF) == 0) {
        rows_done.store(done, std::memory_order_relaxed);
        if (cancel.load(std::memory_order_relaxed) || !out) return false;
      }
      out << CsvLine(text.Cells(row));
    }
  }
  // The flush comes before the final test so that a failure to write the last buffered bytes still
  // turns the result to false.
  out.flush();
  rows_done.store(done, std::memory_order_relaxed);
  return static_cast<bool>(out) && !cancel.load();
}

}  // namespace boolequ
