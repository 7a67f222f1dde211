// The truth-table reader: formulas read back from the CSV of our own Save as CSV (and from
// the tab-separated copy, in any column order, with rows left out), free rows against a
// brute-force minimum, and every error with its message.
#include "texts/table_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string>
#include <vector>

#include "m_tree/engine_error.h"
#include "m_tree/tree_store.h"
#include "solve/truth_table_solver.h"
#include "tests/common/formula_rows.h"
#include "tests/overview/brute_force_cover.h"
#include "texts/table_text.h"

namespace boolequ {
namespace {

// A random well-formed side over the names with `leaves` leaves.
std::string RandomSide(std::mt19937& random, const std::vector<std::string>& names, int leaves) {
  if (leaves == 1) {
    const std::string& name = names[random() % names.size()];
    return random() % 4 == 0 ? "not(" + name + ")" : name;
  }
  const int left = 1 + static_cast<int>(random() % static_cast<unsigned>(leaves - 1));
  static const char kOps[] = {'+', '*', '/'};
  return "(" + RandomSide(random, names, left) + kOps[random() % 3] +
         RandomSide(random, names, leaves - left) + ")";
}

// The CSV that Save as CSV writes of the left table of FORMULA = 1.
std::string SavedCsv(const std::shared_ptr<const SolveResult>& result) {
  RowSelection rows;
  rows.Add(0, static_cast<std::uint64_t>(result->RowCount()) - 1);
  std::string csv;
  WriteCsv(TableText(result, ShownList::kLeftTable), rows, [&csv](std::string_view piece) {
    csv += piece;
    return true;
  });
  return csv;
}

std::vector<bool> LeftRows(const SolveResult& result) {
  std::vector<bool> rows;
  for (std::uint64_t row = 0; row < result.RowCount(); ++row) {
    rows.push_back(result.Value(Side::kLeft, row));
  }
  return rows;
}

// Formula -> CSV of our own writer -> formula gives the same function, for 1 to 7 variables,
// with names that need care (a digit first, a name that reads as a number); the formula from
// the table is the minimum.
TEST(ReadTableCsv, FormulasComeBackFromTheCsvOfSaveAsCsv) {
  std::mt19937 random(19);
  const std::vector<std::string> pool = {"a", "b2", "c_d", "x", "y", "z", "w"};
  for (int trial = 0; trial < 60; ++trial) {
    const std::size_t n = 1 + trial % 7;
    const std::vector<std::string> names(pool.begin(), pool.begin() + static_cast<long>(n));
    const std::string formula = RandomSide(random, names, 1 + static_cast<int>(random() % (3 * n)));
    SCOPED_TRACE(formula);
    TreeStore store;
    const auto result = SolveEquation(formula, "1", store);
    const std::string csv = SavedCsv(result);
    const TruthTable table = ReadTableCsv(csv);
    EXPECT_EQ(table.names, result->Names());
    const auto overview = TableOverview(table);
    const std::string text = overview->Text(AnswerFormula::kAgree);
    EXPECT_EQ(FormulaRows(text, result->Names()), LeftRows(*result)) << text;
    EXPECT_EQ(FormulaRows(overview->Text(AnswerFormula::kAgreeProductOfSums), result->Names()),
              LeftRows(*result));
    EXPECT_EQ(overview->FormText(), "minimal");
    // The same table as the tab-separated copy, with line feeds only and the 0 rows left out.
    std::string copy;
    for (std::size_t i = 0; i < csv.size(); ++i) {
      if (csv[i] == '\r') continue;
      copy += csv[i] == ',' ? '\t' : csv[i];
    }
    std::string ones_only;
    std::size_t start = 0;
    for (std::size_t end; (end = copy.find('\n', start)) != std::string::npos; start = end + 1) {
      const std::string line = copy.substr(start, end - start);
      if (start == 0 || line.back() == '1') ones_only += line + "\n";
    }
    const TruthTable sparse = ReadTableCsv(ones_only);
    EXPECT_EQ(sparse.ones, table.ones);
    EXPECT_EQ(sparse.free, table.free);
  }
}

// The Answer list, saved as CSV or copied, reads back as the table whose rows of 1 are the
// agreeing rows: the formula of the agreement comes back from it.
TEST(ReadTableCsv, TheAnswerListReadsAsTheTableOfTheAgreeingRows) {
  std::mt19937 random(26);
  const std::vector<std::string> pool = {"a", "b2", "c_d", "x", "y"};
  for (int trial = 0; trial < 40; ++trial) {
    const std::size_t n = 1 + trial % 5;
    const std::vector<std::string> names(pool.begin(), pool.begin() + static_cast<long>(n));
    const std::string left = RandomSide(random, names, 1 + static_cast<int>(random() % (2 * n)));
    const std::string right = RandomSide(random, names, 1 + static_cast<int>(random() % (2 * n)));
    SCOPED_TRACE(left + " = " + right);
    TreeStore store;
    const auto result = SolveEquation(left, right, store);
    const TableText answer(result, ShownList::kAnswerList);
    RowSelection rows;
    rows.Add(0, static_cast<std::uint64_t>(result->AgreeingCount()));  // the heading and each line
    std::string csv;
    WriteCsv(answer, rows, [&csv](std::string_view piece) {
      csv += piece;
      return true;
    });
    std::vector<bool> agree;
    for (std::uint64_t row = 0; row < result->RowCount(); ++row) {
      agree.push_back(result->Value(Side::kLeft, row) == result->Value(Side::kRight, row));
    }
    for (const std::string& text : {csv, TabSeparatedText(answer, rows)}) {
      const TruthTable table = ReadTableCsv(text);
      if (result->AgreeingCount() == 0) {
        EXPECT_EQ(TableOverview(table)->Text(AnswerFormula::kAgree), "0");
        continue;
      }
      EXPECT_EQ(table.names, result->Names());
      const std::string formula = TableOverview(table)->Text(AnswerFormula::kAgree);
      EXPECT_EQ(FormulaRows(formula, result->Names()), agree) << formula;
    }
  }
  // An equation of constants has the one line "(no variables)".
  EXPECT_EQ(TableOverview(ReadTableCsv("Answer\n(no variables)\n"))->Text(AnswerFormula::kAgree),
            "1");
  const std::pair<const char*, const char*> faults[] = {
      {"Answer\nA=0  B=2  \n",
       "Line 2: \"A=0  B=2\" is no line of the Answer list (NAME=0 or NAME=1, each followed by two "
       "blanks)"},
      {"Answer\nA=0  B=1  \nA=1  C=1  \n", "Line 3: the variables differ from those of line 2"},
      {"Answer\nA=0  \nA=0  \n", "Line 3: the row repeats line 2"},
  };
  for (const auto& [text, message] : faults) {
    try {
      ReadTableCsv(text);
      ADD_FAILURE() << text;
    } catch (const EngineError& failure) {
      EXPECT_EQ(failure.Kind(), ErrorKind::kTable);
      EXPECT_STREQ(failure.what(), message);
    }
  }
}

// The columns may come in any order; the names are those of a solve, sorted, and a name that
// reads as a number is written so that it reads back as that name.
TEST(ReadTableCsv, ColumnsInAnyOrderWithQuotesAByteOrderMarkAndBlankLines) {
  const TruthTable table =
      ReadTableCsv("\xEF\xBB\xBF\r\n\"b\" , a,\"out, put\"\r\n1,0,1\r\n\r\n 0 ,1, \"-\"\r\n");
  EXPECT_EQ(table.names, (std::vector<std::string>{"A", "B"}));
  // Rows are numbered over A B: a=0 b=1 is row 1, a=1 b=0 row 2.
  EXPECT_EQ(table.ones, std::vector<std::uint64_t>{0b0010});
  EXPECT_EQ(table.free, std::vector<std::uint64_t>{0b0100});
  EXPECT_EQ(TableOverview(table)->Text(AnswerFormula::kAgree), "not(A)*B");
  // A column named as a number could not be typed back into a formula: blanks around it are
  // not read, so " 1" is the constant 1.
  try {
    ReadTableCsv("1,2,r\n1,0,1\n");
    ADD_FAILURE() << "a column named 1 was read";
  } catch (const std::exception& failure) {
    EXPECT_STREQ(failure.what(), "Line 1: the column name \"1\" does not read as one variable");
  }
  EXPECT_EQ(TableOverview(ReadTableCsv("r\n1\n"))->Text(AnswerFormula::kAgree), "1");
  EXPECT_EQ(TableOverview(ReadTableCsv("a,r\n"))->Text(AnswerFormula::kAgree), "0");
}

// Free rows: the formula is right on the listed rows and the shortest such, against a brute
// force over 2 to 4 variables.
TEST(ReadTableCsv, FreeRowsGiveTheShortestFormulaThatIsRightElsewhere) {
  std::mt19937 random(7);
  for (int trial = 0; trial < 150; ++trial) {
    const std::size_t n = 2 + trial % 3;
    std::string csv = "a,b,c,d,r\n";
    csv.erase(2 * n, 2 * (4 - n));  // keep n names and the result
    std::uint32_t ones = 0;
    std::uint32_t free = 0;
    for (std::uint32_t row = 0; row < (1u << n); ++row) {
      const unsigned pick = random() % 3;
      for (std::size_t v = 0; v < n; ++v) csv += ((row >> (n - 1 - v)) & 1) ? "1," : "0,";
      csv += pick == 0 ? "0\n" : pick == 1 ? "1\n" : "-\n";
      if (pick == 1) ones |= 1u << row;
      if (pick == 2) free |= 1u << row;
    }
    SCOPED_TRACE(csv);
    const TruthTable table = ReadTableCsv(csv);
    const auto overview = TableOverview(table);
    const std::vector<bool> rows = FormulaRows(overview->Text(AnswerFormula::kAgree), table.names);
    for (std::uint32_t row = 0; row < (1u << n); ++row) {
      if ((free >> row) & 1) continue;
      EXPECT_EQ(rows[row], ((ones >> row) & 1) != 0) << "row " << row;
    }
    const std::optional<CoverCost> minimum = BruteForceMinimum(n, ones, free);
    ASSERT_TRUE(minimum.has_value());
    EXPECT_EQ(overview->Products(AnswerFormula::kAgree), minimum->products);
    EXPECT_EQ(overview->Literals(AnswerFormula::kAgree), minimum->literals);
  }
}

// "v0,v1,...," of n variables.
std::string Header(int n) {
  std::string header;
  for (int v = 0; v < n; ++v) header.append("v").append(std::to_string(v)).append(",");
  return header;
}

TEST(ReadTableCsv, ErrorsNameTheLineAtFault) {
  const std::string many = Header(21) + "r\n";
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"", "The table is empty: its first line names the variables, then the result"},
      {"\r\n \n", "The table is empty: its first line names the variables, then the result"},
      {many, "Line 1: too many variables: 21 (at most 20)"},
      {"a,A,r\n", "Line 1: the variable A has two columns"},
      {"a+b,r\n", "Line 1: the column name \"a+b\" does not read as one variable"},
      {",r\n", "Line 1: the column name \"\" does not read as one variable"},
      {std::string(10'000'000, 'v') + ",r\n",
       "Line 1: the column name \"" + std::string(40, 'v') + "...\" does not read as one variable"},
      {"not(a),r\n", "Line 1: the column name \"not(a)\" does not read as one variable"},
      {"a,r\n0,1\n\n1,\"x\n", "Line 4: a quoted cell has no closing quote"},
      {"a,\"r\"x\n", "Line 1: a quoted cell goes on after its closing quote"},
      {"a,b,r\n0,1\n", "Line 2: 2 cells, but the header has 3"},
      {"a,r\n0,1,1\n", "Line 2: 3 cells, but the header has 2"},
      // Lines of a million cells are counted, not held.
      {std::string(1'000'000, ',') + "\n", "Line 1: too many variables: 1,000,000 (at most 20)"},
      {"a,r\n" + std::string(1'000'000, ','), "Line 2: 1,000,001 cells, but the header has 2"},
      {"a,r\n2,1\n", "Line 2: the value of A is \"2\", not 0 or 1"},
      {"a,r\n1,x\n", "Line 2: the result is \"x\", not 0, 1 or -"},
      {"a,r\n1,1\n0,0\n1,1\n", "Line 4: the row repeats line 2"},
      // A quoted line break counts as a line.
      {"\"a\r\n\",r\r\n1,1\r\n\r\n1,-\r\n", "Line 5: the row contradicts line 3"},
      {"a,r\n1,1\n\"0\n\",1\n", "Line 3: the value of A is \"0\n\", not 0 or 1"},
      {"a,r\n1," + std::string(100, 'y') + "\n",
       "Line 2: the result is \"" + std::string(40, 'y') + "...\", not 0, 1 or -"},
  };
  for (const Case& c : cases) {
    try {
      ReadTableCsv(c.text);
      ADD_FAILURE() << "no failure for " << c.text;
    } catch (const EngineError& failure) {
      EXPECT_EQ(failure.Kind(), ErrorKind::kTable) << c.text;
      EXPECT_EQ(failure.what(), c.message) << c.text;
    }
  }
}

TEST(ReadTableCsv, TheLargestTableAndARaisedCancelFlag) {
  std::string all_ones = Header(20) + "r\n";
  for (int v = 0; v < 20; ++v) all_ones += "1,";
  all_ones += "1\n";
  const auto overview = TableOverview(ReadTableCsv(all_ones));
  EXPECT_EQ(overview->Products(AnswerFormula::kAgree), 1u);
  EXPECT_EQ(overview->Literals(AnswerFormula::kAgree), 20u);
  std::atomic<bool> cancel{true};
  WorkControl control;
  control.cancel = &cancel;
  EXPECT_THROW(ReadTableCsv(all_ones, control), SolveCancelled);
}

}  // namespace
}  // namespace boolequ
