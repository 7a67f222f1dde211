// The "From a truth table" dialog: opened from a field's context menu, it reads the CSV that
// Save as CSV wrote of the window's own table back into the same function, shows why a text
// is no table, and puts its formula into either field as an edit that Undo takes back.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "frm_bool_equ/frm_boolean_equ.h"
#include "frm_bool_equ/from_table_dialog.h"
#include "tests/common/formula_rows.h"

namespace boolequ {
namespace {

// Waits (generously, for a loaded machine) until the dialog's work has ended.
bool Settled(const FromTableDialog& dialog) {
  return QTest::qWaitFor([&dialog] { return !dialog.Busy(); }, 20000);
}

// Triggers the field menu's "From a truth table..." and returns the dialog it shows.
FromTableDialog* OpenFromMenu(Tfrm_boolean_equ& form, QLineEdit* field) {
  const std::unique_ptr<QMenu> menu(form.NewFieldMenu(field));
  for (QAction* action : menu->actions()) {
    if (action->text() == "From a truth table...") action->trigger();
  }
  return form.findChild<FromTableDialog*>();
}

TEST(FromTableDialog, ReadsTheCsvOfSaveAsCsvBackIntoTheSameFunction) {
  Tfrm_boolean_equ form;
  QTemporaryDir dir;
  const QString path = dir.filePath("left.csv");
  DialogHooks dialogs;
  dialogs.ask_csv_file = [&path] { return path; };
  form.Work().SetHooks(dialogs);
  form.e1->setText(QStringLiteral("a/b+c*not(d)"));
  form.Button1Click();
  form.SaveCsv(form.LV);

  FromTableDialog* dialog = OpenFromMenu(form, form.e2);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(dialog->isModal());
  EXPECT_EQ(dialog->windowTitle(), "From a truth table");
  EXPECT_FALSE(dialog->LeftButton()->isEnabled());  // no formula yet
  // The menu shows the one dialog again rather than a second.
  EXPECT_EQ(OpenFromMenu(form, form.e1), dialog);

  form.Work().SetHooks({.ask_table_file = [&path] { return path; }});
  dialog->Open();
  ASSERT_TRUE(Settled(*dialog));
  EXPECT_TRUE(dialog->TableBox()->toPlainText().startsWith("A,B,C,D,Result\n"));
  EXPECT_EQ(dialog->Status(), "Sum of products (minimal):");
  const std::string formula = dialog->Formula().toStdString();
  const std::vector<std::string> names = {"A", "B", "C", "D"};
  EXPECT_EQ(FormulaRows(formula, names), FormulaRows("a/b+c*not(d)", names)) << formula;

  ASSERT_TRUE(dialog->RightButton()->isEnabled());
  dialog->RightButton()->click();
  EXPECT_EQ(form.e2->text().toStdString(), formula);
  form.e2->undo();
  EXPECT_EQ(form.e2->text(), "b+a*c");
  // The window's own texts stay as they were.
  EXPECT_EQ(form.Button1->text(), "Solve");
  dialog->close();
}

TEST(FromTableDialog, APastedTableAndTheMessagesOfTextsThatAreNoTable) {
  Tfrm_boolean_equ form;
  FromTableDialog dialog(form.e1, form.e2, form.Work());
  dialog.TableBox()->setPlainText(QStringLiteral("x,y,out\n0,1,1\n1,0,-\n1,1,1\n"));
  dialog.ShowFormula();
  // The formula is computed beside the window's work: the call returns at once, and no
  // dialog holds the window meanwhile.
  EXPECT_TRUE(dialog.Busy());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  ASSERT_TRUE(Settled(dialog));
  EXPECT_EQ(dialog.Formula(), "Y");
  dialog.LeftButton()->click();
  EXPECT_EQ(form.e1->text(), "Y");
  EXPECT_TRUE(form.e1->isUndoAvailable());

  struct Case {
    QString table;
    QString message;
  };
  const Case cases[] = {
      {"", "The table is empty: its first line names the variables, then the result"},
      {"a,r\n1,1\n1,0\n", "Line 3: the row contradicts line 2"},
      {"a*b,r\n", "Line 1: the column name \"a*b\" does not read as one variable"},
  };
  for (const Case& c : cases) {
    dialog.TableBox()->setPlainText(c.table);
    dialog.ShowFormula();
    ASSERT_TRUE(Settled(dialog));
    EXPECT_EQ(dialog.Status().toStdString(), c.message.toStdString());
    EXPECT_EQ(dialog.Formula(), "");
    EXPECT_FALSE(dialog.LeftButton()->isEnabled());
    EXPECT_FALSE(dialog.RightButton()->isEnabled());
  }
  form.Work().SetHooks({.ask_table_file = [] { return QStringLiteral("/nonexistent/table.csv"); }});
  dialog.Open();
  ASSERT_TRUE(Settled(dialog));
  EXPECT_EQ(dialog.Status(),
            "Cannot read the file '/nonexistent/table.csv': No such file or "
            "directory");
}

}  // namespace
}  // namespace boolequ
