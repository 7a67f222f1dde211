#include "texts/table_reader.h"

#include <algorithm>
#include <bit>
#include <optional>

#include "m_tree/count_text.h"
#include "m_tree/engine_error.h"
#include "m_tree/parse_expression.h"
#include "m_tree/tree_store.h"
#include "m_tree_compile/compile_expression.h"
#include "notation/program_syntax.h"
#include "overview/dont_care.h"
#include "solve/evaluate_token_list.h"
#include "solve/read_side.h"
#include "solve/word_buffer.h"
#include "texts/table_text.h"
#include "texts/text_file.h"
#include "texts/text_limits.h"

namespace boolequ {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// A cell quoted in a message is cut after this many bytes.
constexpr std::size_t kMaxQuotedCell = 40;
// The most cells of a record that the reader keeps: those of the largest table.
constexpr std::size_t kMaxRecordCells = kMaxTableVariables + 1;
// The reader checks the cancel flag every this many lines.
constexpr std::size_t kLinesBetweenChecks = 4096;

[[noreturn]] void Fail(std::size_t line, const std::string& what) {
  throw TableLineError(line, what);
}

// A cell in double quotes for a message, cut when long.
std::string Quoted(std::string_view cell) {
  std::string quoted = "\"";
  quoted.append(cell.substr(0, kMaxQuotedCell));
  if (cell.size() > kMaxQuotedCell) quoted += "...";
  quoted += '"';
  return quoted;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Splits the text into records of cells, one at a time.
class CsvRecords {
 public:
  explicit CsvRecords(std::string_view text) : text_(text) {
    if (text_.starts_with(kByteOrderMark)) text_.remove_prefix(kByteOrderMark.size());
  }

  // The separator: ',' unless the first line holds a tab and no comma outside quotes.
  void ChooseSeparator() {
    bool quoted = false;
    bool tab = false;
    for (const char c : text_) {
      if (c == '"') quoted = !quoted;
      if (quoted) continue;
      if (c == ',') return;
      if (c == '\n' || c == '\r') break;
      tab = tab || c == '\t';
    }
    if (tab) separator_ = '\t';
  }

  // The next record that is not blank, its number of cells and the line where it starts;
  // false at the end. Only the first kMaxRecordCells cells are kept, so that a line of
  // millions of separators takes no memory.
  bool Next(std::vector<std::string>& cells, std::size_t& count, std::size_t& line) {
    while (pos_ < text_.size()) {
      line = line_;
      cells.clear();
      count = 0;
      bool any_quoted = false;
      while (true) {
        std::string cell;
        bool quoted = false;
        ReadCell(cell, quoted, line);
        any_quoted = any_quoted || quoted;
        if (++count <= kMaxRecordCells) cells.push_back(std::move(cell));
        if (pos_ < text_.size() && text_[pos_] == separator_) {
          ++pos_;
          continue;
        }
        EndLine();
        break;
      }
      if (count == 1 && cells[0].empty() && !any_quoted) continue;  // a blank line
      return true;
    }
    return false;
  }

 private:
  bool Blank(char c) const { return c != separator_ && IsBlank(c); }

  // Reads one cell up to the separator or the line end, which it leaves.
  void ReadCell(std::string& cell, bool& quoted, std::size_t record_line) {
    while (pos_ < text_.size() && Blank(text_[pos_])) ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '"') {
      quoted = true;
      ++pos_;
      while (true) {
        if (pos_ >= text_.size()) Fail(record_line, "a quoted cell has no closing quote");
        const char c = text_[pos_++];
        if (c == '"') {
          if (pos_ < text_.size() && text_[pos_] == '"') {
            cell += '"';
            ++pos_;
            continue;
          }
          break;
        }
        if (c == '\n' || (c == '\r' && (pos_ >= text_.size() || text_[pos_] != '\n'))) ++line_;
        cell += c;
      }
      while (pos_ < text_.size() && Blank(text_[pos_])) ++pos_;
      if (pos_ < text_.size() && !AtLineEnd() && text_[pos_] != separator_) {
        Fail(record_line, "a quoted cell goes on after its closing quote");
      }
      return;
    }
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !AtLineEnd() && text_[pos_] != separator_) ++pos_;
    std::string_view raw = text_.substr(start, pos_ - start);
    while (!raw.empty() && Blank(raw.back())) raw.remove_suffix(1);
    cell = std::string(raw);
  }

  bool AtLineEnd() const { return text_[pos_] == '\n' || text_[pos_] == '\r'; }

  // Passes over "\r\n", "\n" or "\r".
  void EndLine() {
    if (pos_ >= text_.size()) return;
    if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
    ++line_;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
  char separator_ = ',';
};

// The variable that a header cell names, as a solve normalizes it; fails when the name would
// not read back as that one variable.
std::string VariableOfHeader(std::string_view cell, std::size_t line, TreeStore& store) {
  const std::string name = NormalizeToken(cell);
  bool one_variable = false;
  // The parser cuts longer leaves, so a longer name is never one variable; the check spares
  // the compile of a huge one.
  if (!name.empty() && name.size() <= kMaxCutLeafTyped && IsVariableName(name)) {
    try {
      const TokenList tokens = CompileSide(ProgramName(name), store);
      one_variable = tokens.size() == 1 && NormalizeToken(tokens[0]) == name;
    } catch (const EngineError&) {
    }
  }
  if (!one_variable) {
    Fail(line, "the column name " + Quoted(cell) + " does not read as one variable");
  }
  return name;
}

void SetBit(std::vector<std::uint64_t>& bits, std::uint64_t row) {
  bits[row / 64] |= std::uint64_t{1} << (row % 64);
}

// The table as a solve of "TABLE = 1": its left side is the table's 1 rows.
class TableResult : public SolveResult {
 public:
  explicit TableResult(const TruthTable& table) : table_(table) {
    for (const std::uint64_t word : table_.ones) count_ += std::popcount(word);
  }
  const std::vector<std::string>& Names() const override { return table_.names; }
  bool Value(Side side, std::uint64_t row) const override {
    return side == Side::kRight || ((table_.ones[row / 64] >> (row % 64)) & 1);
  }
  BigCount AgreeingCount() const override { return count_; }
  std::uint64_t AgreeingRow(std::uint64_t k) const override {
    std::uint64_t left = k;
    for (std::uint64_t row = 0; row < (std::uint64_t{1} << table_.names.size()); ++row) {
      if (Value(Side::kLeft, row) && left-- == 0) return row;
    }
    throw RowOutOfRangeError(k, GroupedCountText(count_));
  }

 private:
  const TruthTable& table_;
  std::uint64_t count_ = 0;
};

// Sets the table's names, the columns' variables sorted as a solve sorts them, and returns the
// digit of each column in a row's number.
std::vector<std::size_t> SortColumns(const std::vector<std::string>& columns, TruthTable& table) {
  table.names = columns;
  std::sort(table.names.begin(), table.names.end());
  std::vector<std::size_t> shift;
  for (const std::string& column : columns) {
    const auto at = static_cast<std::size_t>(
        std::lower_bound(table.names.begin(), table.names.end(), column) - table.names.begin());
    shift.push_back(columns.size() - 1 - at);
  }
  return shift;
}

// The assignments of one line of the Answer list, "A=0  B=1  ", as (name, value) pairs; fails
// naming the line when it is no such line. Names hold no "=" (the parser splits there).
std::vector<std::pair<std::string, bool>> AnswerAssignments(std::string_view cell,
                                                            std::size_t line) {
  std::vector<std::pair<std::string, bool>> out;
  if (cell == kNoVariablesLine) return out;  // the one row of an equation of constants
  std::size_t pos = 0;
  while (pos < cell.size()) {
    const std::size_t equals = cell.find('=', pos);
    if (equals == std::string_view::npos || equals + 1 >= cell.size() ||
        (cell[equals + 1] != '0' && cell[equals + 1] != '1')) {
      Fail(line, Quoted(cell) + " is no line of the Answer list (NAME=0 or NAME=1, " +
                     "each followed by two blanks)");
    }
    out.emplace_back(std::string(cell.substr(pos, equals - pos)), cell[equals + 1] == '1');
    pos = equals + 2;
    while (pos < cell.size() && static_cast<unsigned char>(cell[pos]) <= 32) ++pos;
  }
  return out;
}

// The rest of a table whose header is the Answer list's heading: each line one agreeing row,
// which the table lists as a row of 1; every row not listed is 0.
TruthTable ReadAnswerList(CsvRecords& records, const WorkControl& control) {
  TruthTable table;
  TreeStore store;
  std::vector<std::string> columns;  // the variables of the first line, in its order
  std::vector<std::size_t> shift;
  std::vector<std::uint32_t> line_of;
  std::vector<std::string> cells;
  std::size_t count = 0;
  std::size_t line = 0;
  std::size_t first_line = 0;
  for (std::size_t read = 0; records.Next(cells, count, line); ++read) {
    if (read % kLinesBetweenChecks == 0) control.CheckCancel();
    if (count != 1) {
      Fail(line, GroupedText(count) + " cells, but the Answer list has one");
    }
    const auto assignments = AnswerAssignments(cells[0], line);
    if (first_line == 0) {
      first_line = line;
      if (assignments.size() > kMaxTableVariables) {
        Fail(line, "too many variables: " + GroupedText(assignments.size()) + " (at most " +
                       GroupedText(kMaxTableVariables) + ")");
      }
      for (const auto& [name, value] : assignments) {
        columns.push_back(VariableOfHeader(name, line, store));
      }
      shift = SortColumns(columns, table);
      const std::uint64_t rows = std::uint64_t{1} << columns.size();
      table.ones.assign(TableWords(columns.size()), 0);
      line_of.assign(rows, 0);
    }
    bool same_names = assignments.size() == columns.size();
    std::uint64_t row = 0;
    for (std::size_t c = 0; same_names && c < columns.size(); ++c) {
      same_names = NormalizeToken(assignments[c].first) == columns[c];
      if (assignments[c].second) row |= std::uint64_t{1} << shift[c];
    }
    if (!same_names) {
      Fail(line, "the variables differ from those of line " + GroupedText(first_line));
    }
    if (const std::uint32_t earlier = line_of[row]; earlier != 0) {
      Fail(line, "the row repeats line " + GroupedText(earlier));
    }
    line_of[row] = static_cast<std::uint32_t>(line);
    SetBit(table.ones, row);
  }
  if (first_line == 0) table.ones.assign(1, 0);  // no agreeing row: the constant 0
  table.free.assign(table.ones.size(), 0);
  return table;
}

}  // namespace

std::string ReadTableFile(const std::string& path) {
  try {
    return ReadTextFile(path, kMaxTableBytes);
  } catch (const EngineError& failure) {
    if (failure.Kind() == ErrorKind::kTextTooLong) throw TableTooLongError(kMaxTableBytes);
    throw;
  }
}

TruthTable ReadTableCsv(std::string_view text, const WorkControl& control) {
  if (text.size() > kMaxTableBytes) throw TableTooLongError(kMaxTableBytes);
  CsvRecords records(text);
  records.ChooseSeparator();
  std::vector<std::string> cells;
  std::size_t count = 0;
  std::size_t line = 0;
  if (!records.Next(cells, count, line)) {
    throw TableEmptyError();
  }
  // The Answer list, saved as CSV or copied: its lines are the table's rows of 1.
  if (count == 1 && cells[0] == kAnswerHeading) return ReadAnswerList(records, control);
  const std::size_t n = count - 1;
  if (n > kMaxTableVariables) {
    Fail(line, "too many variables: " + GroupedText(n) + " (at most " +
                   GroupedText(kMaxTableVariables) + ")");
  }
  TruthTable table;
  TreeStore store;
  std::vector<std::string> columns;  // the variable of each column
  for (std::size_t c = 0; c < n; ++c) {
    columns.push_back(VariableOfHeader(cells[c], line, store));
    if (std::find(columns.begin(), columns.end() - 1, columns.back()) != columns.end() - 1) {
      Fail(line, "the variable " + ProgramName(columns.back()) + " has two columns");
    }
  }
  const std::vector<std::size_t> shift = SortColumns(columns, table);
  const std::uint64_t rows = std::uint64_t{1} << n;
  table.ones.assign(TableWords(n), 0);
  table.free.assign(TableWords(n), 0);
  std::vector<std::uint32_t> line_of(rows, 0);  // the line that listed the row; 0: none
  for (std::size_t read = 0; records.Next(cells, count, line); ++read) {
    if (read % kLinesBetweenChecks == 0) control.CheckCancel();
    if (count != n + 1) {
      Fail(line, GroupedText(count) + (count == 1 ? " cell" : " cells") + ", but the header has " +
                     GroupedText(n + 1));
    }
    std::uint64_t row = 0;
    for (std::size_t c = 0; c < n; ++c) {
      if (cells[c] != "0" && cells[c] != "1") {
        Fail(line, "the value of " + ProgramName(columns[c]) + " is " + Quoted(cells[c]) +
                       ", not 0 or 1");
      }
      if (cells[c] == "1") row |= std::uint64_t{1} << shift[c];
    }
    const std::string& result = cells[n];
    if (result != "0" && result != "1" && result != "-") {
      Fail(line, "the result is " + Quoted(result) + ", not 0, 1 or -");
    }
    const bool one = result == "1";
    const bool free = result == "-";
    if (const std::uint32_t earlier = line_of[row]; earlier != 0) {
      const bool same = ((table.ones[row / 64] >> (row % 64)) & 1) == one &&
                        ((table.free[row / 64] >> (row % 64)) & 1) == free;
      Fail(line, std::string(same ? "the row repeats line " : "the row contradicts line ") +
                     GroupedText(earlier));
    }
    line_of[row] = static_cast<std::uint32_t>(line);
    if (one) SetBit(table.ones, row);
    if (free) SetBit(table.free, row);
  }
  return table;
}

std::shared_ptr<const AnswerOverview> TableOverview(const TruthTable& table,
                                                    const OverviewControl& control) {
  const TableResult result(table);
  DontCare dont_care;
  if (std::any_of(table.free.begin(), table.free.end(), [](std::uint64_t w) { return w != 0; })) {
    dont_care.rows = [&table](std::uint64_t row) {
      return ((table.free[row / 64] >> (row % 64)) & 1) != 0;
    };
  }
  // The formulas of a table are typed back in: every one is computed whole.
  OverviewControl whole = control;
  whole.max_products = 0;
  return AnswerOverview::Compute(result, dont_care, whole);
}

}  // namespace boolequ
