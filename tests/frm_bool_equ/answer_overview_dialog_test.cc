// The "Answer overview" dialog: opened from the window for the default equation, its texts
// and Karnaugh map; a formula too long to show is cut and can be saved whole; the map saves
// as PNG.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>

#include "frm_bool_equ/answer_overview_dialog.h"
#include "frm_bool_equ/frm_boolean_equ.h"
#include "frm_bool_equ/row_view.h"
#include "m_tree/tree_store.h"
#include "solve/truth_table_solver.h"

namespace boolequ {
namespace {

QAction* OverviewAction(Tfrm_boolean_equ& form) {
  for (QAction* action : form.actions()) {
    if (action->text() == "Answer overview...") return action;
  }
  return nullptr;
}

std::shared_ptr<const AnswerOverview> Overview(const std::string& left, const std::string& right) {
  TreeStore store;
  return AnswerOverview::Compute(*SolveEquation(left, right, store));
}

TEST(AnswerOverviewDialog, OpensFromTheWindowWithTheDefaultEquationsTexts) {
  Tfrm_boolean_equ form;
  QAction* action = OverviewAction(form);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
  EXPECT_FALSE(action->isEnabled());  // nothing solved yet
  form.Button1Click();
  EXPECT_TRUE(action->isEnabled());
  EXPECT_EQ(form.RET->toolTip(), "The sides agree for 6 of 8 assignments");
  action->trigger();
  auto* dialog = form.findChild<AnswerOverviewDialog*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->windowTitle(), "Answer overview");
  EXPECT_EQ(dialog->Verdict(), "The sides agree for 6 of 8 assignments");
  EXPECT_EQ(dialog->Formula(AnswerFormula::kAgree), "not(A)*not(B)+A*B+C");
  EXPECT_EQ(dialog->Formula(AnswerFormula::kAgreeProductOfSums), "(A+not(B)+C)*(not(A)+B+C)");
  EXPECT_EQ(dialog->Formula(AnswerFormula::kDiffer), "not(A)*B*not(C)+A*not(B)*not(C)");
  EXPECT_EQ(dialog->Form(), "Form: minimal");
  ASSERT_NE(dialog->Map(), nullptr);
  EXPECT_EQ(dialog->Map()->Products().size(), 3u);
  // Rows 010 and 100 differ; the map marks the other six.
  std::string marks;
  for (std::uint64_t row = 0; row < 8; ++row) marks += dialog->Map()->Agrees(row) ? '1' : '0';
  EXPECT_EQ(marks, "11010111");
  // The window's own texts stay as they were.
  EXPECT_EQ(form.Button1->text(), "Solve");
  dialog->close();
}

TEST(AnswerOverviewDialog, LongFormulaIsCutAndSavedWhole) {
  std::string parity = "a1";
  for (int i = 2; i <= 18; ++i) parity.append("/a").append(std::to_string(i));
  const auto overview = Overview(parity, "1");
  AnswerOverviewDialog dialog(overview);
  const BigCount length = overview->Length(AnswerFormula::kAgree, FormulaSyntax::kProgram);
  ASSERT_GT(length, kMaxShownFormula);
  EXPECT_EQ(static_cast<std::size_t>(dialog.Formula(AnswerFormula::kAgree).size()),
            kMaxShownFormula);
  EXPECT_EQ(dialog.Form(), "Form: irredundant (not proven minimal)");
  EXPECT_EQ(dialog.Map(), nullptr);
  QTemporaryDir dir;
  const QString path = dir.filePath("agree.txt");
  dialog.ask_file = [&path](const QString&, const QString&) { return path; };
  dialog.SaveFormula(AnswerFormula::kAgree);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray saved = file.readAll();
  EXPECT_EQ(static_cast<BigCount>(saved.size()), length);
  EXPECT_TRUE(saved.startsWith(dialog.Formula(AnswerFormula::kAgree).left(1000).toUtf8()));
}

TEST(AnswerOverviewDialog, MapOfSixVariablesSavesAsPng) {
  const auto overview = Overview("a*b+c*d/e", "f+not(a)");
  AnswerOverviewDialog dialog(overview);
  ASSERT_NE(dialog.Map(), nullptr);
  EXPECT_EQ(dialog.Map()->Layout().map_count, 4u);
  QTemporaryDir dir;
  const QString path = dir.filePath("map.png");
  dialog.ask_file = [&path](const QString&, const QString&) { return path; };
  dialog.adjustSize();
  dialog.SavePicture();
  QImage image;
  ASSERT_TRUE(image.load(path, "PNG"));
  EXPECT_EQ(image.size(), dialog.Map()->size());
  // Seven variables: no map.
  AnswerOverviewDialog seven(Overview("a+b+c+d+e+f+g", "1"));
  EXPECT_EQ(seven.Map(), nullptr);
}

}  // namespace
}  // namespace boolequ
