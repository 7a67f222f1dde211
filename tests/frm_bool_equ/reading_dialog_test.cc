// "How this side is read" for newcomers: the plain part, the details, the rewrite button and
// its undo in the field; the warning icon that follows the field's text, and its keyboard way.
#include "frm_bool_equ/reading_dialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "frm_bool_equ/frm_boolean_equ.h"
#include "m_tree/tree_store.h"

namespace boolequ {
namespace {

std::shared_ptr<const SideExplanation> Explained(const std::string& text) {
  TreeStore store;
  return std::make_shared<const SideExplanation>(ExplainSide(text, store));
}

TEST(ReadingDialog, OpensWithWhatMattersInPlainWordsAndKeepsTheStagesUnderDetails) {
  QLineEdit field(QStringLiteral("a|b"));
  ReadingDialog dialog(&field, field.text(), *Explained("a|b"));
  EXPECT_EQ(dialog.windowTitle(), "How this side is read");
  EXPECT_EQ(dialog.ReadAs()->text(), "This side is read as: A|B");
  EXPECT_EQ(dialog.ReadAs()->textFormat(), Qt::PlainText);
  ASSERT_NE(dialog.RewriteText(), nullptr);
  EXPECT_EQ(dialog.RewriteText()->text(),
            "It uses the notation of other tools; in this program's syntax it is: A+B");
  ASSERT_NE(dialog.RewriteButton(), nullptr);
  EXPECT_EQ(dialog.RewriteButton()->text(), "Rewrite in this program's syntax");
  EXPECT_TRUE(dialog.RewriteButton()->isEnabled());
  // One sentence per problem with its hint, and no engine tag in the plain part.
  EXPECT_EQ(dialog.Problems()->text(), "\u2022 Hint: for or, write \"+\" instead of \"|\".");
  for (const QLabel* label : dialog.findChildren<QLabel*>()) {
    EXPECT_FALSE(label->text().contains("@")) << label->text().toStdString();
  }
  // The stages and tokens wait behind "Details", tags and all.
  dialog.show();
  EXPECT_FALSE(dialog.Details()->isVisible());
  EXPECT_EQ(dialog.DetailsButton()->text(), "Details");
  EXPECT_EQ(dialog.DetailsButton()->focusPolicy(), Qt::StrongFocus);
  QTest::keyClick(dialog.DetailsButton(), Qt::Key_Space);
  EXPECT_TRUE(dialog.Details()->isVisible());
  EXPECT_TRUE(dialog.Details()->toPlainText().contains("tokens:\n  \"a|b\"\n"));
  EXPECT_TRUE(dialog.Details()->toPlainText().contains("\nrewrite: A+B\n"));
}

TEST(ReadingDialog, ASideOfThisProgramHasNoRewriteAndSaysWhenAllIsRead) {
  QLineEdit field(QStringLiteral("a+b*c"));
  ReadingDialog dialog(&field, field.text(), *Explained("a+b*c"));
  EXPECT_EQ(dialog.ReadAs()->text(), "This side is read as: A+B*C");
  EXPECT_EQ(dialog.RewriteButton(), nullptr);
  EXPECT_EQ(dialog.RewriteText(), nullptr);
  EXPECT_EQ(dialog.Problems()->text(), "The solver reads every part of this side.");

  // A side in another notation without a reading says why, and offers no button.
  QLineEdit other(QStringLiteral("a&2"));
  ReadingDialog no_reading(&other, other.text(), *Explained("a&2"));
  EXPECT_EQ(no_reading.RewriteButton(), nullptr);
  ASSERT_NE(no_reading.RewriteText(), nullptr);
  EXPECT_TRUE(no_reading.RewriteText()->text().endsWith(
      "No reading at character 3: a number other than 0 and 1"));
}

TEST(ReadingDialog, TheRewriteGoesIntoTheFieldAndCtrlZThereBringsTheTextBack) {
  QLineEdit field(QStringLiteral("!a & b'"));
  ReadingDialog dialog(&field, field.text(), *Explained("!a & b'"));
  ASSERT_NE(dialog.RewriteButton(), nullptr);
  QTest::mouseClick(dialog.RewriteButton(), Qt::LeftButton);
  EXPECT_EQ(field.text(), "not(A)*not(B)");
  // The field has changed: the button cannot rewrite it again.
  EXPECT_FALSE(dialog.RewriteButton()->isEnabled());
  EXPECT_EQ(dialog.RewriteButton()->toolTip(), "The side has changed since it was explained.");
  QTest::keyClick(&field, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(field.text(), "!a & b'");
  EXPECT_TRUE(dialog.RewriteButton()->isEnabled());
  // Typed over meanwhile: the button leaves the field alone.
  field.setText(QStringLiteral("c"));
  dialog.Rewrite();
  EXPECT_EQ(field.text(), "c");
}

// The window with its own reading dialog; only errors are recorded.
class ReadingWindowTest : public testing::Test {
 protected:
  ReadingWindowTest() {
    DialogHooks dialogs;
    dialogs.report_error = [this](const QString& message) { errors_ << message; };
    form_.Work().SetHooks(dialogs);
  }
  void Solve(const QString& left, const QString& right) {
    form_.e1->setText(left);
    form_.e2->setText(right);
    form_.Button1Click();
  }
  QList<ReadingDialog*> OpenDialogs() {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<ReadingDialog*> open;
    for (ReadingDialog* dialog : form_.findChildren<ReadingDialog*>()) {
      if (dialog->isVisible()) open << dialog;
    }
    return open;
  }

  Tfrm_boolean_equ form_;
  QStringList errors_;
};

TEST_F(ReadingWindowTest, TheIconOpensOneNonModalDialogWhoseRewriteTheFieldCanUndo) {
  Solve("a|b", "b");
  ASSERT_TRUE(errors_.isEmpty());
  QAction* icon = form_.ReadingAction(form_.e1);
  ASSERT_TRUE(icon->isVisible());
  icon->trigger();
  icon->trigger();  // a second click replaces the first dialog
  const QList<ReadingDialog*> open = OpenDialogs();
  ASSERT_EQ(open.size(), 1);
  EXPECT_FALSE(open[0]->isModal());
  QTest::mouseClick(open[0]->RewriteButton(), Qt::LeftButton);
  EXPECT_EQ(form_.e1->text(), "A+B");
  EXPECT_FALSE(icon->isVisible());  // the text solved is gone
  QTest::keyClick(form_.e1, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(form_.e1->text(), "a|b");
  // The rewrite, solved, has nothing left to warn about.
  QTest::mouseClick(open[0]->RewriteButton(), Qt::LeftButton);
  form_.Button1Click();
  EXPECT_FALSE(icon->isVisible());
  EXPECT_EQ(form_.e1->text(), "A+B");
}

// The open dialog follows its field: after its rewrite (once the rewrite is read), after an
// edit and after a solve, its details staying open.
TEST_F(ReadingWindowTest, TheDialogFollowsItsFieldAfterTheRewriteAnEditAndASolve) {
  Solve("a|b", "b");
  form_.ReadingAction(form_.e1)->trigger();
  QList<ReadingDialog*> open = OpenDialogs();
  ASSERT_EQ(open.size(), 1);
  ReadingDialog* dialog = open[0];
  EXPECT_EQ(dialog->ReadAs()->text(), "This side is read as: A|B");
  QTest::mouseClick(dialog->DetailsButton(), Qt::LeftButton);
  ASSERT_NE(dialog->RewriteButton(), nullptr);
  QTest::mouseClick(dialog->RewriteButton(), Qt::LeftButton);
  EXPECT_EQ(form_.e1->text(), "A+B");
  ASSERT_TRUE(QTest::qWaitFor([dialog] { return dialog->Text() == "A+B"; }, 20000));
  EXPECT_EQ(dialog->ReadAs()->text(), "This side is read as: A+B");
  EXPECT_EQ(dialog->RewriteButton(), nullptr);
  EXPECT_EQ(dialog->Problems()->text(), "The solver reads every part of this side.");
  EXPECT_TRUE(dialog->Details()->isVisible());
  EXPECT_TRUE(dialog->Details()->toPlainText().contains("tokens:\n"))
      << dialog->Details()->toPlainText().toStdString();

  struct Case {
    const char* text;
    const char* read_as;
    bool solve;  // solved, or only typed
  };
  const Case cases[] = {
      {"a/b", "This side is read as: A/B", false},
      {"c|d", "This side is read as: C|D", true},
      {"not(e)", "This side is read as: not(E)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    form_.e1->setText(QString::fromUtf8(c.text));
    if (c.solve) {
      // The solve's own reading: the dialog follows it as the solve ends.
      form_.Button1Click();
      EXPECT_EQ(dialog->Text(), QString::fromUtf8(c.text));
    } else {
      ASSERT_TRUE(QTest::qWaitFor(
          [dialog, &c] { return dialog->Text() == QString::fromUtf8(c.text); }, 20000));
    }
    EXPECT_EQ(dialog->ReadAs()->text(), QString::fromUtf8(c.read_as));
    EXPECT_TRUE(dialog->Details()->isVisible());
  }
  EXPECT_EQ(OpenDialogs().size(), 1);
  EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(ReadingWindowTest, EditingASideClearsItsIconAndTooltipUntilTheNextSolve) {
  Solve("a&b", "a==b");
  QAction* left = form_.ReadingAction(form_.e1);
  QAction* right = form_.ReadingAction(form_.e2);
  ASSERT_TRUE(left->isVisible());
  ASSERT_TRUE(right->isVisible());
  QTest::keyClick(form_.e1, Qt::Key_C);
  EXPECT_FALSE(left->isVisible());
  EXPECT_FALSE(left->toolTip().contains("passes over")) << left->toolTip().toStdString();
  EXPECT_TRUE(right->isVisible());  // the other side is as it was solved
  form_.Button1Click();
  EXPECT_TRUE(left->isVisible());
  EXPECT_TRUE(left->toolTip().contains("a&bc")) << left->toolTip().toStdString();
  // The tooltips never show the engine's tags.
  EXPECT_FALSE(left->toolTip().contains("@")) << left->toolTip().toStdString();
  EXPECT_FALSE(right->toolTip().contains("@")) << right->toolTip().toStdString();
}

TEST_F(ReadingWindowTest, CtrlRInAFieldDoesWhatAClickOnItsIconDoes) {
  int shown = 0;
  QString shown_text;
  DialogHooks dialogs;
  dialogs.show_explanation = [&](QLineEdit* field, const QString& text,
                                 std::shared_ptr<const SideExplanation> explanation) {
    ++shown;
    shown_text = text;
    EXPECT_EQ(field, form_.e2);
    EXPECT_EQ(explanation->reading, "A|B");
  };
  form_.Work().SetHooks(dialogs);
  form_.show();
  QApplication::setActiveWindow(&form_);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
  form_.e2->setText(QStringLiteral("a|b"));
  form_.e2->setFocus();
  QTest::keyClick(form_.e2, Qt::Key_R, Qt::ControlModifier);
  // The text is read beside the window's work, then shown.
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown > 0; }, 20000));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(shown_text, "a|b");
  EXPECT_EQ(form_.ReadingShortcut(form_.e2)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
  // The context menu's entry names the same keys.
  const std::unique_ptr<QMenu> menu(form_.NewFieldMenu(form_.e2));
  EXPECT_EQ(menu->actions().back()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
  EXPECT_TRUE(form_.e2->accessibleDescription().contains("Ctrl+R"));
}

}  // namespace
}  // namespace boolequ
