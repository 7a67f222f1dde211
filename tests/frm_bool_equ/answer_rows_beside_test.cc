// The Answer list of a result whose rows take searching (a diagram out of row order): the
// window's thread paints without searching the diagram, the lines in sight are found beside
// and replace their placeholders when they come.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frm_bool_equ/answer_overview_dialog.h"
#include "frm_bool_equ/background_work.h"
#include "frm_bool_equ/frm_boolean_equ.h"
#include "frm_bool_equ/row_view.h"
#include "frm_bool_equ/solve_models.h"
#include "solve/bit_program.h"
#include "solve/decision_diagram.h"
#include "solve/diagram_solve.h"
#include "solve/solve_plan.h"
#include "solve/truth_table_solver.h"
#include "tests/frm_bool_equ/fake_result.h"
#include "texts/table_text.h"

namespace boolequ {
namespace {

constexpr int kWaitMs = 20000;  // generous, for a loaded machine

// a1*b1 + ... + ak*bk = 1, built to reorder: the pairs stand side by side, out of the sorted
// order of the names (all A before all B).
std::shared_ptr<const SolveResult> PairsSolvedOutOfRowOrder(std::size_t k) {
  TokenList left(k - 1, "+ @F");
  for (std::size_t i = 1; i <= k; ++i) {
    const std::string number = std::to_string(i);
    left.insert(left.end(),
                {"* @F", std::string("A").append(number), std::string("B").append(number)});
  }
  const TokenList right = {"1 @N"};
  const std::vector<std::string> names = CollectVariableNames(left, right);
  DiagramBuildOptions options;
  options.node_budget = kLargestNodeBudget;
  options.reorder = true;
  return SolveByDiagram(names, CompileBitProgram(left, names), CompileBitProgram(right, names),
                        options, SolveControl{});
}

// The counts and searches that the calling thread made in the diagram while `paint` ran.
template <typename Paint>
std::uint64_t SearchesWhile(const Paint& paint) {
  const FrozenDiagram::SearchWork before = FrozenDiagram::Work();
  paint();
  const FrozenDiagram::SearchWork after = FrozenDiagram::Work();
  return (after.counts - before.counts) + (after.searches - before.searches);
}

TEST(AnswerRowsBeside, TheWindowsThreadPaintsPlaceholdersUntilTheLinesComeFromBeside) {
  const std::shared_ptr<const SolveResult> result = PairsSolvedOutOfRowOrder(12);
  ASSERT_FALSE(result->Diagrams()->diagram.InRowOrder());
  QWidget window;
  BackgroundWork work(&window);
  AnswerListModel answers;
  answers.SetBackground(&work);
  answers.SetResult(result);
  RowView view(RowView::Mode::kList);
  view.SetModel(&answers);
  view.resize(400, 300);
  view.show();
  const auto middle = static_cast<std::uint64_t>(result->AgreeingCount() / 2);
  view.ScrollToRow(middle);
  const std::uint64_t first = view.FirstVisibleRow();
  const auto in_sight = static_cast<std::uint64_t>(view.VisibleRows());
  ASSERT_GT(first, 0u);

  // Nothing of the result has been found yet: the first line asked for starts the work.
  EXPECT_EQ(SearchesWhile([&] {
              EXPECT_EQ(view.CellText(first, 0), QString::fromUtf8(kPendingAnswerLine));
              EXPECT_FALSE(view.grab().isNull());
            }),
            0u);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return view.CellText(first + in_sight - 1, 0) != kPendingAnswerLine; }, kWaitMs));
  // The lines in sight are the result's own, and painting them again searches nothing.
  EXPECT_EQ(SearchesWhile([&] {
              for (std::uint64_t row = first; row < first + in_sight; ++row) {
                EXPECT_EQ(view.CellText(row, 0).toStdString(), AnswerLine(*result, row - 1))
                    << "row " << row;
              }
              EXPECT_FALSE(view.grab().isNull());
            }),
            0u);

  // Without a runner a line is found when it is asked for.
  AnswerListModel plain;
  plain.SetResult(result);
  EXPECT_EQ(plain.CellText(first + 200).toStdString(), AnswerLine(*result, first + 199));
}

// A result whose Answer lines are slow to find: none reads at once, and finding one waits
// until the test opens the latch.
class HeldRowsResult : public ParityResult {
 public:
  explicit HeldRowsResult(std::size_t variables) : ParityResult(variables) {}
  bool AgreeingRowAtOnce(std::uint64_t /*k*/) const override { return open.load(); }
  std::uint64_t AgreeingRow(std::uint64_t k) const override {
    if (!open.load()) finding.store(true);
    while (!open.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return ParityResult::AgreeingRow(k);
  }

  mutable std::atomic<bool> finding{false};
  std::atomic<bool> open{false};
};

// With the overview open, a solve whose Answer lines are slow to find leaves the main window
// taking keys while the lines are being found.
TEST(AnswerRowsBeside, KeysAreHandledWhileTheLinesOfASolveAreFoundWithTheOverviewOpen) {
  const auto result = std::make_shared<HeldRowsResult>(12);
  // The latch opens whatever the test's outcome, so no worker is left waiting.
  const std::shared_ptr<void> opened(nullptr, [&result](void*) { result->open.store(true); });
  Tfrm_boolean_equ form;
  form.SetSolveFunction(
      [result](std::string_view, std::string_view, TreeStore&, const SolveControl&,
               const SolveWatches&) -> std::shared_ptr<const SolveResult> { return result; });
  form.show();
  form.Button1Click();
  form.ShowAnswerOverview();
  ASSERT_NE(form.OverviewWindow(), nullptr);
  EXPECT_TRUE(form.OverviewWindow()->isVisible());
  form.Button1Click();                      // a solve that the open overview follows
  EXPECT_FALSE(form.RET->grab().isNull());  // painting asks for the lines in sight
  ASSERT_TRUE(QTest::qWaitFor([&result] { return result->finding.load(); }, kWaitMs));
  EXPECT_EQ(form.RET->CellText(1, 0), QString::fromUtf8(kPendingAnswerLine));

  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.e1->setFocus();
  form.e1->end(false);
  const QString typed = form.e1->text() + QStringLiteral("+d");
  for (const Qt::Key key : {Qt::Key_Plus, Qt::Key_D}) {
    QElapsedTimer handled;
    handled.start();
    // Through the main window as the desktop delivers keys.
    QTest::keyClick(form.windowHandle(), key);
    QApplication::processEvents();
    EXPECT_LT(handled.elapsed(), 1000);  // a generous bound of the 100 ms a key may take
  }
  EXPECT_EQ(form.e1->text(), typed);
  // The keys came while the lines were still being found: the latch holds their work.
  EXPECT_EQ(form.RET->CellText(1, 0), QString::fromUtf8(kPendingAnswerLine));

  result->open.store(true);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return form.RET->CellText(1, 0) != QString::fromUtf8(kPendingAnswerLine); }, kWaitMs));
  EXPECT_EQ(form.RET->CellText(1, 0).toStdString(), AnswerLine(*result, 0));
}

// The Answer list's tooltip says where the sides first differ, found beside the window: a
// solve whose rows are slow to find ends at once, and the line comes when they are found.
TEST(AnswerRowsBeside, TheTooltipsDifferingRowIsFoundBesideTheWindow) {
  const auto result = std::make_shared<HeldRowsResult>(12);
  // The latch opens whatever the test's outcome, so no worker is left waiting.
  const std::shared_ptr<void> opened(nullptr, [&result](void*) { result->open.store(true); });
  Tfrm_boolean_equ form;
  form.SetSolveFunction(
      [result](std::string_view, std::string_view, TreeStore&, const SolveControl&,
               const SolveWatches&) -> std::shared_ptr<const SolveResult> { return result; });
  form.Button1Click();
  EXPECT_FALSE(form.Busy());
  ASSERT_TRUE(QTest::qWaitFor([&result] { return result->finding.load(); }, kWaitMs));
  EXPECT_TRUE(form.FindingDifferingRow());
  EXPECT_TRUE(form.RET->toolTip().endsWith("The sides agree for 2048 of 4096 assignments"))
      << form.RET->toolTip().toStdString();

  result->open.store(true);
  ASSERT_TRUE(QTest::qWaitFor([&form] { return !form.FindingDifferingRow(); }, kWaitMs));
  QApplication::processEvents();
  // Row 1, where only the last variable is 1, is the first of odd parity.
  const QString tip = form.RET->toolTip();
  EXPECT_TRUE(tip.contains("assignments\nThey differ at: X10=0  X11=0")) << tip.toStdString();
  EXPECT_TRUE(tip.endsWith("X20=0  X21=1")) << tip.toStdString();
}

}  // namespace
}  // namespace boolequ
