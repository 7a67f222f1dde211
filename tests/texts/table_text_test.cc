/*
 * Pins down the text that table_text produces for the shown lists: the tab-separated copy, single
 * CSV lines, whole CSV output and its byte count. The fixture solves one equation over three
 * variables, and the tests pick rows by range and compare exact strings. The byte-count test
 * instead compares the count with what the writer really emits, over several solves, lists and
 * selections.
 */
#include "texts/table_text.h"

#include <gtest/gtest.h>

#include <string>

#include "m_tree/tree_store.h"
#include "solve/truth_table_solver.h"

namespace boolequ {
namespace {

class TableTextTest : public testing::Test {
 protected:
  // Must stay declared before result_: members are initialised in declaration order, and the solve
  // uses this store.
  TreeStore store_;
  std::shared_ptr<const SolveResult> result_ = SolveEquation("a+b*c", "b+a*c", store_);
};

// Both ends are included, so Rows(6, 7) selects two rows.
RowSelection Rows(std::uint64_t first, std::uint64_t last) {
  RowSelection rows;
  rows.Add(first, last);
  return rows;
}

TEST_F(TableTextTest, TabSeparatedCopyHasHeaderLineForTablesOnly) {
  RowSelection rows = Rows(0, 1);
  rows.Add(7, 7);
  EXPECT_EQ(TabSeparatedText(TableText(result_, ShownList::kLeftTable), rows),
            "A\tB\tC\tResult\n0\t0\t0\t0\n0\t0\t1\t0\n1\t1\t1\t1\n");
  EXPECT_EQ(TabSeparatedText(TableText(result_, ShownList::kRightTable), Rows(2, 2)),
            "A\tB\tC\tResult\n0\t1\t0\t1\n");
  // In the answer list the line "Answer" is row 0 itself, so rows 0 to 2 give that line and two
  // answers.
  EXPECT_EQ(TabSeparatedText(TableText(result_, ShownList::kAnswerList), Rows(0, 2)),
            "Answer\nA=0  B=0  C=0  \nA=0  B=0  C=1  \n");
  EXPECT_EQ(TabSeparatedText(TableText(), Rows(0, 2)), "");
}

TEST(CsvLineTest, QuotesOnlyCellsThatNeedIt) {
  EXPECT_EQ(CsvLine({"A", "B", "Result"}), "A,B,Result\r\n");
  EXPECT_EQ(CsvLine({"A=0  B=1  "}), "\"A=0  B=1  \"\r\n");
  EXPECT_EQ(CsvLine({"X,Y", "say \"1\"", ""}), "\"X,Y\",\"say \"\"1\"\"\",\r\n");
}

// The CSV text of the rows, all of it.
std::string Csv(const TableText& text, const RowSelection& rows) {
  std::string out;
  EXPECT_TRUE(WriteCsv(text, rows, [&out](std::string_view piece) {
    out += piece;
    return true;
  }));
  return out;
}

TEST_F(TableTextTest, CsvWritesTheChosenRowsAndStopsWhenTheSinkDoes) {
  EXPECT_EQ(Csv(TableText(result_, ShownList::kLeftTable), Rows(6, 7)),
            "A,B,C,Result\r\n1,1,0,1\r\n1,1,1,1\r\n");
  // 27 bytes are 8 for the first line, 17 for the quoted answer and 2 for its line end.
  EXPECT_EQ(Csv(TableText(result_, ShownList::kAnswerList), Rows(0, 6)).substr(0, 27),
            "Answer\r\n\"A=0  B=0  C=0  \"\r\n");

  int pieces = 0;
  // The sink refuses its first piece (1 < 1 is false), so WriteCsv must return false without
  // calling it again.
  EXPECT_FALSE(WriteCsv(TableText(result_, ShownList::kLeftTable), Rows(0, 7),
                        [&pieces](std::string_view) { return ++pieces < 1; }));
  EXPECT_EQ(pieces, 1);
}

// The size that a save announces is the size it writes, for every list and selection.
TEST_F(TableTextTest, CsvByteCountIsTheSizeThatWriteCsvWrites) {
  TreeStore store;
  const std::shared_ptr<const SolveResult> constant = SolveEquation("1", "1", store);
  const std::shared_ptr<const SolveResult> names = SolveEquation("alpha,1", "say", store);
  // Rows 3 to 100 run past the eight rows of result_'s tables, so count and writer must agree
  // there too.
  std::vector<RowSelection> selections = {Rows(0, 0), Rows(1, 1), Rows(0, 7), Rows(3, 100)};
  selections.push_back(Rows(0, 2));
  selections.back().Add(5, 5);
  for (const auto& result : {result_, constant, names}) {
    for (ShownList list : {ShownList::kLeftTable, ShownList::kRightTable, ShownList::kAnswerList}) {
      for (const RowSelection& rows : selections) {
        const TableText text(result, list);
        const std::string out = Csv(text, rows);
        EXPECT_EQ(BigCountText(CsvByteCount(text, rows)), std::to_string(out.size()))
            << static_cast<int>(list) << " " << rows.Ranges().front().first << " " << out;
      }
    }
  }
  // Nothing shown yet: nothing to write.
  EXPECT_EQ(CsvByteCount(TableText(), Rows(0, 5)), 0u);
}

}  // namespace
}  // namespace boolequ
