// The window explains itself: a tooltip on every control of the main window and its small
// dialogs, the notes after a copy and a save, and the guide that F1 and the Help entries open.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <memory>
#include <utility>
#include <vector>

#include "frm_bool_equ/frm_boolean_equ.h"
#include "frm_bool_equ/from_table_dialog.h"
#include "frm_bool_equ/guide_window.h"
#include "frm_bool_equ/reading_dialog.h"
#include "frm_bool_equ/row_view.h"
#include "frm_bool_equ/solve_for_window.h"
#include "frm_bool_equ/window_texts.h"

namespace boolequ {
namespace {

// A control is what the user can reach or click: a widget that takes the focus, or a button;
// a label is text, not a control, even when its text can be selected. The parts that a scroll area
// or a composite control is made of (viewports, scroll bars, a header) are its own and go with it.
bool IsPartOfAnotherControl(const QWidget* widget, const QWidget* window) {
  if (qobject_cast<const QScrollBar*>(widget) != nullptr) return true;
  for (const QWidget* up = widget->parentWidget(); up != nullptr && up != window;
       up = up->parentWidget()) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(up);
    // A scroll area that only holds other controls (QScrollArea) is no control of its own.
    if (area != nullptr && area->focusPolicy() != Qt::NoFocus &&
        qstrcmp(area->metaObject()->className(), "QScrollArea") != 0) {
      return true;
    }
  }
  return false;
}

// The visible controls of a window without a tooltip, named by class and text.
QStringList WithoutToolTip(const QWidget& window) {
  QStringList missing;
  for (const QWidget* widget : window.findChildren<QWidget*>()) {
    if (!widget->isVisible() || IsPartOfAnotherControl(widget, &window)) continue;
    if (qstrcmp(widget->metaObject()->className(), "QScrollArea") == 0) continue;
    if (qobject_cast<const QLabel*>(widget) != nullptr) continue;
    const bool control =
        widget->focusPolicy() != Qt::NoFocus || qobject_cast<const QAbstractButton*>(widget);
    if (!control || !widget->toolTip().trimmed().isEmpty()) continue;
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    missing << QStringLiteral("%1 %2 \"%3\"")
                   .arg(QLatin1String(widget->metaObject()->className()), widget->objectName(),
                        button != nullptr ? button->text() : QString());
  }
  return missing;
}

std::string Joined(const QStringList& list) {
  return list.join(QStringLiteral("; ")).toStdString();
}

TEST(ToolTips, EveryVisibleControlOfTheWindowAndItsDialogsHasOne) {
  Tfrm_boolean_equ form;
  form.show();
  EXPECT_TRUE(WithoutToolTip(form).isEmpty()) << Joined(WithoutToolTip(form));
  form.Button1Click();
  EXPECT_TRUE(WithoutToolTip(form).isEmpty()) << Joined(WithoutToolTip(form));

  FromTableDialog* from_table = ShowFromTableDialog(&form, form.e1, form.e2, form.Work());
  EXPECT_TRUE(WithoutToolTip(*from_table).isEmpty()) << Joined(WithoutToolTip(*from_table));
  from_table->close();

  form.e1->setText(QStringLiteral("a*x+b"));
  form.e2->setText(QStringLiteral("c"));
  SolveForWindow* solve_for = form.ShowSolveFor();
  // The window reads the equation and solves beside the main window.
  ASSERT_TRUE(QTest::qWaitFor([solve_for] { return !solve_for->Busy(); }, 20000));
  for (QCheckBox* box : solve_for->Unknowns()) box->setChecked(box->text() == "X");
  solve_for->Solve();
  ASSERT_TRUE(QTest::qWaitFor([solve_for] { return !solve_for->Busy(); }, 20000));
  ASSERT_FALSE(solve_for->Lines().isEmpty());
  EXPECT_TRUE(WithoutToolTip(*solve_for).isEmpty()) << Joined(WithoutToolTip(*solve_for));
  solve_for->close();

  // A side in another tool's notation, so that the rewrite's button shows too.
  form.e1->setText(QStringLiteral("a | b & !c"));
  form.Button1Click();
  form.ShowExplanation(form.e1);
  auto* reading = form.findChild<ReadingDialog*>();
  ASSERT_NE(reading, nullptr);
  ASSERT_NE(reading->RewriteButton(), nullptr);
  reading->DetailsButton()->setChecked(true);
  EXPECT_TRUE(WithoutToolTip(*reading).isEmpty()) << Joined(WithoutToolTip(*reading));
}

// The fields say what may be typed, with every operator of the legend and an example; the
// views keep their notes (the verdict, another equation's rows) beside what they list.
TEST(ToolTips, FieldsNameTheOperatorsAndViewsKeepTheirNotes) {
  EXPECT_EQ(OperatorsSentence(), "+ is or, * is and, / is xor, not(...) is not.");
  Tfrm_boolean_equ form;
  for (const WindowControl control : {WindowControl::kLeftField, WindowControl::kRightField}) {
    const QString tip = UnwrappedToolTipOf(control);
    EXPECT_TRUE(tip.contains(OperatorsSentence())) << tip.toStdString();
    EXPECT_TRUE(tip.contains("For example: ")) << tip.toStdString();
  }
  // A plain tooltip does not wrap by itself: its lines are cut between words.
  for (QWidget* control : {static_cast<QWidget*>(form.e1), static_cast<QWidget*>(form.RET)}) {
    for (const QString& line : control->toolTip().split('\n')) {
      EXPECT_LE(line.size(), 80) << line.toStdString();
    }
  }
  EXPECT_EQ(form.e1->toolTip().split('\n').join(' '),
            UnwrappedToolTipOf(WindowControl::kLeftField).split('\n').join(' '));
  EXPECT_TRUE(form.e1->toolTip().contains("left-hand"));
  EXPECT_TRUE(form.e2->toolTip().contains("right-hand"));
  form.Button1Click();
  const QString answer = form.RET->toolTip();
  EXPECT_TRUE(answer.startsWith(ToolTipOf(WindowControl::kAnswer)));
  EXPECT_TRUE(answer.endsWith("The sides agree for 6 of 8 assignments")) << answer.toStdString();
  form.e1->setText(QStringLiteral("a"));
  const QString note = form.RET->StaleNote();
  ASSERT_FALSE(note.isEmpty());
  EXPECT_EQ(form.RET->toolTip(), answer + "\n" + note);
  for (RowView* table : {form.LV, form.LW}) {
    EXPECT_TRUE(table->toolTip().startsWith(note + "\n\n")) << table->toolTip().toStdString();
  }
  EXPECT_EQ(form.LV->toolTip(), note + "\n\n" + ToolTipOf(WindowControl::kLeftTable));
  form.e1->setText(QStringLiteral("a+b*c"));
  EXPECT_EQ(form.LV->toolTip(), ToolTipOf(WindowControl::kLeftTable));
  EXPECT_EQ(form.RET->toolTip(), answer);
}

// A copy and a save say what they did in a note inside the view, which goes after a while;
// no control moves and no widget is added (the window's client area is fixed).
TEST(BriefNotes, CopyAndSaveSayWhatTheyDidInsideTheView) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Tfrm_boolean_equ form;
  DialogHooks dialogs;
  dialogs.ask_csv_file = [&dir] { return dir.filePath(QStringLiteral("left")); };
  form.Work().SetHooks(dialogs);
  form.show();
  form.Button1Click();
  const auto controls = [&form] {
    std::vector<std::pair<QString, QRect>> shown;
    for (const QWidget* widget : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (widget->isVisible()) shown.emplace_back(widget->objectName(), widget->geometry());
    }
    return shown;
  };
  const auto layout = controls();
  ASSERT_EQ(layout.size(), 7u);
  form.RET->SelectRows(1, 6);
  const QImage before = form.RET->grab().toImage();
  form.CopySelection(form.RET);
  EXPECT_EQ(QApplication::clipboard()->text().count('\n'), 6);
  EXPECT_EQ(form.RET->BriefNote(), "Copied 6 lines.");
  EXPECT_NE(form.RET->grab().toImage(), before);
  // Screen readers hear it in the view's description.
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(form.RET);
  ASSERT_NE(accessible, nullptr);
  EXPECT_TRUE(accessible->text(QAccessible::Description).endsWith(" Copied 6 lines."));
  form.LV->SelectRows(2, 2);
  form.CopySelection(form.LV);
  EXPECT_EQ(form.LV->BriefNote(), "Copied 1 row and the header line.");
  form.SaveCsv(form.LV);
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("left.csv"))));
  EXPECT_EQ(form.LV->BriefNote(), "Saved 8 rows to left.csv.");

  EXPECT_EQ(controls(), layout);
  EXPECT_EQ(form.size(), QSize(416, 673));

  // The note goes by itself (waited for generously: the machine is shared).
  QDeadlineTimer deadline(60 * kBriefNoteMilliseconds);
  while (!form.RET->BriefNote().isEmpty() && !deadline.hasExpired()) QTest::qWait(50);
  EXPECT_TRUE(form.RET->BriefNote().isEmpty());
  EXPECT_EQ(form.RET->grab().toImage(), before);
}

// The README's user section is the guide that the program shows, to the character.
TEST(Guide, TheReadmeHoldsTheGuideThatTheProgramShows) {
  QFile readme(QStringLiteral(BOOLEQU_SOURCE_DIR "/README.md"));
  ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(readme.readAll());
  const QString begin = QStringLiteral("<!-- The guide (frm_bool_equ/guide.md) begins -->\n");
  const QString end = QStringLiteral("<!-- The guide ends -->");
  const qsizetype from = text.indexOf(begin);
  const qsizetype to = text.indexOf(end);
  ASSERT_GE(from, 0);
  ASSERT_GT(to, from);
  const QString in_readme = text.mid(from + begin.size(), to - from - begin.size());
  ASSERT_FALSE(GuideText().isEmpty());
  EXPECT_EQ(in_readme.toStdString(), GuideText().toStdString());
}

// F1 opened nothing: it opens the one guide from the main window and from its dialogs, and the
// context menus' "Help" is the same action.
TEST(Guide, F1OpensTheOneGuideFromEveryWindow) {
  Tfrm_boolean_equ form;
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.e1->setFocus();
  QTest::keyClick(form.e1, Qt::Key_F1);
  auto* guide = form.findChild<GuideWindow*>();
  ASSERT_NE(guide, nullptr);
  EXPECT_TRUE(guide->isVisible());
  const QString shown = guide->Browser()->toPlainText();
  for (const char* heading :
       {"What to type", "What the panes show", "More in the context menus", "Keys"}) {
    EXPECT_TRUE(shown.contains(QLatin1String(heading))) << heading;
  }
  EXPECT_FALSE(shown.contains("###"));  // read as Markdown, not shown as its source
  EXPECT_TRUE(WithoutToolTip(*guide).isEmpty()) << Joined(WithoutToolTip(*guide));
  guide->close();

  SolveForWindow* solve_for = form.ShowSolveFor();
  QApplication::setActiveWindow(solve_for);
  ASSERT_TRUE(QTest::qWaitForWindowActive(solve_for));
  QTest::keyClick(solve_for->SolveButton(), Qt::Key_F1);
  EXPECT_TRUE(guide->isVisible());
  EXPECT_EQ(form.findChildren<GuideWindow*>().size(), 1);
  EXPECT_EQ(form.HelpAction()->shortcut(), QKeySequence(Qt::Key_F1));
  const std::unique_ptr<QMenu> menu(form.NewFieldMenu(form.e2));
  EXPECT_TRUE(menu->actions().contains(form.HelpAction()));
}

}  // namespace
}  // namespace boolequ
