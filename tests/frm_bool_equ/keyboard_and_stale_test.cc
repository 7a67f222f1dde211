// The keyboard's view of the window (a focus frame and a current row in the row views,
// Shift+F10 for the context menu) and the note on tables that belong to another equation
// than the fields show.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "frm_bool_equ/answer_overview_dialog.h"
#include "frm_bool_equ/frm_boolean_equ.h"
#include "frm_bool_equ/row_view.h"
#include "solve/truth_table_solver.h"

namespace boolequ {
namespace {

class KeyboardTest : public testing::Test {
 protected:
  KeyboardTest() {
    DialogHooks dialogs;
    dialogs.report_error = [this](const QString& message) { errors_ << message; };
    form_.Work().SetHooks(dialogs);
    form_.show();
    QApplication::setActiveWindow(&form_);
  }

  // Presses Shift+F10 on the widget and returns the entries of the menu that opened (empty
  // when none did), closing it.
  static QStringList ShiftF10Menu(QWidget* widget) {
    QStringList entries;
    bool opened = false;
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      opened = true;
      for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) entries << action->text().section('\t', 0, 0);
      }
      menu->close();
    });
    QTest::keyClick(widget, Qt::Key_F10, Qt::ShiftModifier);
    QTest::qWait(10);  // the timer runs even when no menu opened
    return opened ? entries : QStringList();
  }

  std::vector<QRect> Geometries() const {
    std::vector<QRect> all;
    for (const QWidget* control : std::initializer_list<const QWidget*>{
             form_.e1, form_.M, form_.Button1, form_.e2, form_.LV, form_.LW, form_.RET}) {
      all.push_back(control->geometry());
    }
    return all;
  }

  Tfrm_boolean_equ form_;
  QStringList errors_;
};

// Tab reached the tables and the Answer list without showing anything.
TEST_F(KeyboardTest, TabIntoARowViewShowsTheFocusAndTheCurrentRow) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
  for (bool solved : {false, true}) {
    SCOPED_TRACE(solved ? "solved" : "empty");
    if (solved) form_.Button1Click();
    form_.e2->setFocus();
    const QImage before = form_.LV->grab().toImage();
    QTest::keyClick(form_.e2, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form_.LV);
    EXPECT_NE(form_.LV->grab().toImage(), before);
    if (solved) {
      EXPECT_EQ(form_.LV->CurrentRow(), 0u);
      EXPECT_TRUE(form_.LV->Selection().Empty());  // the focus alone selects nothing
      QTest::keyClick(form_.LV, Qt::Key_Down);
      EXPECT_EQ(form_.LV->CurrentRow(), 1u);
    } else {
      EXPECT_FALSE(form_.LV->CurrentRow().has_value());
    }
  }
}

// Shift+F10 opened no context menu anywhere; the Menu key did.
TEST_F(KeyboardTest, ShiftF10OpensTheContextMenuWhereTheMenuKeyDoes) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
  form_.Button1Click();
  for (RowView* view : {form_.LV, form_.LW, form_.RET}) {
    SCOPED_TRACE(view->objectName().toStdString());
    view->setFocus();
    const QStringList entries = ShiftF10Menu(view);
    ASSERT_GE(entries.size(), 2);
    EXPECT_EQ(entries[0], "Copy");
    EXPECT_EQ(entries[1], "Save as CSV...");
    EXPECT_TRUE(entries.contains("Help"));
  }
  EXPECT_TRUE(ShiftF10Menu(form_.RET).contains("Answer overview..."));
  for (QLineEdit* field : {form_.e1, form_.e2}) {
    field->setFocus();
    const QStringList entries = ShiftF10Menu(field);
    EXPECT_TRUE(entries.contains("How this side is read"));
    EXPECT_TRUE(entries.contains("Help"));
    EXPECT_TRUE(entries.contains("History"));
  }
  // F10 alone and Ctrl+Shift+F10 open nothing.
  form_.LV->setFocus();
  QTest::keyClick(form_.LV, Qt::Key_F10);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

  // The overview window's formula boxes too.
  form_.ShowAnswerOverview();
  AnswerOverviewDialog* overview = form_.OverviewWindow();
  ASSERT_NE(overview, nullptr);
  // The computation may not have started when the window opens: wait for its formulas.
  QPlainTextEdit* box = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        box = overview->findChild<QPlainTextEdit*>("formula0");
        return box != nullptr && !overview->Computing();
      },
      20000));
  QApplication::setActiveWindow(overview);
  box->setFocus();
  EXPECT_FALSE(ShiftF10Menu(box).isEmpty());
  overview->close();
}

// After a failed or cancelled solve the fields showed the new equation above the old tables
// with nothing that told them apart.
TEST_F(KeyboardTest, TablesOfAnotherEquationThanTheFieldsAreMarked) {
  form_.Button1Click();
  const std::vector<QRect> layout = Geometries();
  const QString tip = form_.RET->toolTip();
  EXPECT_TRUE(form_.RET->StaleNote().isEmpty());
  const QImage fresh = form_.LV->grab().toImage();
  const QString note = "These rows belong to a+b*c = b+a*c, solved before the fields changed.";

  // An edit marks them; editing back unmarks them.
  form_.e1->setText("a*b");
  for (RowView* view : {form_.LV, form_.LW, form_.RET}) EXPECT_EQ(view->StaleNote(), note);
  EXPECT_EQ(form_.RET->toolTip(), tip + "\n" + note);
  EXPECT_NE(form_.LV->grab().toImage(), fresh);
  form_.e1->setText("a+b*c");
  EXPECT_TRUE(form_.RET->StaleNote().isEmpty());
  EXPECT_EQ(form_.RET->toolTip(), tip);
  EXPECT_EQ(form_.LV->grab().toImage(), fresh);

  // A failed solve.
  form_.e2->setText("1/0");
  form_.Button1Click();
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_EQ(form_.LW->StaleNote(), note);
  // A cancelled one.
  form_.e2->setText("b+a*c");
  EXPECT_TRUE(form_.LW->StaleNote().isEmpty());
  form_.e1->setText("a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r/s/t/u/v/w/x");
  QObject::connect(&form_, &Tfrm_boolean_equ::WorkStarted, &form_, &Tfrm_boolean_equ::CancelWork);
  form_.Button1Click();
  EXPECT_EQ(form_.RET->StaleNote(), note);
  // Screen readers hear it in each view's description.
  for (RowView* view : {form_.LV, form_.LW, form_.RET}) {
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(view)
                    ->text(QAccessible::Description)
                    .endsWith(" " + note));
  }

  // No control moved, grew or changed its caption.
  EXPECT_EQ(Geometries(), layout);
  EXPECT_EQ(form_.Button1->text(), "Solve");

  // A solve of the fields brings them together again.
  QObject::disconnect(&form_, &Tfrm_boolean_equ::WorkStarted, &form_,
                      &Tfrm_boolean_equ::CancelWork);
  form_.e1->setText("a*b");
  form_.Button1Click();
  EXPECT_TRUE(form_.RET->StaleNote().isEmpty());
  form_.e1->setText(QString(100, 'a'));
  EXPECT_EQ(form_.RET->StaleNote(),
            "These rows belong to a*b = b+a*c, solved before the fields changed.");
  // A long side is cut in the note.
  form_.Button1Click();
  form_.e2->setText("b");
  EXPECT_EQ(form_.RET->StaleNote(), "These rows belong to " + QString(59, 'a') + QChar(0x2026) +
                                        " = b+a*c, solved before the fields changed.");
}

}  // namespace
}  // namespace boolequ
