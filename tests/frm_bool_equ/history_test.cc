// The history of equations: kept newest first, each once, at most kMaxHistory; Up and Down in
// either field walk through it; its list fills both fields; it outlives the program only when
// the user asks, in a settings file that the tests put into a temporary folder.
#include "frm_bool_equ/equation_history.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <ostream>
#include <vector>

#include "frm_bool_equ/frm_boolean_equ.h"

namespace boolequ {

void PrintTo(const Equation& equation, std::ostream* out) {
  *out << (equation.left + QStringLiteral(" = ") + equation.right).toStdString();
}

namespace {

Equation Numbered(int i) {
  return {QStringLiteral("a%1").arg(i), QStringLiteral("b")};
}

std::vector<Equation> Numbered(std::initializer_list<int> numbers) {
  std::vector<Equation> equations;
  for (int i : numbers) equations.push_back(Numbered(i));
  return equations;
}

TEST(EquationHistory, KeepsTheLastHundredNewestFirstEachOnce) {
  EquationHistory history;
  for (int i = 1; i <= 3; ++i) history.Add(Numbered(i));
  EXPECT_EQ(history.Entries(), Numbered({3, 2, 1}));
  // Solved again, an equation moves to the front instead of coming twice.
  history.Add(Numbered(1));
  EXPECT_EQ(history.Entries(), Numbered({1, 3, 2}));
  // The same left side with another right side is another equation.
  history.Add({QStringLiteral("a1"), QStringLiteral("c")});
  EXPECT_EQ(history.Entries().size(), 4u);

  for (int i = 4; i <= kMaxHistory + 10; ++i) history.Add(Numbered(i));
  ASSERT_EQ(history.Entries().size(), static_cast<std::size_t>(kMaxHistory));
  EXPECT_EQ(history.Entries().front(), Numbered(kMaxHistory + 10));
  EXPECT_EQ(history.Entries().back(), Numbered(11));

  // A side too long to keep leaves the history as it was.
  const std::vector<Equation> before = history.Entries();
  history.Add({QString(kMaxHistorySide + 1, QLatin1Char('a')), QStringLiteral("b")});
  EXPECT_EQ(history.Entries(), before);
  history.Add({QString(kMaxHistorySide, QLatin1Char('a')), QStringLiteral("b")});
  EXPECT_EQ(history.Entries().front().left.size(), kMaxHistorySide);
}

class HistoryWindowTest : public testing::Test {
 protected:
  void Solve(Tfrm_boolean_equ& form, const Equation& equation) {
    form.ShowEquation(equation);
    form.Button1Click();
  }
  static Equation Shown(const Tfrm_boolean_equ& form) { return {form.e1->text(), form.e2->text()}; }
};

TEST_F(HistoryWindowTest, UpAndDownInEitherFieldWalkThroughTheEquationsSolved) {
  Tfrm_boolean_equ form;
  QStringList errors;
  DialogHooks dialogs;
  dialogs.report_error = [&errors](const QString& message) { errors << message; };
  form.Work().SetHooks(dialogs);
  form.show();
  for (int i = 1; i <= 3; ++i) Solve(form, Numbered(i));
  // A failed solve is not kept.
  Solve(form, {QStringLiteral("1/0"), QStringLiteral("b")});
  EXPECT_EQ(errors.size(), 1);
  EXPECT_EQ(form.History().Entries(), Numbered({3, 2, 1}));

  // The fields hold what the user typed; Up goes back from the newest.
  form.e1->clear();
  QTest::keyClicks(form.e1, QStringLiteral("x*y"));
  const Equation typed = Shown(form);
  struct Step {
    QLineEdit* field;
    Qt::Key key;
    Equation shown;
  };
  const std::vector<Step> walk = {
      {form.e1, Qt::Key_Up, Numbered(3)},   {form.e2, Qt::Key_Up, Numbered(2)},
      {form.e1, Qt::Key_Up, Numbered(1)},   {form.e1, Qt::Key_Up, Numbered(1)},  // the oldest
      {form.e2, Qt::Key_Down, Numbered(2)}, {form.e1, Qt::Key_Down, Numbered(3)},
      {form.e1, Qt::Key_Down, typed},  // past the newest: what was typed
      {form.e1, Qt::Key_Down, typed},
  };
  for (std::size_t i = 0; i < walk.size(); ++i) {
    SCOPED_TRACE(i);
    QTest::keyClick(walk[i].field, walk[i].key);
    EXPECT_EQ(Shown(form), walk[i].shown);
  }
  // An edit during a walk makes the edited text the one that Down comes back to.
  QTest::keyClick(form.e1, Qt::Key_Up);
  QTest::keyClick(form.e1, Qt::Key_Up);
  QTest::keyClicks(form.e1, QStringLiteral("+z"));
  const Equation edited = Shown(form);
  EXPECT_EQ(edited.left, "a2+z");
  QTest::keyClick(form.e1, Qt::Key_Up);
  EXPECT_EQ(Shown(form), Numbered(3));
  QTest::keyClick(form.e1, Qt::Key_Down);
  EXPECT_EQ(Shown(form), edited);

  // Right after a solve the fields show the newest: Up skips it.
  Solve(form, Numbered(2));
  QTest::keyClick(form.e2, Qt::Key_Up);
  EXPECT_EQ(Shown(form), Numbered(3));
}

TEST_F(HistoryWindowTest, TheListFillsBothFieldsAndWritesAnAmpersandAsItself) {
  Tfrm_boolean_equ form;
  const std::unique_ptr<QMenu> empty(form.NewHistoryMenu(nullptr));
  EXPECT_FALSE(empty->actions().front()->isEnabled());  // "No equations solved yet"
  Solve(form, Numbered(1));
  Solve(form, {QStringLiteral("a&b"), QStringLiteral("a*b")});
  const std::unique_ptr<QMenu> menu(form.NewHistoryMenu(nullptr));
  QStringList texts;
  for (QAction* action : menu->actions()) texts << action->text();
  EXPECT_EQ(texts, (QStringList{"a&&b = a*b", "a1 = b", "",
                                "Keep the history after the program closes", "Clear the history"}));
  // Without a settings file the history lasts for the run and cannot be kept.
  EXPECT_FALSE(menu->actions()[3]->isEnabled());
  menu->actions()[1]->trigger();
  EXPECT_EQ(Shown(form), Numbered(1));
  menu->actions()[4]->trigger();
  EXPECT_TRUE(form.History().Entries().empty());
}

// Alt+Down in a field drops the list down under the field.
TEST_F(HistoryWindowTest, AltDownInAFieldDropsTheListDown) {
  Tfrm_boolean_equ form;
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  Solve(form, Numbered(1));
  Solve(form, Numbered(2));
  for (QLineEdit* field : {form.e1, form.e2}) {
    SCOPED_TRACE(field->objectName().toStdString());
    QStringList entries;
    QPoint top_left;
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      for (QAction* action : menu->actions()) entries << action->text();
      top_left = menu->geometry().topLeft();
      menu->close();
    });
    QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
    ASSERT_GE(entries.size(), 2);
    EXPECT_EQ(entries.mid(0, 2), (QStringList{"a2 = b", "a1 = b"}));
    EXPECT_EQ(top_left, field->mapToGlobal(QPoint(0, field->height())));
    EXPECT_EQ(Shown(form), Numbered(2));  // no walk
  }
}

// The program keeps no settings unless asked: the history outlives a restart only when kept,
// and turning the keeping off removes the file.
TEST_F(HistoryWindowTest, ARestartKeepsTheHistoryOnlyWhenTheUserAskedForIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("boolequ.ini"));
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept" : "not kept");
    {
      Tfrm_boolean_equ form;
      form.UseSettingsFile(file);
      EXPECT_FALSE(form.KeepsHistory());
      Solve(form, Numbered(1));
      if (keep) {
        const std::unique_ptr<QMenu> menu(form.NewHistoryMenu(nullptr));
        QAction* keeping = menu->actions()[2];
        ASSERT_EQ(keeping->text(), "Keep the history after the program closes");
        ASSERT_TRUE(keeping->isEnabled());
        keeping->trigger();
        EXPECT_TRUE(form.KeepsHistory());
      }
      Solve(form, Numbered(2));
    }
    EXPECT_EQ(QFile::exists(file), keep);
    Tfrm_boolean_equ restarted;
    restarted.UseSettingsFile(file);
    EXPECT_EQ(restarted.KeepsHistory(), keep);
    EXPECT_EQ(restarted.History().Entries(), keep ? Numbered({2, 1}) : std::vector<Equation>{});
    if (keep) {
      restarted.SetKeepHistory(false);
      EXPECT_FALSE(QFile::exists(file));
      Tfrm_boolean_equ again;
      again.UseSettingsFile(file);
      EXPECT_TRUE(again.History().Entries().empty());
      EXPECT_FALSE(QFile::exists(file));
    }
  }
}

// A settings file written by hand (or by another version) gives at most kMaxHistory
// equations, each once.
TEST(EquationHistory, ReadsAtMostAHundredDistinctEquationsFromTheSettings) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QSettings settings(dir.filePath(QStringLiteral("boolequ.ini")), QSettings::IniFormat);
  settings.setValue(QStringLiteral("history/keep"), true);
  settings.beginWriteArray(QStringLiteral("history/equations"));
  for (int i = 0; i < kMaxHistory + 20; ++i) {
    settings.setArrayIndex(i);
    const Equation equation = Numbered(i < 2 ? 0 : i);  // the first two are the same
    settings.setValue(QStringLiteral("left"), equation.left);
    settings.setValue(QStringLiteral("right"), equation.right);
  }
  settings.endArray();
  EquationHistory history;
  history.Load(settings);
  ASSERT_EQ(history.Entries().size(), static_cast<std::size_t>(kMaxHistory - 1));
  EXPECT_EQ(history.Entries()[0], Numbered(0));
  EXPECT_EQ(history.Entries()[1], Numbered(2));
}

}  // namespace
}  // namespace boolequ
