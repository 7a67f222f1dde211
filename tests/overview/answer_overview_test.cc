// The answer overview: verdicts, the three formulas checked by solving them again with our
// own engine, irredundancy, the covers of the 64-variable families, and the JSON string
// escapes. The exact minimum's tests are in minimum_cover_test.cc.
#include "overview/answer_overview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "m_tree/engine_error.h"
#include "m_tree/tree_store.h"
#include "overview/overview_limits.h"
#include "solve/truth_table_solver.h"
#include "tests/common/formula_rows.h"
#include "tests/overview/brute_force_cover.h"
#include "tests/overview/cover_checks.h"

namespace boolequ {
namespace {

// The store is gone when this returns, while the overview lives on, so the tests rely on an
// overview that needs nothing from the store after Compute.
std::shared_ptr<const AnswerOverview> Overview(const std::string& left, const std::string& right,
                                               SolveEngine engine = SolveEngine::kAuto,
                                               const OverviewControl& control = {}) {
  TreeStore store;
  SolveControl solve_control;
  solve_control.engine = engine;
  const auto result = SolveEquation(left, right, store, solve_control);
  return AnswerOverview::Compute(*result, control);
}

// The sides differ only where c is 0 and a and b are unequal: 2 of the 8 rows. Those two rows
// share no product, which makes 2 products of 3 literals; the other 6 rows need C, A*B and
// not(A)*not(B), so 3 products with 1 + 2 + 2 = 5 literals. Both engines must lead to the same
// texts.
TEST(AnswerOverview, DefaultEquationHasMinimalFormulasOfTheKnownSizes) {
  for (const SolveEngine engine : {SolveEngine::kDiagram, SolveEngine::kEnumerate}) {
    const auto overview = Overview("a+b*c", "b+a*c", engine);
    EXPECT_EQ(overview->Verdict(), "The sides agree for 6 of 8 assignments");
    EXPECT_EQ(overview->Text(AnswerFormula::kAgree), "not(A)*not(B)+A*B+C");
    EXPECT_EQ(overview->Products(AnswerFormula::kAgree), 3u);
    EXPECT_EQ(overview->Literals(AnswerFormula::kAgree), 5u);
    // Each sum is the negation of one product of "differ": not(A)*B*not(C) turns into
    // (A+not(B)+C).
    EXPECT_EQ(overview->Text(AnswerFormula::kAgreeProductOfSums), "(A+not(B)+C)*(not(A)+B+C)");
    EXPECT_EQ(overview->Text(AnswerFormula::kDiffer), "not(A)*B*not(C)+A*not(B)*not(C)");
    EXPECT_EQ(overview->Products(AnswerFormula::kDiffer), 2u);
    EXPECT_EQ(overview->Literals(AnswerFormula::kDiffer), 6u);
    EXPECT_EQ(overview->Text(AnswerFormula::kAgree, FormulaSyntax::kLatex),
              "\\overline{\\mathrm{A}} \\cdot \\overline{\\mathrm{B}} + \\mathrm{A} \\cdot "
              "\\mathrm{B} + \\mathrm{C}");
    EXPECT_EQ(overview->Text(AnswerFormula::kAgreeProductOfSums, FormulaSyntax::kLatex),
              "\\left(\\mathrm{A} + \\overline{\\mathrm{B}} + \\mathrm{C}\\right) \\cdot "
              "\\left(\\overline{\\mathrm{A}} + \\mathrm{B} + \\mathrm{C}\\right)");
    EXPECT_EQ(overview->FormText(), "minimal");
  }
}

// A text cut at a limit is whole exactly when the limit reaches the formula's length: for a
// formula of one piece and for one of several pieces (parity of 17 variables, beyond the exact
// search).
TEST(AnswerOverview, ACutTextIsWholeExactlyWhenTheLimitReachesTheLength) {
  // "/" is exclusive or here. No two agreeing rows of a parity are neighbours, so each of the
  // 65536 needs a product of its own and the text grows long.
  std::string parity = "a1";
  for (int i = 2; i <= 17; ++i) parity += "/a" + std::to_string(i);
  for (const auto& [left, right] : {std::pair<std::string, std::string>{"a+b*c", "b+a*c"},
                                    std::pair<std::string, std::string>{parity, "1"}}) {
    const auto overview = Overview(left, right);
    const auto length =
        static_cast<std::size_t>(overview->Length(AnswerFormula::kAgree, FormulaSyntax::kProgram));
    const std::string whole = overview->Text(AnswerFormula::kAgree);
    ASSERT_EQ(whole.size(), length);
    // For the first equation the text not(A)*not(B)+A*B+C has 19 characters, so the limit 18 cuts
    // off the last one and reports an incomplete text, while 19 and 20 give it whole.
    for (const std::size_t limit : {length - 1, length, length + 1}) {
      SCOPED_TRACE(testing::Message() << left << ", limit " << limit);
      bool complete = false;
      const std::string text =
          overview->Text(AnswerFormula::kAgree, FormulaSyntax::kProgram, limit, &complete);
      EXPECT_EQ(complete, limit >= length);
      EXPECT_EQ(text, whole.substr(0, limit));
    }
  }
}

TEST(AnswerOverview, ConstantAnswersAndTheirVerdicts) {
  struct Case {
    const char* left;
    const char* right;
    const char* verdict;
    const char* agree;
    const char* product_of_sums;
    const char* differ;
  };
  // Equations without variables have a single row, hence "1 of 1" and "0 of 1". In the last case
  // each sum of the product of sums is one literal, which is written without parentheses.
  const Case cases[] = {
      {"a+b", "b+a", "The sides agree for every assignment (4 of 4)", "1", "1", "0"},
      {"a", "not(a)", "The sides never agree (0 of 2)", "0", "0", "1"},
      {"1", "1+0", "The sides agree for every assignment (1 of 1)", "1", "1", "0"},
      {"1", "0", "The sides never agree (0 of 1)", "0", "0", "1"},
      {"a*b*c", "1", "The sides agree for 1 of 8 assignments", "A*B*C", "A*B*C",
       "not(A)+not(B)+not(C)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.left) + " = " + c.right);
    const auto overview = Overview(c.left, c.right);
    EXPECT_EQ(overview->Verdict(), c.verdict);
    EXPECT_EQ(overview->Text(AnswerFormula::kAgree), c.agree);
    EXPECT_EQ(overview->Text(AnswerFormula::kAgreeProductOfSums), c.product_of_sums);
    EXPECT_EQ(overview->Text(AnswerFormula::kDiffer), c.differ);
    EXPECT_TRUE(overview->Minimal());
  }
}

TEST(VerdictText, CountsUpToTwoToTheSixtyFour) {
  const BigCount all = BigCount{1} << 64;
  EXPECT_EQ(VerdictText(all, all),
            "The sides agree for every assignment (18,446,744,073,709,551,616 of "
            "18,446,744,073,709,551,616)");
  EXPECT_EQ(
      VerdictText(all - 1, all),
      "The sides agree for 18,446,744,073,709,551,615 of 18,446,744,073,709,551,616 assignments");
}

TEST(VerdictText, CountsOfAnySizeAreGroupedAsTheSmallOnes) {
  // 3^100 of 4^100: a1*b1+...+a100*b100 = 0.
  EXPECT_EQ(VerdictText(ExactCount::OfDigits("515377520732011331036461129765621272702107522001"),
                        ExactCount::TwoToThe(200)),
            "The sides agree for 515,377,520,732,011,331,036,461,129,765,621,272,702,107,522,001 "
            "of 1,606,938,044,258,990,275,541,962,092,341,162,602,522,202,993,782,792,835,301,376 "
            "assignments");
  EXPECT_EQ(
      VerdictText(ExactCount::TwoToThe(130), ExactCount::TwoToThe(130)),
      "The sides agree for every assignment (1,361,129,467,683,753,853,853,498,429,727,072,845,824 "
      "of 1,361,129,467,683,753,853,853,498,429,727,072,845,824)");
  EXPECT_EQ(VerdictText(ExactCount(), ExactCount::TwoToThe(65)),
            "The sides never agree (0 of 36,893,488,147,419,103,232)");
  // Small counts read the same either way.
  EXPECT_EQ(VerdictText(ExactCount(BigCount{1234}), ExactCount(BigCount{4096})),
            VerdictText(1234, 4096));
}

TEST(AnswerOverview, FormulasSolveToExactlyTheAgreeingAndDifferingRows) {
  std::mt19937 random(11);
  for (int trial = 0; trial < 60; ++trial) {
    const std::size_t n = 1 + trial % 10;
    const auto [left, right] = RandomEquationTexts(random, n);
    SCOPED_TRACE(left + " = " + right);
    TreeStore store;
    SolveControl solve_control;
    solve_control.engine = trial % 2 ? SolveEngine::kEnumerate : SolveEngine::kDiagram;
    const auto result = SolveEquation(left, right, store, solve_control);
    OverviewControl control;
    // Every third equation above 8 variables takes the irredundant path.
    if (trial % 3 == 0) control.minimum_time = std::chrono::milliseconds(0);
    const auto overview = AnswerOverview::Compute(*result, control);
    const std::vector<std::string>& names = result->Names();
    const std::vector<bool> agree = AgreeingRows(*result);
    std::vector<bool> differ(agree.size());
    // The two sets of rows are complements, so one solve gives the expected rows for all three
    // formulas: "differ" has its own, and both other forms must hold on the agreeing ones.
    for (std::size_t r = 0; r < agree.size(); ++r) differ[r] = !agree[r];
    for (const AnswerFormula formula :
         {AnswerFormula::kAgree, AnswerFormula::kAgreeProductOfSums, AnswerFormula::kDiffer}) {
      const std::string text = overview->Text(formula);
      SCOPED_TRACE(text);
      EXPECT_EQ(FormulaRows(text, names), formula == AnswerFormula::kDiffer ? differ : agree);
      EXPECT_EQ(overview->Length(formula, FormulaSyntax::kProgram), text.size());
      // Length is asked for separately from Text, and a caller may rely on it without writing the
      // formula, so the two must agree to the byte in every syntax.
      for (const FormulaSyntaxName& syntax : kFormulaSyntaxes) {
        EXPECT_EQ(overview->Length(formula, syntax.syntax),
                  overview->Text(formula, syntax.syntax).size())
            << syntax.name;
      }
    }
    // Up to this many variables the result must be minimal even when the time for the minimum was
    // set to zero above.
    if (names.size() <= kAlwaysMinimalVariables) {
      EXPECT_TRUE(overview->Minimal());
    }
    const std::vector<Cube> cubes = overview->AgreeProducts(1u << 20);
    ExpectIrredundant(names.size(), cubes, agree);
  }
}

// Without the proofs the covers of 9 to 16 variables come at once, right and irredundant but
// not called minimal; Proven then gives the formulas that the proofs within Compute give, as
// short, and right.
TEST(AnswerOverview, TheQuickCoversComeFirstAndTheirProofsAfter) {
  std::mt19937 random(29);
  int provable = 0;
  for (int trial = 0; trial < 12; ++trial) {
    const std::size_t n = 9 + trial % 4;
    const auto [left, right] = RandomEquationTexts(random, n);
    SCOPED_TRACE(left + " = " + right);
    TreeStore store;
    const auto result = SolveEquation(left, right, store);
    const std::vector<bool> agree = AgreeingRows(*result);
    OverviewControl quick;
    quick.prove = false;
    const auto first = AnswerOverview::Compute(*result, quick);
    const auto proven = first->Proven(OverviewControl{});
    const auto at_once = AnswerOverview::Compute(*result);
    EXPECT_FALSE(proven->Provable());
    // A formula proven minimal by its shape needs no proof.
    if (first->Provable()) {
      EXPECT_FALSE(first->Minimal());
      ++provable;
    }
    ExpectIrredundant(n, first->AgreeProducts(1u << 20), agree);
    for (const AnswerFormula formula :
         {AnswerFormula::kAgree, AnswerFormula::kAgreeProductOfSums, AnswerFormula::kDiffer}) {
      std::vector<bool> rows = agree;
      if (formula == AnswerFormula::kDiffer) rows.flip();
      for (const auto& overview : {first, proven}) {
        EXPECT_EQ(FormulaRows(overview->Text(formula), result->Names()), rows);
      }
      EXPECT_LE(proven->Products(formula), first->Products(formula));
      if (proven->Minimal() && at_once->Minimal()) {
        EXPECT_EQ(proven->Products(formula), at_once->Products(formula));
        EXPECT_EQ(proven->Literals(formula), at_once->Literals(formula));
      }
    }
    EXPECT_EQ(proven->Verdict(), first->Verdict());
  }
  EXPECT_GT(provable, 6);
}

// Beyond the truth tables the covers are improved on their products: still exactly the rows
// (outside a condition), and no more products than without the time to improve them.
TEST(AnswerOverview, FormulasBeyondTheTablesAreImprovedAndStayExact) {
  std::mt19937 random(31);
  std::size_t gained = 0;
  for (int trial = 0; trial < 4; ++trial) {
    const std::size_t n = 17 + trial % 2;
    // Sums of products over every variable, as typed equations often are.
    std::string sides[2];
    for (std::size_t v = 0; v < 2 * n; ++v) {
      std::string& side = sides[v % 2];
      if (!side.empty()) side += v % 3 == 0 ? "+" : "*";
      const bool negated = random() % 2 == 0;
      side.append(negated ? "not(x" : "x").append(std::to_string(v / 2 + 10));
      if (negated) side.append(")");
    }
    const bool with_condition = trial >= 2;
    SCOPED_TRACE(sides[0] + " = " + sides[1] + (with_condition ? " where x10*x11" : ""));
    TreeStore store;
    const auto result = SolveEquation(sides[0], sides[1], store, {});
    ASSERT_EQ(result->VariableCount(), n);
    const std::vector<std::string>& names = result->Names();
    const DontCare dont_care =
        with_condition ? CompileDontCare("x10*x11", names, store, '.') : DontCare{};
    OverviewControl hurried;
    hurried.minimum_time = std::chrono::milliseconds(0);
    const auto unimproved = AnswerOverview::Compute(*result, dont_care, hurried);
    const auto overview = AnswerOverview::Compute(*result, dont_care, {});
    const std::vector<bool> agree = AgreeingRows(*result);
    const std::vector<bool> free =
        with_condition ? FormulaRows("x10*x11", names) : std::vector<bool>(agree.size(), false);
    for (const AnswerFormula formula : {AnswerFormula::kAgree, AnswerFormula::kDiffer}) {
      const std::vector<bool> rows = FormulaRows(overview->Text(formula), names);
      for (std::size_t r = 0; r < agree.size(); ++r) {
        if (free[r]) continue;
        ASSERT_EQ(rows[r], formula == AnswerFormula::kAgree ? agree[r] : !agree[r]) << "row " << r;
      }
      EXPECT_LE(overview->Products(formula), unimproved->Products(formula));
      gained += overview->Products(formula) < unimproved->Products(formula) ? 1 : 0;
    }
    if (!with_condition) ExpectIrredundant(n, overview->AgreeProducts(1u << 20), agree);
  }
  EXPECT_GT(gained, 0u);
}

TEST(AnswerOverview, SixtyFourVariableFamiliesAreCountedWithoutWriting) {
  std::string product = "a1";
  std::string parity = "a1";
  std::string sum = "a1";
  std::string reversed_sum = "a1";
  for (int i = 2; i <= 64; ++i) {
    std::string name = "a";
    name.append(std::to_string(i));
    product.append("*").append(name);
    parity.append("/").append(name);
    sum.append("+").append(name);
    reversed_sum = name + "+" + reversed_sum;
  }
  const BigCount half = BigCount{1} << 63;
  OverviewControl whole;
  whole.max_products = 0;
  {
    const auto overview = Overview(parity, "1", SolveEngine::kAuto, whole);
    EXPECT_EQ(
        overview->Verdict(),
        "The sides agree for 9,223,372,036,854,775,808 of 18,446,744,073,709,551,616 assignments");
    EXPECT_EQ(overview->Products(AnswerFormula::kAgree), half);
    EXPECT_EQ(overview->Literals(AnswerFormula::kAgree), half * 64);
    EXPECT_EQ(overview->Products(AnswerFormula::kDiffer), half);
    EXPECT_EQ(overview->FormText(), "irredundant");
    bool complete = true;
    const std::string text =
        overview->Text(AnswerFormula::kAgree, FormulaSyntax::kProgram, 100, &complete);
    EXPECT_EQ(text.size(), 100u);
    EXPECT_FALSE(complete);
    EXPECT_TRUE(text.starts_with("not(A1)*not(A10)*"));
    // 2^63 products; each names every variable once, negated or not (half of the
    // negations each), with 63 "*" inside and a "+" between products.
    BigCount names_bytes = 0;
    for (int i = 1; i <= 64; ++i) names_bytes += 1 + (i >= 10 ? 2 : 1);
    EXPECT_EQ(overview->Length(AnswerFormula::kAgree, FormulaSyntax::kProgram),
              half * names_bytes + half * 64 * 5 / 2 + half * 63 + (half - 1));
  }
  {
    const auto overview = Overview(product, "1", SolveEngine::kAuto, whole);
    EXPECT_EQ(overview->Verdict(),
              "The sides agree for 1 of 18,446,744,073,709,551,616 assignments");
    EXPECT_EQ(overview->Products(AnswerFormula::kAgree), 1u);
    EXPECT_EQ(overview->Products(AnswerFormula::kDiffer), 64u);
    EXPECT_EQ(overview->Literals(AnswerFormula::kDiffer), 64u);
    EXPECT_EQ(overview->FormText(), "minimal");
  }
  {
    const auto overview = Overview(sum, reversed_sum);
    EXPECT_EQ(overview->Text(AnswerFormula::kAgree), "1");
    EXPECT_EQ(overview->Text(AnswerFormula::kDiffer), "0");
    EXPECT_EQ(overview->Verdict(),
              "The sides agree for every assignment (18,446,744,073,709,551,616 of "
              "18,446,744,073,709,551,616)");
  }
}

// A formula of more products than the control's max_products is not computed, and the limit
// counts the products of "agree" and "differ" (the sums of the product of sums) alone.
TEST(AnswerOverview, FormulasOfMoreProductsThanTheLimitAreLeftOut) {
  // The parity of 12 variables has 2^11 products either way; a*(b+c+d+e) has the 4 products
  // A*B, ..., A*E, and "differ" the 2 products not(A) and not(B)*not(C)*not(D)*not(E).
  struct Case {
    std::string left;
    std::string right;
    std::uint64_t max_products;
    bool agree;
    bool differ;
  };
  const Case cases[] = {
      {"a/b/c/d/e/f/g/h/i/j/k/l", "1", 2048, true, true},
      {"a/b/c/d/e/f/g/h/i/j/k/l", "1", 2047, false, false},
      {"a/b/c/d/e/f/g/h/i/j/k/l", "1", 0, true, true},
      {"a*(b+c+d+e)", "1", 4, true, true},
      {"a*(b+c+d+e)", "1", 3, false, true},
      {"a*(b+c+d+e)", "1", 2, false, true},
      {"a*(b+c+d+e)", "1", 1, false, false},
      {"a", "a", 1, true, true},  // "agree" is 1, "differ" 0
  };
  for (const Case& c : cases) {
    OverviewControl control;
    control.max_products = c.max_products;
    const auto overview = Overview(c.left, c.right, SolveEngine::kAuto, control);
    const std::string label = c.left + " " + std::to_string(c.max_products);
    EXPECT_EQ(overview->HasFormula(AnswerFormula::kAgree), c.agree) << label;
    EXPECT_EQ(overview->HasFormula(AnswerFormula::kDiffer), c.differ) << label;
    EXPECT_EQ(overview->HasFormula(AnswerFormula::kAgreeProductOfSums), c.differ) << label;
    EXPECT_EQ(overview->MaxProducts(), c.max_products) << label;
    if (!(c.agree && c.differ)) {
      EXPECT_FALSE(overview->Minimal()) << label;
    }
    // The verdict is exact whatever was left out.
    EXPECT_EQ(overview->Verdict(), Overview(c.left, c.right)->Verdict()) << label;
  }
  EXPECT_EQ(OverLimitText(2000),
            "The formula has more than 2000 products; the verdict and count above are exact");
  EXPECT_EQ(OverLimitText(20000),
            "The formula has more than 20,000 products; the verdict and count above are exact");
}

// The rows (bit r for row r) of a list of truth values; up to 32 rows.
std::uint32_t Bits(const std::vector<bool>& rows) {
  std::uint32_t bits = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) bits |= std::uint32_t{rows[r]} << r;
  return bits;
}

// Under a don't-care condition each formula holds on its rows outside the condition, never on
// the other rows outside it, and is the minimum of such covers; the product of sums is the
// complement of "differ"; the verdict counts the exact rows. Random equations and conditions
// of 1 to 5 variables, against a brute force and our own solve of the formulas.
TEST(AnswerOverview, DontCareFormulasAreMinimalOverTheRowsOutsideTheCondition) {
  std::mt19937 random(19);
  std::size_t checked = 0;
  for (int trial = 0; trial < 120; ++trial) {
    const std::size_t n = 1 + trial % 5;
    const auto [left, right] = RandomEquationTexts(random, n);
    TreeStore store;
    SolveControl solve_control;
    solve_control.engine = trial % 2 ? SolveEngine::kEnumerate : SolveEngine::kDiagram;
    const auto result = SolveEquation(left, right, store, solve_control);
    const std::vector<std::string>& names = result->Names();
    const std::string condition =
        RandomSide(random, names, 1 + static_cast<int>(random() % (2 * names.size())));
    SCOPED_TRACE(left + " = " + right + " where " + condition);
    const DontCare dont_care = CompileDontCare(condition, names, store, '.');
    const auto overview = AnswerOverview::Compute(*result, dont_care);
    EXPECT_EQ(overview->AgreeingCount(), result->AgreeingCount());
    EXPECT_TRUE(overview->HasDontCare());
    EXPECT_EQ(overview->DontCareText(), condition);
    const std::vector<bool> free = FormulaRows(condition, names);
    const std::vector<bool> agree = AgreeingRows(*result);
    for (std::uint64_t row = 0; row < result->RowCount(); ++row) {
      EXPECT_EQ(overview->DontCareAt(row), free[row]) << "row " << row;
    }
    const std::vector<bool> agree_rows = FormulaRows(overview->Text(AnswerFormula::kAgree), names);
    const std::vector<bool> differ_rows =
        FormulaRows(overview->Text(AnswerFormula::kDiffer), names);
    const std::vector<bool> sums_rows =
        FormulaRows(overview->Text(AnswerFormula::kAgreeProductOfSums), names);
    for (std::size_t r = 0; r < agree.size(); ++r) {
      SCOPED_TRACE(testing::Message() << "row " << r);
      if (!free[r]) {
        EXPECT_EQ(agree_rows[r], agree[r]);
        EXPECT_EQ(differ_rows[r], !agree[r]);
      }
      EXPECT_EQ(sums_rows[r], !differ_rows[r]);
    }
    ASSERT_TRUE(overview->Minimal());
    const std::uint32_t on = Bits(agree) & ~Bits(free);
    const std::uint32_t off =
        ~Bits(agree) & ~Bits(free) & ((std::uint32_t{2} << (agree.size() - 1)) - 1);
    for (const auto& [formula, rows] :
         {std::pair{AnswerFormula::kAgree, on}, std::pair{AnswerFormula::kDiffer, off}}) {
      const std::optional<CoverCost> brute_force =
          BruteForceMinimum(names.size(), rows, Bits(free), 14);
      if (!brute_force) continue;
      ++checked;
      EXPECT_EQ(overview->Products(formula), brute_force->products) << FormulaCaption(formula);
      EXPECT_EQ(overview->Literals(formula), brute_force->literals) << FormulaCaption(formula);
    }
  }
  EXPECT_GT(checked, 200u) << checked;
}

// The condition is read like a side; a blank one is none, and one that uses a variable of
// neither side is refused with its name.
TEST(AnswerOverview, DontCareConditionTexts) {
  TreeStore store;
  const auto result = SolveEquation("a*b", "c", store);
  const auto plain = AnswerOverview::Compute(*result);
  const DontCare blank = CompileDontCare(" \t", result->Names(), store, '.');
  EXPECT_TRUE(IsNoCondition(blank));
  const auto without = AnswerOverview::Compute(*result, blank);
  EXPECT_FALSE(without->HasDontCare());
  EXPECT_FALSE(without->DontCareAt(0));
  EXPECT_EQ(without->Text(AnswerFormula::kAgree), plain->Text(AnswerFormula::kAgree));
  // A condition that is never true changes no formula.
  const auto never =
      AnswerOverview::Compute(*result, CompileDontCare("a*not(a)", result->Names(), store, '.'));
  EXPECT_TRUE(never->HasDontCare());
  EXPECT_EQ(never->Text(AnswerFormula::kAgree), plain->Text(AnswerFormula::kAgree));
  EXPECT_EQ(never->Text(AnswerFormula::kDiffer), plain->Text(AnswerFormula::kDiffer));
  // Where c holds the sides may do anything: agreeing means not(a) + not(b) outside it.
  const auto free_c =
      AnswerOverview::Compute(*result, CompileDontCare(" c ", result->Names(), store, '.'));
  EXPECT_EQ(free_c->Verdict(), plain->Verdict());
  EXPECT_EQ(free_c->Text(AnswerFormula::kAgree), "not(A)+not(B)");
  EXPECT_EQ(free_c->Text(AnswerFormula::kDiffer), "A*B");
  EXPECT_EQ(free_c->Text(AnswerFormula::kAgreeProductOfSums), "(not(A)+not(B))");
  EXPECT_EQ(free_c->FormText(), "minimal");
  try {
    CompileDontCare("a + d", result->Names(), store, '.');
    FAIL() << "no failure";
  } catch (const EngineError& failure) {
    EXPECT_EQ(failure.Kind(), ErrorKind::kDontCare);
    EXPECT_STREQ(failure.what(), "The don't-care condition uses D, which neither side uses");
  }
}

// Above the exact search the condition still shapes the irredundant covers over 64 variables.
TEST(AnswerOverview, DontCareOverSixtyFourVariables) {
  std::string parity = "a1";
  for (int i = 2; i <= 64; ++i) parity += "/a" + std::to_string(i);
  TreeStore store;
  const auto result = SolveEquation(parity, "1", store);
  // Where a1 holds the rows are free: the rest of the parity, with a1 false, is left.
  const auto overview =
      AnswerOverview::Compute(*result, CompileDontCare("a1", result->Names(), store, '.'));
  EXPECT_EQ(
      overview->Verdict(),
      "The sides agree for 9,223,372,036,854,775,808 of 18,446,744,073,709,551,616 assignments");
  EXPECT_LE(overview->Products(AnswerFormula::kAgree), BigCount{1} << 62);
  EXPECT_EQ(overview->FormText(), "irredundant");
  EXPECT_FALSE(overview->DontCareAt(0));
}

// The stages are told in order as they start; above the minimum's range there is no proof.
TEST(AnswerOverview, TellsEachStageAsItStarts) {
  std::string wide = "a1";
  for (int i = 2; i <= 20; ++i) wide += "/a" + std::to_string(i);
  const struct {
    std::string left;
    std::vector<OverviewStage> stages;
  } cases[] = {
      {"a*b+c",
       {OverviewStage::kAgreement, OverviewStage::kAgreeCover, OverviewStage::kDifferCover,
        OverviewStage::kMinimum}},
      {wide, {OverviewStage::kAgreement, OverviewStage::kAgreeCover, OverviewStage::kDifferCover}},
  };
  for (const auto& one : cases) {
    std::vector<OverviewStage> told;
    OverviewControl control;
    control.stage = [&told](OverviewStage stage) { told.push_back(stage); };
    Overview(one.left, "1", SolveEngine::kAuto, control);
    EXPECT_EQ(told, one.stages) << one.left;
  }
  EXPECT_EQ(OverviewStageText(OverviewStage::kAgreeCover), "Finding the products of agree");
}

TEST(AnswerOverview, ARaisedCancelFlagStopsTheComputation) {
  TreeStore store;
  const auto result = SolveEquation("a/b/c/d", "1", store);
  // The flag is up before Compute starts, so the exception does not depend on timing. The control
  // holds only a pointer to it, and the flag must outlive the call.
  std::atomic<bool> cancel{true};
  OverviewControl control;
  control.cancel = &cancel;
  EXPECT_THROW(AnswerOverview::Compute(*result, control), SolveCancelled);
}

// Asked for every formula whole, a diagram over the node limit fails; asked for formulas of a
// readable size, they are left out and the verdict stays.
TEST(AnswerOverview, ADiagramOverItsNodeLimitFailsWithTheOverviewsOwnMessage) {
  TreeStore store;
  const auto result = SolveEquation("a/b/c/d/e/f/g/h", "a*b+c*d+e*f+g*h", store);
  OverviewControl control;
  control.node_limit = 20;
  const auto readable = AnswerOverview::Compute(*result, control);
  EXPECT_EQ(readable->Verdict(), "The sides agree for 129 of 256 assignments");
  for (const AnswerFormula formula :
       {AnswerFormula::kAgree, AnswerFormula::kAgreeProductOfSums, AnswerFormula::kDiffer}) {
    EXPECT_EQ(readable->LeftOut(formula), FormulaLeftOut::kNoDiagram);
    EXPECT_EQ(readable->LeftOutText(formula),
              "The formula was not computed: the equation's decision diagram is too large or was "
              "not built; the verdict and count above are exact");
  }
  EXPECT_EQ(readable->FormText(), "irredundant");
  control.max_products = 0;
  try {
    AnswerOverview::Compute(*result, control);
    FAIL() << "no failure";
  } catch (const EngineError& failure) {
    EXPECT_STREQ(failure.what(),
                 "Too complex for an overview over 8 variables: its decision diagrams passed 20 "
                 "nodes");
  }
}

}  // namespace
}  // namespace boolequ
