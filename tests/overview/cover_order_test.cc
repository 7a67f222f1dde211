// Diagrams and covers in a level order other than name order: the same functions and
// irredundant covers in every order, a solve's diagram copied node for node in its own order,
// the writers' order of products and literals, and overviews of many variables taken in the
// order of the solve's diagram.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "m_tree/engine_error.h"
#include "m_tree/tree_store.h"
#include "overview/answer_overview.h"
#include "overview/cover_graph.h"
#include "overview/formula_diagram.h"
#include "solve/decision_diagram.h"
#include "solve/truth_table_solver.h"
#include "tests/common/formula_rows.h"
#include "tests/overview/cover_checks.h"

namespace boolequ {
namespace {

using Order = std::vector<std::uint32_t>;

// The nodes of the frozen diagram below `root`, the constants left out.
std::size_t NodesBelow(const FrozenDiagram& diagram, DiagramNode root) {
  std::vector<char> below(static_cast<std::size_t>(root) + 1, 0);
  below[root] = 1;
  std::size_t count = 0;
  for (DiagramNode id = root; id >= 2; --id) {
    if (!below[id]) continue;
    ++count;
    below[diagram.At(id).low] = 1;
    below[diagram.At(id).high] = 1;
  }
  return count;
}

Order OrderOf(const FrozenDiagram& diagram) {
  Order order;
  for (std::size_t level = 0; level < diagram.VariableCount(); ++level) {
    order.push_back(static_cast<std::uint32_t>(diagram.VariableAt(level)));
  }
  return order;
}

// The row with `variable` set to `value`.
std::uint64_t WithValue(std::uint64_t row, std::size_t n, std::size_t variable, bool value) {
  const std::uint64_t bit = std::uint64_t{1} << (n - 1 - variable);
  return value ? row | bit : row & ~bit;
}

// Random equations of up to 12 variables, each in name order, reversed, a random order and the
// order its solve's diagram chose: the diagram from the solve equals the one from the rows,
// the operations that take variables give the same functions, and the irredundant cover is
// the agreement, irredundant, and reads back from its text.
TEST(CoverOrder, EveryLevelOrderGivesTheSameFunctionsAndIrredundantCovers) {
  std::mt19937 random(23);
  for (int trial = 0; trial < 36; ++trial) {
    const std::size_t n = 1 + trial % 12;
    const auto [left, right] = RandomEquationTexts(random, n);
    SCOPED_TRACE(left + " = " + right);
    TreeStore store;
    SolveControl solve_control;
    solve_control.engine = SolveEngine::kDiagram;  // any order: first use, then sifting
    const auto result = SolveEquation(left, right, store, solve_control);
    const EquationDiagrams* frozen = result->Diagrams();
    ASSERT_NE(frozen, nullptr);
    const std::vector<std::string>& names = result->Names();
    const std::size_t m = names.size();
    const std::uint64_t rows = std::uint64_t{1} << m;
    const std::vector<bool> agree = AgreeingRows(*result);
    Order reversed(m);
    std::iota(reversed.rbegin(), reversed.rend(), 0u);
    Order shuffled(m);
    std::iota(shuffled.begin(), shuffled.end(), 0u);
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    for (const Order& order : {Order{}, reversed, shuffled, OrderOf(frozen->diagram)}) {
      std::string levels;
      for (const std::uint32_t v : order) levels += names[v] + " ";
      SCOPED_TRACE("levels " + levels);
      FormulaDiagram diagram(m, 1 << 20, {}, order);
      const FormulaDiagram::Ref f = diagram.FromFrozen(frozen->diagram, frozen->agree);
      // Canonical: the same function is the same node.
      EXPECT_EQ(f, diagram.FromRows([&](std::uint64_t row) { return agree[row]; }));
      if (m == 0) continue;
      const std::size_t x = random() % m;
      const std::size_t y = random() % m;
      const FormulaDiagram::Ref exists = diagram.Exists(f, x);
      const FormulaDiagram::Ref cofactor = diagram.Cofactor(f, x, true);
      const FormulaDiagram::Ref composed = diagram.Compose(f, x, diagram.Variable(y));
      for (std::uint64_t row = 0; row < rows; ++row) {
        ASSERT_EQ(diagram.Value(f, row), agree[row]) << row;
        const bool at0 = agree[WithValue(row, m, x, false)];
        const bool at1 = agree[WithValue(row, m, x, true)];
        ASSERT_EQ(diagram.Value(exists, row), at0 || at1) << row;
        ASSERT_EQ(diagram.Value(cofactor, row), at1) << row;
        ASSERT_EQ(diagram.Value(composed, row), result->VariableValue(row, y) ? at1 : at0) << row;
      }
      CoverGraph graph(m, order);
      const CoverNode cover = diagram.IrredundantCover(f, graph);
      const std::vector<Cube> cubes = graph.Cubes(cover);
      EXPECT_EQ(graph.Products(cover), cubes.size());
      ExpectIrredundant(m, cubes, agree);
      // In a diagram of its own (whose recursion has cached nothing), a cover bounded by
      // half its products stops; bounded then by its own count it is the same cover.
      if (!cubes.empty()) {
        FormulaDiagram bounded(m, 1 << 20, {}, order);
        const FormulaDiagram::Ref g = bounded.FromFrozen(frozen->diagram, frozen->agree);
        CoverGraph bounded_graph(m, order);
        EXPECT_FALSE(bounded.IrredundantCoverWithin(g, g, bounded_graph, cubes.size() / 2));
        EXPECT_FALSE(bounded.IrredundantCoverWithin(g, g, bounded_graph, cubes.size() - 1));
        const auto within = bounded.IrredundantCoverWithin(g, g, bounded_graph, cubes.size());
        ASSERT_TRUE(within);
        EXPECT_EQ(bounded_graph.Cubes(*within), cubes);
      }
      const FormulaStyle style = ProgramStyle(names, false);
      const std::string text =
          FormulaPrefix(graph, cover, style, std::numeric_limits<std::size_t>::max());
      SCOPED_TRACE(text);
      EXPECT_EQ(FormulaRows(text, names), agree);
      EXPECT_EQ(FormulaLength(graph, cover, style), text.size());
      const FormulaStyle sums = ProgramStyle(names, true);
      EXPECT_EQ(FormulaLength(graph, cover, sums),
                FormulaPrefix(graph, cover, sums, std::numeric_limits<std::size_t>::max()).size());
    }
  }
}

// Covers that collect unused nodes as often as they can are the covers that keep every node,
// and the kept functions stay valid.
TEST(CoverOrder, CollectingUnusedNodesChangesNoCover) {
  std::mt19937 random(31);
  for (int trial = 0; trial < 24; ++trial) {
    const std::size_t n = 4 + trial % 9;
    std::vector<std::string> pool;
    for (std::size_t v = 0; v < n; ++v) pool.push_back(std::string(1, static_cast<char>('a' + v)));
    const int leaves = 2 + static_cast<int>(random() % (4 * n));
    const std::string left = RandomSide(random, pool, leaves);
    const std::string right = RandomSide(random, pool, leaves);
    SCOPED_TRACE(left + " = " + right);
    TreeStore store;
    SolveControl solve_control;
    solve_control.engine = SolveEngine::kDiagram;
    const auto result = SolveEquation(left, right, store, solve_control);
    const EquationDiagrams* frozen = result->Diagrams();
    ASSERT_NE(frozen, nullptr);
    const std::size_t m = result->VariableCount();
    const Order order = OrderOf(frozen->diagram);
    std::vector<std::vector<Cube>> covers;
    for (const bool collect : {false, true}) {
      FormulaDiagram diagram(m, 1 << 20, {}, order);
      const FormulaDiagram::Ref agree = diagram.FromFrozen(frozen->diagram, frozen->agree);
      const FormulaDiagram::Ref differ = diagram.Not(agree);
      // A free condition, so the covers work on intervals.
      const FormulaDiagram::Ref free =
          m < 2 ? FormulaDiagram::kFalse : diagram.And(diagram.Variable(0), diagram.Variable(1));
      for (const FormulaDiagram::Ref kept : {agree, differ, free}) diagram.Keep(kept);
      if (collect) diagram.AllowCollection(1);
      CoverGraph graph(m, order);
      covers.push_back(graph.Cubes(diagram.IrredundantCover(agree, graph)));
      covers.push_back(graph.Cubes(diagram.IrredundantCover(differ, graph)));
      covers.push_back(graph.Cubes(
          diagram.IrredundantCover(diagram.AndNot(agree, free), diagram.Or(agree, free), graph)));
      for (std::uint64_t row = 0; row < result->RowCount(); ++row) {
        ASSERT_EQ(diagram.Value(agree, row),
                  result->Value(Side::kLeft, row) == result->Value(Side::kRight, row));
        ASSERT_NE(diagram.Value(differ, row), diagram.Value(agree, row));
      }
    }
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(covers[k], covers[k + 3]) << k;
  }
}

// The writers' order of a cover whose levels are not in name order: products level by level
// (not(X), then X, then without X), the literals of each in name order.
TEST(CoverOrder, WritersPutProductsInLevelOrderAndLiteralsInNameOrder) {
  const std::vector<std::string> names = {"A", "B", "C"};
  // Bits: A is 4, B is 2, C is 1.
  const std::vector<Cube> cubes = {
      {6, 6} /* A*B */, {1, 0} /* not(C) */, {3, 3} /* B*C */, {6, 0} /* not(A)*not(B) */};
  struct Case {
    Order order;
    bool product_of_sums;
    bool latex;
    std::string text;
  };
  const Case cases[] = {
      {{}, false, false, "not(A)*not(B)+A*B+B*C+not(C)"},
      {{0, 1, 2}, false, false, "not(A)*not(B)+A*B+B*C+not(C)"},
      {{2, 0, 1}, false, false, "not(C)+B*C+not(A)*not(B)+A*B"},
      {{1, 2, 0}, false, false, "not(A)*not(B)+B*C+A*B+not(C)"},
      {{2, 1, 0}, false, false, "not(C)+B*C+not(A)*not(B)+A*B"},
      {{2, 0, 1}, true, false, "C*(not(B)+not(C))*(A+B)*(not(A)+not(B))"},
      {{2, 0, 1},
       false,
       true,
       "\\overline{\\mathrm{C}} + \\mathrm{B} \\cdot \\mathrm{C} + \\overline{\\mathrm{A}} "
       "\\cdot \\overline{\\mathrm{B}} + \\mathrm{A} \\cdot \\mathrm{B}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CoverGraph graph(3, c.order);
    const CoverNode cover = graph.FromCubes(cubes);
    const FormulaStyle style =
        c.latex ? LatexStyle(names, c.product_of_sums) : ProgramStyle(names, c.product_of_sums);
    EXPECT_EQ(FormulaPrefix(graph, cover, style, 1000), c.text);
    EXPECT_EQ(FormulaLength(graph, cover, style), c.text.size());
    EXPECT_EQ(graph.Products(cover), 4u);
    EXPECT_EQ(graph.Literals(cover), 7u);
    // Cubes come in the writing order too.
    std::string listed;
    for (const Cube& cube : graph.Cubes(cover)) {
      CoverGraph single(3);
      if (!listed.empty()) listed += c.product_of_sums ? style.and_text : style.or_text;
      listed += FormulaPrefix(single, single.FromCubes({cube}), style, 1000);
    }
    EXPECT_EQ(listed, c.text);
  }
}

// In the solve's own order the agreement copies node for node; in name order the pairs
// equation would take about 2^32 nodes.
TEST(CoverOrder, TheSolvesDiagramCopiesNodeForNodeInItsOwnOrder) {
  std::string left = "a1*b1";
  for (int i = 2; i <= 32; ++i) {
    const std::string k = std::to_string(i);
    left.append("+a").append(k).append("*b").append(k);
  }
  TreeStore store;
  SolveControl control;
  control.need = SolveNeed::kOverview;
  const auto result = SolveEquation(left, "0", store, control);
  const EquationDiagrams* frozen = result->Diagrams();
  ASSERT_NE(frozen, nullptr);
  const Order order = OrderOf(frozen->diagram);
  FormulaDiagram diagram(64, 1 << 12, {}, order);
  diagram.FromFrozen(frozen->diagram, frozen->agree);
  EXPECT_EQ(diagram.NodeCount() - 2, NodesBelow(frozen->diagram, frozen->agree));

  // The overview: "differ" is the 32 pairs, "agree" their 2^32 choices of a negated literal.
  OverviewControl whole;
  whole.max_products = 0;
  const auto overview = AnswerOverview::Compute(*result, whole);
  EXPECT_EQ(overview->Products(AnswerFormula::kDiffer), 32u);
  EXPECT_EQ(overview->Literals(AnswerFormula::kDiffer), 64u);
  EXPECT_EQ(overview->Products(AnswerFormula::kAgree), BigCount{1} << 32);
  EXPECT_EQ(overview->Literals(AnswerFormula::kAgree), BigCount{32} << 32);
  std::vector<std::string> products;
  std::string differ = overview->Text(AnswerFormula::kDiffer);
  for (std::size_t at = 0; at != std::string::npos;) {
    const std::size_t plus = differ.find('+', at);
    products.push_back(differ.substr(at, plus == std::string::npos ? plus : plus - at));
    at = plus == std::string::npos ? plus : plus + 1;
  }
  std::vector<std::string> expected;
  for (int i = 1; i <= 32; ++i) {
    const std::string k = std::to_string(i);
    expected.push_back(std::string("A").append(k).append("*B").append(k));
  }
  std::sort(products.begin(), products.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(products, expected);
}

// Above the minimum's range the overview keeps the diagram's order and its formulas still
// read back: sampled rows of a 24-variable sum of products against the solve's values.
TEST(CoverOrder, AnOverviewOfManyVariablesReadsBackInTheDiagramsOrder) {
  std::mt19937 random(5);
  std::vector<std::string> pool;
  for (int v = 0; v < 24; ++v) pool.push_back(std::string("v").append(std::to_string(v)));
  std::string left;
  for (int product = 0; product < 12; ++product) {
    if (!left.empty()) left += "+";
    const int literals = 2 + static_cast<int>(random() % 4);
    for (int l = 0; l < literals; ++l) {
      const std::string& name = pool[random() % pool.size()];
      left += (l > 0 ? "*" : "") + (random() % 2 ? name : "not(" + name + ")");
    }
  }
  TreeStore store;
  SolveControl control;
  control.need = SolveNeed::kOverview;
  const auto result = SolveEquation(left, "v0/v23", store, control);
  ASSERT_NE(result->Diagrams(), nullptr);
  const auto overview = AnswerOverview::Compute(*result);
  const std::vector<std::string>& names = result->Names();
  for (const AnswerFormula formula : {AnswerFormula::kAgree, AnswerFormula::kDiffer}) {
    const std::string text = overview->Text(formula);
    TreeStore formula_store;
    const auto typed = SolveEquation(text, "1", formula_store);
    // The formula's own rows over the names it uses.
    const std::vector<std::size_t> position = PositionsAmong(typed->Names(), names);
    for (int sample = 0; sample < 2000; ++sample) {
      const std::uint64_t row = random() % result->RowCount();
      std::uint64_t sub_row = 0;
      for (const std::size_t p : position) sub_row = (sub_row << 1) | result->VariableValue(row, p);
      const bool agree = result->Value(Side::kLeft, row) == result->Value(Side::kRight, row);
      ASSERT_EQ(typed->Value(Side::kLeft, sub_row),
                formula == AnswerFormula::kAgree ? agree : !agree)
          << text << " in row " << row;
    }
    EXPECT_EQ(overview->Length(formula, FormulaSyntax::kProgram), text.size());
  }
}

// Above the rows' range a result without a diagram cannot be read for an overview, and says
// that it is the overview that cannot be given.
TEST(CoverOrder, AnOverviewWithoutTheSolvesDiagramStopsAboveTheRowsRange) {
  std::string left = "a1";
  for (int i = 2; i <= 21; ++i) left.append("/a").append(std::to_string(i));
  TreeStore store;
  SolveControl control;
  control.engine = SolveEngine::kEnumerate;
  const auto result = SolveEquation(left, "1", store, control);
  ASSERT_EQ(result->Diagrams(), nullptr);
  // Formulas of a readable size are left out; the whole formulas fail.
  const auto readable = AnswerOverview::Compute(*result);
  EXPECT_EQ(readable->AgreeingCount(), BigCount{1} << 20);
  EXPECT_EQ(readable->LeftOut(AnswerFormula::kAgree), FormulaLeftOut::kNoDiagram);
  EXPECT_EQ(readable->LeftOut(AnswerFormula::kDiffer), FormulaLeftOut::kNoDiagram);
  OverviewControl whole;
  whole.max_products = 0;
  try {
    AnswerOverview::Compute(*result, whole);
    FAIL() << "no failure";
  } catch (const EngineError& failure) {
    EXPECT_EQ(failure.Kind(), ErrorKind::kTooComplex);
    EXPECT_STREQ(failure.what(),
                 "Too complex for an overview over 21 variables without the solve's decision "
                 "diagram");
  }
}

}  // namespace
}  // namespace boolequ
