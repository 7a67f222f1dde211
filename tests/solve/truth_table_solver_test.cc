/*
 * Checks how the two sides of a Boolean equation become a truth table, which rows of it agree, and
 * how a solve fails, stops or reports progress. Token lists are given in prefix order, operators
 * before their operands; other tests pass texts and a TreeStore, so that compiling is covered too.
 * The result is then read through its names, value columns and agreeing rows, partly with the
 * helpers at the top. Engine, threads, cancelling, progress and decimal separator are set through
 * a SolveControl, and failures are expected as exceptions.
 */
#include "solve/truth_table_solver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <latch>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "m_tree/engine_error.h"
#include "solve/equation_system.h"
#include "texts/table_text.h"

namespace boolequ {
namespace {

// One side's value column, row 0 first: "01101001".
std::string Column(const SolveResult& result, Side side) {
  std::string column;
  for (std::uint64_t row = 0; row < result.RowCount(); ++row) {
    column += result.Value(side, row) ? '1' : '0';
  }
  return column;
}

// prefix followed by the number (appended, which keeps g++ 12's -Wrestrict quiet).
std::string Numbered(const char* prefix, int i) {
  std::string name(prefix);
  name.append(std::to_string(i));
  return name;
}

std::vector<std::string> AnswerLines(const SolveResult& result) {
  std::vector<std::string> lines;
  // k counts agreeing rows, not table rows, so a solve without answers gives an empty list.
  for (std::uint64_t k = 0; k < result.AgreeingCount(); ++k) lines.push_back(AnswerLine(result, k));
  return lines;
}

TEST(SolveTokenLists, DefaultEquationHasEightRowsAndSixAnswers) {
  const auto result =
      SolveTokenLists({"+ @F", "a", "* @F", "b", "c"}, {"+ @F", "b", "* @F", "a", "c"});
  EXPECT_EQ(result->Names(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(result->RowCount(), 8u);
  // The first name is the highest bit of the row number. Row 3 is A=0, B=1, C=1, where a+b*c is 1,
  // so the fourth character is '1'.
  EXPECT_EQ(Column(*result, Side::kLeft), "00011111");
  EXPECT_EQ(Column(*result, Side::kRight), "00110111");
  // The digits are A, B, C and then the side's value. In row 2 (010) the left side is 0 and the
  // right side is 1, so this row is no answer.
  EXPECT_EQ(TableRowDigits(*result, Side::kLeft, 2), "0100");
  EXPECT_EQ(TableRowDigits(*result, Side::kRight, 2), "0101");
  EXPECT_EQ(TableRowDigits(*result, Side::kLeft, 4), "1001");
  EXPECT_EQ(AnswerLines(*result),
            (std::vector<std::string>{"A=0  B=0  C=0  ", "A=0  B=0  C=1  ", "A=0  B=1  C=1  ",
                                      "A=1  B=0  C=1  ", "A=1  B=1  C=0  ", "A=1  B=1  C=1  "}));
  std::vector<std::uint64_t> rows(10);
  // The first argument is an index into the agreeing rows, not a table row. The sides agree in
  // rows 0, 1, 3, 5, 6 and 7; starting at index 1 leaves five of them, fewer than the buffer
  // holds.
  ASSERT_EQ(result->AgreeingRows(1, rows.data(), rows.size()), 5u);
  EXPECT_EQ(rows[0], 1u);
  EXPECT_EQ(rows[4], 7u);
}

TEST(SolveEquation, CompilesBothSidesAndSolves) {
  TreeStore store;
  const auto result = SolveEquation("a+b*c", "b+a*c", store);
  EXPECT_EQ(result->AgreeingCount(), 6u);
  // Index 2 is table row 3, because the sides differ in row 2.
  EXPECT_EQ(AnswerLine(*result, 2), "A=0  B=1  C=1  ");
}

TEST(SolveEquation, NamesAgreeingInTheirFirst23CharactersAreOneVariable) {
  TreeStore store;
  const auto result =
      SolveEquation("abcdefghijklmnopqrstuvwXYZ", "not(ABCDEFGHIJKLMNOPQRSTUVWQQ)", store);
  // The letters a to w are the 23 that count, and case is ignored, so XYZ and QQ drop out. What is
  // left is A = not A over one variable, which no row satisfies.
  EXPECT_EQ(result->Names(), (std::vector<std::string>{"ABCDEFGHIJKLMNOPQRSTUVW"}));
  EXPECT_EQ(result->AgreeingCount(), 0u);
}

struct NamesCase {
  TokenList left;
  TokenList right;
  std::vector<std::string> names;
};

// Every compile of a solve, a system's too, takes the control's separator, whatever other
// solves use meanwhile: two threads solve at once, one with "," and one with ".", many times
// over. "a*(0,5+0,5)" is a*1 with "," and fails with "."; "b*(1.5-0.5)" the other way round.
TEST(SolveEquation, TwoThreadsSolveWithDifferentDecimalSeparatorsAtOnce) {
  struct Solver {
    char separator;
    std::string own;      // a side whose numbers fold to 1 with the separator
    std::string foreign;  // one whose numbers fail with it
    std::string failure;
    // Each thread counts in its own Solver and the counts are read after both have ended, so a
    // plain int is enough.
    int wrong = 0;
  };
  Solver solvers[] = {
      {',', "a*(0,5+0,5)", "b*(1.5-0.5)", "'1.5' is not a valid floating point value"},
      {'.', "b*(1.5-0.5)", "a*(0,5+0,5)", "'0,5' is not a valid floating point value"},
  };
  const std::vector<std::string> expected_lines = {"A=0  ", "A=1  "};

  constexpr int kRounds = 300;
  // Holds each thread until the other has arrived, so that their rounds can overlap instead of
  // running one after the other.
  std::latch start(2);
  const auto work = [&](Solver& solver) {
    TreeStore store;
    SolveControl control;
    control.decimal_separator = solver.separator;
    control.threads = 1;
    start.arrive_and_wait();
    for (int round = 0; round < kRounds; ++round) {
      // The right side is the first letter of own, the variable itself. With the numbers folded to
      // 1 this is a*1 = a, true in both rows.
      const auto result = SolveEquation(solver.own, solver.own.substr(0, 1), store, control);
      if (result->AgreeingCount() != 2 || result->Names().size() != 1) ++solver.wrong;
      // Both equations demand that the variable is 1, so one of the two rows remains.
      const SystemSolve system = SolveEquationSystem(
          {{solver.own, "1", 1}, {solver.own.substr(0, 1), "1", 2}}, store, control);
      if (system.result->AgreeingCount() != 1) ++solver.wrong;
      // The foreign text goes through a single equation and through a system. Both must throw; a
      // normal return reaches the count below the call.
      for (const auto& foreign_solve : std::vector<std::function<void()>>{
               [&] { SolveEquation(solver.foreign, "0", store, control); },
               [&] {
                 SolveEquationSystem({{"a", solver.foreign, 1}}, store, control);
               }}) {
        try {
          foreign_solve();
          ++solver.wrong;
        } catch (const EngineError& e) {
          // failure is a std::string, so this compares the characters and not two pointers.
          if (e.what() != solver.failure) ++solver.wrong;
        }
      }
    }
  };
  {
    // std::ref passes the array element itself, since a jthread copies plain arguments. Both
    // threads are joined at the closing brace, before the counts are read.
    std::jthread comma(work, std::ref(solvers[0]));
    std::jthread point(work, std::ref(solvers[1]));
  }
  EXPECT_EQ(solvers[0].wrong, 0);
  EXPECT_EQ(solvers[1].wrong, 0);
  // The answers themselves, once more on this thread.
  TreeStore store;
  SolveControl control;
  control.decimal_separator = ',';
  EXPECT_EQ(AnswerLines(*SolveEquation("a*(0,5+0,5)", "a", store, control)), expected_lines);
}

TEST(CollectVariableNames, NormalizesDeduplicatesAndSortsByBytes) {
  // A token with @F or @N in either case gives no name, even without a blank before the tag, as in
  // "x@n" and "@fa", while "m @a" is a variable and keeps its tag. Byte order puts X10 before X2
  // and _Q after Z.
  const NamesCase cases[] = {
      {{"+ @F", "a", "A"}, {}, {"A"}},
      {{" a\t"}, {"A"}, {"A"}},
      {{"X2", "x10", "X", "x1"}, {"_q", "9", "Z"}, {"9", "X", "X1", "X10", "X2", "Z", "_Q"}},
      {{"\xc3\xa9", "b"}, {"\x7f"}, {"B", "\x7f", "\xc3\xa9"}},  // unsigned byte order
      {{"x@n", "@fa", "2 @N", "sin @F", "1 @N"}, {"m @a", "not @F"}, {"M @A"}},
      {{}, {}, {}},
      {{"  ", "\x01"}, {}, {""}},  // a token of blanks only is the variable with no name
  };
  for (const NamesCase& c : cases) {
    EXPECT_EQ(CollectVariableNames(c.left, c.right), c.names)
        << ::testing::PrintToString(c.left) << " = " << ::testing::PrintToString(c.right);
  }
}

TEST(SolveTokenLists, OneVariableGivesTwoRows) {
  // The two nots cancel out, and the blanks around the second a do not make it another variable.
  const auto result = SolveTokenLists({"a"}, {"NOT @F", "NOT @F", " a "});
  ASSERT_EQ(result->RowCount(), 2u);
  EXPECT_EQ(TableRowDigits(*result, Side::kLeft, 0), "00");
  EXPECT_EQ(TableRowDigits(*result, Side::kRight, 1), "11");
  EXPECT_EQ(AnswerLines(*result), (std::vector<std::string>{"A=0  ", "A=1  "}));
}

TEST(SolveTokenLists, SidesThatNeverAgreeGiveNoAnswers) {
  const auto result = SolveTokenLists({"a"}, {"not @F", "a"});
  EXPECT_EQ(result->AgreeingCount(), 0u);
  EXPECT_EQ(Column(*result, Side::kLeft), "01");
  EXPECT_EQ(Column(*result, Side::kRight), "10");
  try {
    // With no agreeing rows, even index 0 is past the end and must throw.
    result->AgreeingRow(0);
    ADD_FAILURE() << "no agreeing row 0";
  } catch (const EngineError& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::kRowOutOfRange);
  }
}

TEST(SolveTokenLists, AVariableOfOneSideCountsOnBoth) {
  const auto result = SolveTokenLists({"b"}, {"a"});
  EXPECT_EQ(result->Names(), (std::vector<std::string>{"A", "B"}));
  // B is the second name and so the low bit, which changes in every row, while A changes after
  // two. Each side has four rows although it names one variable.
  EXPECT_EQ(Column(*result, Side::kLeft), "0101");
  EXPECT_EQ(Column(*result, Side::kRight), "0011");
  EXPECT_EQ(AnswerLines(*result), (std::vector<std::string>{"A=0  B=0  ", "A=1  B=1  "}));
}

TEST(SolveTokenLists, SidesWithoutVariablesHaveOneRow) {
  const auto agree = SolveTokenLists({"1 @N"}, {"+ @F", "0 @N", "1 @N"});
  EXPECT_TRUE(agree->Names().empty());
  // No variables means 2^0 = 1 row, whose digits are the side's value alone.
  ASSERT_EQ(agree->RowCount(), 1u);
  EXPECT_EQ(TableRowDigits(*agree, Side::kLeft, 0), "1");
  EXPECT_EQ(AnswerLines(*agree), (std::vector<std::string>{"(no variables)"}));

  const auto differ = SolveTokenLists({"1 @N"}, {"0 @N"});
  EXPECT_EQ(differ->AgreeingCount(), 0u);
  EXPECT_EQ(TableRowDigits(*differ, Side::kRight, 0), "0");
}

TEST(SolveTokenLists, NoValuePassesFromTheLeftSideToTheRight) {
  // The right side pushes nothing: it is false in every row, whatever the left side was.
  const auto result = SolveTokenLists({"1 @N"}, {"2 @N"});
  // The number 2 is passed over and leaves no value. If the left side's 1 were still there, the
  // right side would read it and the row would agree.
  EXPECT_EQ(Column(*result, Side::kRight), "0");
  EXPECT_EQ(result->AgreeingCount(), 0u);
  const auto with_variable = SolveTokenLists({"NOT @F", "a"}, {"sin @F"});
  // not a is 1 in row 0, so a value left behind would show up here as a '1'.
  EXPECT_EQ(Column(*with_variable, Side::kRight), "00");
}

TEST(SolveTokenLists, TooManyVariablesFailBeforeEvaluating) {
  struct Case {
    int variables;
    SolveEngine engine;
    const char* message;
  };
  const Case cases[] = {
      {65, SolveEngine::kAuto, "Too many variables: 65 (at most 64)"},
      {65, SolveEngine::kDiagram, "Too many variables: 65 (at most 64)"},
      {31, SolveEngine::kEnumerate, "Too many variables: 31 (at most 30)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The names come from both sides, in either case.
    TokenList left;
    TokenList right;
    for (int i = 0; i < 20; ++i) left.push_back(Numbered("v", i));
    // For 65 variables this adds V9 to V62. V9 to V19 are already on the left in lower case, so
    // the union is v0 to v62, 63 names, and w and w2 make 65.
    for (int i = 9; i < c.variables - 2; ++i) right.push_back(Numbered("V", i));
    right.push_back("w");
    right.push_back("w2");
    SolveControl control;
    control.engine = c.engine;
    bool progressed = false;
    control.progress = [&](double) { progressed = true; };
    try {
      SolveTokenLists(left, right, control);
      ADD_FAILURE() << "no failure";
    } catch (const EngineError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    // The limit must be checked before the work starts, so no progress is reported.
    EXPECT_FALSE(progressed);
  }
}

TEST(SolveTokenLists, ThirtyVariablesStillSolveOverABillionRows) {
  TokenList left(29, "+ @F");  // v0 OR v1 OR ... OR v29: false only in row 0
  for (int i = 0; i < 30; ++i) left.push_back(Numbered("v", i));
  SolveControl control;
  // The engine is named because the 30 variable limit belongs to enumeration; the others accept up
  // to 64.
  control.engine = SolveEngine::kEnumerate;
  const auto result = SolveTokenLists(left, {"0 @N"}, control);
  ASSERT_EQ(result->VariableCount(), 30u);
  EXPECT_EQ(result->RowCount(), std::uint64_t{1} << 30);
  EXPECT_EQ(result->AgreeingCount(), 1u);
  EXPECT_EQ(result->AgreeingRow(0), 0u);
  EXPECT_TRUE(result->Value(Side::kLeft, result->RowCount() - 1));
  EXPECT_FALSE(result->Value(Side::kRight, result->RowCount() - 1));
  // At one bit per row, 2^30 rows take 128 MiB a side, 256 MiB for both. One byte per row would
  // take 1 GiB a side and break this bound.
  EXPECT_LT(result->MemoryBytes(), std::size_t{400} << 20);
}

TEST(SolveTokenLists, RaisedCancelFlagStopsALongSolve) {
  TokenList left = {"+ @F", "* @F"};
  for (int i = 0; i < 22; ++i) left.push_back(Numbered("v", i));
  for (SolveEngine engine : {SolveEngine::kEnumerate, SolveEngine::kDiagram}) {
    std::atomic<bool> cancel{true};
    SolveControl control;
    control.cancel = &cancel;
    control.engine = engine;
    // The a on the right is a 23rd variable, which makes 2^23 rows. The flag is up before the
    // solve begins, so either engine must throw instead of returning a result.
    EXPECT_THROW(SolveTokenLists(left, {"a"}, control), SolveCancelled);
  }
}

TEST(SolveTokenLists, ReportsProgressUpToOne) {
  TokenList left;  // 599 operators over 600 operands: a long program over 20 variables
  for (int i = 1; i < 600; ++i) left.push_back(i % 2 ? "/ @F" : "+ @F");
  for (int i = 0; i < 600; ++i) left.push_back(Numbered("v", i % 20));
  struct Case {
    SolveEngine engine;
    std::size_t threads;
  };
  // On several threads only the solving thread reports, after the units it took itself; on a
  // machine of many cores the helpers may take all of a table this small, so only one
  // thread's reports are counted.
  for (const Case c : {Case{SolveEngine::kEnumerate, 1}, Case{SolveEngine::kEnumerate, 8},
                       Case{SolveEngine::kDiagram, 0}}) {
    SCOPED_TRACE(testing::Message()
                 << "engine " << static_cast<int>(c.engine) << ", threads " << c.threads);
    std::vector<double> reports;
    SolveControl control;
    control.engine = c.engine;
    control.threads = c.threads;
    control.progress = [&](double fraction) { reports.push_back(fraction); };
    // v1 and v2 occur on the left already, so the table stays at 2^20 rows.
    SolveTokenLists(left, {"+ @F", "v1", "v2"}, control);
    if (c.threads != 8) {
      EXPECT_GT(reports.size(), 2u);
    }
    // This has to stop the test on an empty list, because back() below needs an element.
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), 1.0);
    // Equal neighbours are allowed; a report may repeat a fraction but not fall below it.
    for (std::size_t i = 1; i < reports.size(); ++i) EXPECT_LE(reports[i - 1], reports[i]);
  }
}

}  // namespace
}  // namespace boolequ
