// The reading that follows an expression field as it is typed: the warning icons of e1 and e2
// without a solve, after corrections, after a burst of edits, for a text that does not compile and
// beside a solve.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "frm_bool_equ/answer_overview_dialog.h"
#include "frm_bool_equ/background_work.h"
#include "frm_bool_equ/field_reading.h"
#include "frm_bool_equ/frm_boolean_equ.h"
#include "frm_bool_equ/reading_dialog.h"
#include "frm_bool_equ/solve_models.h"

namespace boolequ {
namespace {

// Bounds of the waits: generous, for a loaded machine.
constexpr int kWaitMs = 20000;

// The window with its dialogs recorded.
class LiveReadingTest : public testing::Test {
 protected:
  LiveReadingTest() {
    DialogHooks dialogs;
    dialogs.report_error = [this](const QString& message) { errors_ << message; };
    dialogs.show_explanation = [this](QLineEdit*, const QString& text,
                                      std::shared_ptr<const SideExplanation> explanation) {
      shown_ << text;
      shown_explanations_.push_back(std::move(explanation));
    };
    form_.Work().SetHooks(dialogs);
  }

  // Types the text into the field as a user would, over what it held.
  static void Type(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
  }
  // Waits until the field's reading is of its text.
  bool WaitForReading(QLineEdit* field) {
    FieldReading* reading = form_.LiveReading(field);
    return QTest::qWaitFor([reading] { return reading->Current() && !reading->Pending(); },
                           kWaitMs);
  }

  Tfrm_boolean_equ form_;
  QStringList errors_;
  QStringList shown_;
  std::vector<std::shared_ptr<const SideExplanation>> shown_explanations_;
};

TEST_F(LiveReadingTest, TheIconFollowsTheTypedTextWithoutASolve) {
  struct Case {
    const char* text;
    const char* tooltip;  // empty: no icon
    const char* rewrite;  // the rewrite into this program's syntax; empty: none
  };
  const Case cases[] = {
      {"a&b", "The solver passes over \"a&b\"", "A*B"},
      {"a && b", "The solver passes over \"a&&b\"", "A*B"},
      {"sin(a)", "The solver passes over \"sin(...)\", a function other than not.", ""},
      {"a+b", "", ""},
      {"a|b", "Hint: for or, write \"+\" instead of \"|\".", "A+B"},
  };
  QAction* icon = form_.ReadingAction(form_.e1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Type(form_.e1, c.text);
    EXPECT_FALSE(icon->isVisible());  // the reading at hand is of another text
    ASSERT_TRUE(WaitForReading(form_.e1));
    const QString tooltip = QString::fromUtf8(c.tooltip);
    EXPECT_EQ(icon->isVisible(), !tooltip.isEmpty());
    // A hidden icon keeps no sentence of an earlier text.
    EXPECT_EQ(icon->toolTip().contains(tooltip.isEmpty() ? QStringLiteral("The solver") : tooltip),
              !tooltip.isEmpty())
        << icon->toolTip().toStdString();
    EXPECT_FALSE(icon->toolTip().contains("@"));
    const SideExplanation& explanation = *form_.LiveReading(form_.e1)->Explanation();
    EXPECT_EQ(explanation.rewrite.text, c.rewrite);
  }
  // Nothing was solved, and the other side stayed as it was.
  EXPECT_EQ(form_.AnswerModel()->Result(), nullptr);
  EXPECT_FALSE(form_.ReadingAction(form_.e2)->isVisible());
  EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(LiveReadingTest, BothSidesTypedAtOnceAreReadSideBySide) {
  form_.e1->setText("a&b");
  form_.e2->setText("sin(a)");
  ASSERT_TRUE(WaitForReading(form_.e1));
  ASSERT_TRUE(WaitForReading(form_.e2));
  EXPECT_TRUE(form_.ReadingAction(form_.e1)->toolTip().contains("\"a&b\""));
  EXPECT_TRUE(form_.ReadingAction(form_.e2)->toolTip().contains("\"sin(...)\""));
}

TEST_F(LiveReadingTest, CorrectingTheTextHidesTheIconAndGoingBackShowsItAtOnce) {
  QAction* icon = form_.ReadingAction(form_.e2);
  FieldReading* reading = form_.LiveReading(form_.e2);
  Type(form_.e2, "a&b");
  ASSERT_TRUE(WaitForReading(form_.e2));
  ASSERT_TRUE(icon->isVisible());
  // Back to the text of the reading at hand: it is shown again without a new reading.
  const auto read = reading->Explanation();
  QTest::keyClicks(form_.e2, "c");
  EXPECT_FALSE(icon->isVisible());
  EXPECT_FALSE(icon->toolTip().contains("passes over")) << icon->toolTip().toStdString();
  QTest::keyClick(form_.e2, Qt::Key_Backspace);
  EXPECT_TRUE(icon->isVisible());
  EXPECT_FALSE(reading->Pending());
  EXPECT_EQ(reading->Explanation(), read);
  // "a&b" becomes "a*b": the icon goes with the edit and stays away once it is read.
  QTest::keyClick(form_.e2, Qt::Key_Left);
  QTest::keyClick(form_.e2, Qt::Key_Backspace);
  EXPECT_FALSE(icon->isVisible());
  QTest::keyClicks(form_.e2, "*");
  ASSERT_EQ(form_.e2->text(), "a*b");
  ASSERT_TRUE(WaitForReading(form_.e2));
  EXPECT_FALSE(icon->isVisible());
  EXPECT_FALSE(icon->toolTip().contains("passes over")) << icon->toolTip().toStdString();
}

// A side whose reading takes a while (a few hundred thousand characters), so that an edit
// can come while it runs.
QString LongSide() {
  QString side = QStringLiteral("a&b");
  for (int i = 0; i < 40000; ++i) side += QStringLiteral("+x%1&y").arg(i);
  return side;
}

TEST_F(LiveReadingTest, AFastSequenceOfEditsLeavesTheIconMatchingTheLastText) {
  FieldReading* reading = form_.LiveReading(form_.e1);
  QAction* icon = form_.ReadingAction(form_.e1);
  // Each edit, then the time before the next: none, shorter than the pause in typing, or
  // long enough for a reading to start.
  const int none = 0;
  const int short_pause = kReadingPauseMs / 4;
  const int long_pause = kReadingPauseMs + 100;
  const struct Burst {
    std::vector<std::pair<QString, int>> edits;
    bool icon;  // whether the last text warns: it is "a && b"
  } bursts[] = {
      {{{"a&b", none},
        {LongSide(), long_pause},
        {"sin(a)", short_pause},
        {"1/0", long_pause},
        {"a+b", none}},
       false},
      {{{"a+b*c", long_pause}, {LongSide(), long_pause}, {"a+b", short_pause}, {"a && b", none}},
       true},
  };
  for (const Burst& burst : bursts) {
    for (const auto& [text, pause] : burst.edits) {
      form_.e1->setText(text);
      QTest::qWait(pause);
    }
    const QString last = burst.edits.back().first;
    ASSERT_TRUE(WaitForReading(form_.e1));
    EXPECT_EQ(reading->Text(), last);
    EXPECT_EQ(icon->isVisible(), burst.icon);
    EXPECT_EQ(icon->toolTip().contains("\"a&&b\""), burst.icon) << icon->toolTip().toStdString();
    // Nothing of an older text arrives later.
    QSignalSpy read(reading, &FieldReading::Read);
    QTest::qWait(2 * kReadingPauseMs);
    EXPECT_EQ(read.count(), 0);
    EXPECT_EQ(reading->Text(), last);
  }
}

TEST_F(LiveReadingTest, ATextThatDoesNotCompileShowsTheCompilesMessage) {
  QAction* icon = form_.ReadingAction(form_.e1);
  Type(form_.e1, "1/0");
  ASSERT_TRUE(WaitForReading(form_.e1));
  EXPECT_TRUE(icon->isVisible());
  EXPECT_EQ(icon->toolTip(),
            "Floating point division by zero: the engine divides the numbers in 1/0, where the "
            "Boolean operators give 1");
  EXPECT_EQ(form_.LiveReading(form_.e1)->Explanation(), nullptr);
  // A click reports the failure, as the solve does; there is no reading to show.
  icon->trigger();
  EXPECT_EQ(errors_, QStringList{"Floating point division by zero: the engine divides the numbers "
                                 "in 1/0, where the Boolean operators give 1"});
  EXPECT_TRUE(shown_.isEmpty());
  Type(form_.e1, "a/1");
  ASSERT_TRUE(WaitForReading(form_.e1));
  EXPECT_FALSE(icon->isVisible());
}

TEST_F(LiveReadingTest, ASolveRunsWhileAReadingIsDueAndItsOwnReadingIsKept) {
  QAction* left = form_.ReadingAction(form_.e1);
  Type(form_.e1, "a&b");
  Type(form_.e2, "b");
  ASSERT_TRUE(form_.LiveReading(form_.e1)->Pending());
  form_.Button1Click();
  ASSERT_NE(form_.AnswerModel()->Result(), nullptr);
  EXPECT_TRUE(errors_.isEmpty());
  // The solve read the sides: no reading of its own follows.
  EXPECT_TRUE(left->isVisible());
  EXPECT_TRUE(left->toolTip().contains("The solver passes over \"a&b\""));
  EXPECT_FALSE(form_.LiveReading(form_.e1)->Pending());
  EXPECT_FALSE(form_.LiveReading(form_.e2)->Pending());

  // The window answers while a reading runs beside: a solve and the icon's dialog go on.
  Type(form_.e1, "a|b");
  ASSERT_TRUE(WaitForReading(form_.e1));
  left->trigger();
  ASSERT_EQ(shown_, QStringList{"a|b"});
  EXPECT_EQ(shown_explanations_[0], form_.LiveReading(form_.e1)->Explanation());  // no new one
  form_.e2->setText(LongSide());
  QTest::qWait(kReadingPauseMs + 50);
  form_.e1->setText("a");
  form_.e2->setText("b");
  form_.Button1Click();
  EXPECT_EQ(form_.SolvedEquation(), "a = b");
  EXPECT_FALSE(form_.ReadingAction(form_.e2)->isVisible());
  EXPECT_EQ(form_.LiveReading(form_.e2)->Text(), "b");
}

TEST(ConditionFieldReading, AConditionInAnotherNotationWarnsAndOffersTheRewrite) {
  // The window's runner, with the overview's lane at work all along.
  QWidget window;
  BackgroundWork work(&window);
  std::atomic<bool> overview_stopped{false};
  work.RunBeside(
      [&overview_stopped](const WorkControl& control) {
        while (!control.Cancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        overview_stopped.store(true);
      },
      [](const QString&) {});
  AnswerOverviewDialog dialog(&window, &work);
  QLineEdit* field = dialog.DontCareField();
  FieldReading* reading = dialog.DontCareReading();
  QAction* icon = reading->Action();
  EXPECT_FALSE(icon->isVisible());  // an empty condition is none
  QTest::keyClicks(field, "a&b");
  ASSERT_TRUE(
      QTest::qWaitFor([reading] { return reading->Current() && !reading->Pending(); }, kWaitMs));
  EXPECT_TRUE(icon->isVisible());
  EXPECT_TRUE(icon->toolTip().contains("The solver passes over \"a&b\""))
      << icon->toolTip().toStdString();
  EXPECT_TRUE(icon->toolTip().contains("Hint: for and, write \"*\" instead of \"&\"."));
  // A click shows how the condition is read; its rewrite goes into the field.
  icon->trigger();
  const QList<ReadingDialog*> open = dialog.findChildren<ReadingDialog*>();
  ASSERT_EQ(open.size(), 1);
  ASSERT_NE(open[0]->RewriteButton(), nullptr);
  QTest::mouseClick(open[0]->RewriteButton(), Qt::LeftButton);
  EXPECT_EQ(field->text(), "A*B");
  ASSERT_TRUE(
      QTest::qWaitFor([reading] { return reading->Current() && !reading->Pending(); }, kWaitMs));
  EXPECT_FALSE(icon->isVisible());
  // Clearing the field leaves no condition to warn about.
  field->clear();
  EXPECT_FALSE(icon->isVisible());
  EXPECT_FALSE(reading->Pending());
  EXPECT_FALSE(overview_stopped.load());
  EXPECT_TRUE(work.BesideBusy());
  work.CancelBeside();
}

}  // namespace
}  // namespace boolequ
