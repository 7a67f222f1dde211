// The "Solve for" window: opened from the fields' and the Answer list's context menus with the
// fields' equation, its unknowns as check boxes, further equations, the result lines with
// Copy, and the failures shown in the window; the further equations read as they are typed.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "frm_bool_equ/frm_boolean_equ.h"
#include "frm_bool_equ/solve_for_window.h"
#include "solve/equation_system.h"

namespace boolequ {
namespace {

// Waits (generously, for a loaded machine) until the window's work has ended.
bool Settled(const SolveForWindow& window) {
  return QTest::qWaitFor([&window] { return !window.Busy(); }, 20000);
}

// Opens the form's Solve-for window with the fields' equation, once its variables are read.
SolveForWindow* OpenSolveFor(Tfrm_boolean_equ& form) {
  SolveForWindow* window = form.ShowSolveFor();
  EXPECT_TRUE(Settled(*window));
  return window;
}

// Solves, and waits until the solve has ended.
void SolveAndWait(SolveForWindow& window) {
  window.Solve();
  EXPECT_TRUE(Settled(window));
}

QStringList Names(const SolveForWindow& window) {
  QStringList names;
  for (const QCheckBox* box : window.Unknowns()) names << box->text();
  return names;
}

// Sets one unknown's box by its exact text. A name without a box changes nothing and raises no
// failure here, so a misspelt name shows up only in the expectations that follow.
void Check(SolveForWindow& window, const QString& name) {
  for (QCheckBox* box : window.Unknowns()) {
    if (box->text() == name) box->setChecked(true);
  }
}

TEST(SolveForWindow, TheFieldMenuOpensOneWindowWithTheEquationsVariables) {
  Tfrm_boolean_equ form;
  form.e1->setText(QStringLiteral("a*x+b"));
  form.e2->setText(QStringLiteral("c"));
  const std::unique_ptr<QMenu> menu(form.NewFieldMenu(form.e1));
  QAction* solve_for = nullptr;
  for (QAction* action : menu->actions()) {
    if (action->text() == "Solve for...") solve_for = action;
  }
  ASSERT_NE(solve_for, nullptr);
  solve_for->trigger();
  auto* window = form.findChild<SolveForWindow*>();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(Settled(*window));
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "Solve for");
  EXPECT_EQ(Names(*window), (QStringList{"A", "B", "C", "X"}));
  // The Answer list's menu shows the same window again.
  EXPECT_EQ(OpenSolveFor(form), window);
  EXPECT_EQ(form.findChildren<SolveForWindow*>().size(), 1);
  // The window's own texts stay as they were.
  EXPECT_EQ(form.Button1->text(), "Solve");
}

TEST(SolveForWindow, SolvesTheWorkedExampleAndCopiesALine) {
  Tfrm_boolean_equ form;
  form.e1->setText(QStringLiteral("a*x+b"));
  form.e2->setText(QStringLiteral("c"));
  SolveForWindow* window = OpenSolveFor(form);
  SolveAndWait(*window);
  EXPECT_EQ(window->Status(), "Choose at least one unknown.");
  EXPECT_TRUE(window->Lines().isEmpty());
  Check(*window, QStringLiteral("X"));
  window->SolveButton()->click();
  ASSERT_TRUE(Settled(*window));
  EXPECT_EQ(window->Status(), "");
  EXPECT_EQ(
      window->Lines(),
      (QStringList{"solvable when: A*C+not(B)*not(C)+B*C", "bounds: not(B)*C <= X <= not(A)+C",
                   "solution: X = not(A)*T1+not(B)*C+C*T1", "check: identity"}));
  window->CopyLine(1);
  EXPECT_EQ(QApplication::clipboard()->text(), "not(B)*C <= X <= not(A)+C");
  // A new equation keeps the checks of the names that stay.
  form.e1->setText(QStringLiteral("x*y"));
  OpenSolveFor(form);
  EXPECT_EQ(Names(*window), (QStringList{"C", "X", "Y"}));
  EXPECT_TRUE(window->Unknowns()[1]->isChecked());
  EXPECT_TRUE(window->Lines().isEmpty());
}

// The window closes as a dialog does, says in words when the equations never hold, and names
// each Copy button by its line for screen readers.
TEST(SolveForWindow, ClosesLikeADialogSaysWhenItNeverHoldsAndNamesItsCopyButtons) {
  Tfrm_boolean_equ form;
  form.e1->setText(QStringLiteral("a*x+b"));
  form.e2->setText(QStringLiteral("c"));
  SolveForWindow* window = OpenSolveFor(form);
  Check(*window, QStringLiteral("X"));
  SolveAndWait(*window);
  QStringList names;
  for (const QPushButton* button : window->findChildren<QPushButton*>()) {
    if (button->text() == "Copy") names << button->accessibleName();
  }
  EXPECT_EQ(names, (QStringList{"Copy the condition", "Copy the bounds of X",
                                "Copy the solution for X", "Copy the check"}));

  form.e1->setText(QStringLiteral("x*not(x)"));
  form.e2->setText(QStringLiteral("1"));
  OpenSolveFor(form);
  Check(*window, QStringLiteral("X"));
  SolveAndWait(*window);
  EXPECT_EQ(window->Status(), "The equations never hold.");
  ASSERT_FALSE(window->Lines().isEmpty());
  EXPECT_EQ(window->Lines()[0], "solvable when: 0");

  ASSERT_TRUE(window->isVisible());
  QTest::keyClick(window, Qt::Key_Escape);
  EXPECT_FALSE(window->isVisible());
  OpenSolveFor(form);
  ASSERT_TRUE(window->isVisible());
  window->CloseButton()->click();
  EXPECT_FALSE(window->isVisible());
}

TEST(SolveForWindow, FurtherEquationsJoinTheSystemAndTheirErrorsAreShown) {
  Tfrm_boolean_equ form;
  form.e1->setText(QStringLiteral("x"));
  form.e2->setText(QStringLiteral("a/b"));
  SolveForWindow* window = OpenSolveFor(form);
  Check(*window, QStringLiteral("X"));
  window->FurtherEquations()->setPlainText(QStringLiteral("# and\nx*y = c"));
  SolveAndWait(*window);
  EXPECT_EQ(window->Lines(),
            (QStringList{"solvable when: not(A)*not(B)*not(C)+not(A)*B*C*Y+A*not(B)*C*Y+"
                         "A*B*not(C)+not(C)*not(Y)",
                         "bounds: X = not(A)*B+A*not(B)", "solution: X = not(A)*B+A*not(B)",
                         "check: identity"}));
  window->FurtherEquations()->setPlainText(QStringLiteral("x = y\nz"));
  SolveAndWait(*window);
  EXPECT_EQ(window->Status(),
            "Line 2 holds no \"=\": each line of a system is one equation LEFT = RIGHT");
  EXPECT_TRUE(window->Lines().isEmpty());
  form.e1->setText(QStringLiteral("1/0"));
  OpenSolveFor(form);
  EXPECT_EQ(window->Status(),
            "Floating point division by zero: the engine divides the numbers in 1/0, where the "
            "Boolean operators give 1");
  EXPECT_TRUE(window->Unknowns().empty());
}

TEST(SolveForWindow, TheFurtherEquationsAreReadAsTheyAreTyped) {
  Tfrm_boolean_equ form;
  SolveForWindow* window = OpenSolveFor(form);
  QPlainTextEdit* box = window->FurtherEquations();
  const struct {
    const char* text;
    const char* line;  // the line under the box; empty: none
  } cases[] = {
      {"x = a&b",
       "Line 1 is not read as written: The solver passes over \"a&b\", a name that "
       "holds one of the characters + = - * / > < ^ ! &."},
      {"x = a+b", ""},
      {"# first\nx = a+b\n\ny = sin(a)\nz = a && b",
       "Line 4 is not read as written: The solver passes over \"sin(...)\", a function other "
       "than not."},
      {"x = y\nz", "Line 2 holds no \"=\": each line of a system is one equation LEFT = RIGHT"},
      {"x = 1/0",
       "Line 1 is not read as written: Floating point division by zero: the engine divides the "
       "numbers in 1/0, where the Boolean operators give 1"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    const QStringList lines = QString::fromUtf8(c.text).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (i > 0) QTest::keyClick(box, Qt::Key_Return);
      QTest::keyClicks(box, lines[i]);
    }
    EXPECT_EQ(window->MisreadLine(), "");  // the line goes with the edit
    ASSERT_TRUE(QTest::qWaitFor([window] { return !window->ReadingPending(); }, 20000));
    EXPECT_EQ(window->MisreadLine(), QString::fromUtf8(c.line));
    EXPECT_EQ(box->accessibleDescription(), QString::fromUtf8(c.line));
  }
  // The line's tooltip has all that the solver says of the side, hint and all.
  box->setPlainText(QStringLiteral("x = y\nz = a && b"));
  ASSERT_TRUE(QTest::qWaitFor([window] { return !window->ReadingPending(); }, 20000));
  const QLabel* line = window->findChild<QLabel*>(QStringLiteral("misread"));
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->toolTip().contains("Hint: for and, write \"*\" instead of \"&&\"."))
      << line->toolTip().toStdString();
}

// Holds the work of a solve until the test opens it or the work is cancelled.
struct Latch {
  std::atomic<bool> entered{false};
  std::atomic<bool> open{false};
  void Hold(const WorkControl& control) {
    entered.store(true);
    while (!open.load() && !control.Cancelled()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    control.CheckCancel();
  }
};

// The window's solve runs beside the main window, with its progress and Cancel in the window:
// a key typed into the main window's field is handled while the solve is held.
TEST(SolveForWindow, TheMainWindowTakesTypingWhileTheWindowSolves) {
  Tfrm_boolean_equ form;
  form.e1->setText(QStringLiteral("a*x+b"));
  form.e2->setText(QStringLiteral("c"));
  form.show();
  SolveForWindow* window = OpenSolveFor(form);
  Latch latch;
  window->SetSolveFunction(
      [&latch](std::vector<EquationText> equations, TreeStore& store, const SolveControl& control) {
        latch.Hold(control);
        return SolveEquationSystem(std::move(equations), store, control);
      });
  Check(*window, QStringLiteral("X"));
  window->Solve();
  ASSERT_TRUE(QTest::qWaitFor([&latch] { return latch.entered.load(); }, 20000));
  EXPECT_FALSE(window->SolveButton()->isEnabled());
  // After half a second the progress shows in the window; nothing modal holds the main one.
  ASSERT_TRUE(QTest::qWaitFor([window] { return window->Progress()->isVisible(); }, 20000));
  EXPECT_EQ(window->Progress()->Label()->text(), "Solving for the unknowns...");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.e1->setFocus();
  form.e1->end(false);
  // Through the main window as the desktop delivers keys, which a modal dialog would stop.
  QTest::keyClick(form.windowHandle(), Qt::Key_Z);
  EXPECT_EQ(form.e1->text(), "a*x+bz");
  EXPECT_TRUE(window->Busy());  // the key came while the solve was held
  latch.open.store(true);
  ASSERT_TRUE(Settled(*window));
  EXPECT_EQ(window->Lines().size(), 4);
  EXPECT_TRUE(window->SolveButton()->isEnabled());
  EXPECT_FALSE(window->Progress()->isVisible());

  // The window's Cancel stops a held solve, which then shows nothing.
  latch.entered.store(false);
  latch.open.store(false);
  window->Solve();
  ASSERT_TRUE(QTest::qWaitFor([&latch] { return latch.entered.load(); }, 20000));
  EXPECT_TRUE(window->Busy());
  window->Progress()->CancelButton()->click();
  EXPECT_FALSE(window->Busy());
  EXPECT_TRUE(window->SolveButton()->isEnabled());
  QTest::qWait(50);
  EXPECT_TRUE(window->Lines().isEmpty());
  EXPECT_EQ(window->Status(), "");
}

}  // namespace
}  // namespace boolequ
