// What assistive technology reads of the row views, through QAccessible as a screen reader
// would.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <limits>

#include "frm_bool_equ/background_work.h"
#include "frm_bool_equ/frm_boolean_equ.h"
#include "frm_bool_equ/row_view.h"
#include "frm_bool_equ/solve_models.h"
#include "tests/frm_bool_equ/fake_result.h"

namespace boolequ {
namespace {

QString CellName(QAccessibleTableInterface* table, int row, int column) {
  QAccessibleInterface* cell = table->cellAt(row, column);
  return cell != nullptr ? cell->text(QAccessible::Name) : QStringLiteral("(none)");
}

TEST(RowViewAccessibleTest, TablesAndTheAnswerListExposeTheirRowsAndCells) {
  Tfrm_boolean_equ form;
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.Button1Click();  // a+b*c = b+a*c

  QAccessibleInterface* left = QAccessible::queryAccessibleInterface(form.LV);
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->role(), QAccessible::Table);
  QAccessibleTableInterface* table = left->tableInterface();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rowCount(), 8);
  EXPECT_EQ(table->columnCount(), 4);
  EXPECT_EQ(table->columnDescription(0), "A");
  EXPECT_EQ(table->columnDescription(3), "Result");
  // Row 011: a+b*c is 1 there; row 010: 0.
  EXPECT_EQ(CellName(table, 3, 1), "1");
  EXPECT_EQ(CellName(table, 3, 3), "1");
  EXPECT_EQ(CellName(table, 2, 3), "0");
  EXPECT_EQ(table->cellAt(8, 0), nullptr);
  EXPECT_EQ(table->cellAt(0, 4), nullptr);

  QAccessibleInterface* cell = table->cellAt(5, 2);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->role(), QAccessible::Cell);
  EXPECT_EQ(cell->parent(), left);
  QAccessibleTableCellInterface* place = cell->tableCellInterface();
  ASSERT_NE(place, nullptr);
  EXPECT_EQ(place->rowIndex(), 5);
  EXPECT_EQ(place->columnIndex(), 2);
  EXPECT_EQ(table->cellAt(5, 2), cell);  // the same interface again
  EXPECT_FALSE(cell->rect().isEmpty());

  // Children: the cells of the rows in sight (all eight fit), row by row.
  ASSERT_EQ(left->childCount(), 32);
  EXPECT_EQ(left->child(5)->text(QAccessible::Name), CellName(table, 1, 1));
  EXPECT_EQ(left->indexOfChild(left->child(5)), 5);
  EXPECT_EQ(left->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);

  // Selection, both ways.
  form.LV->SelectRows(2, 3);
  EXPECT_EQ(table->selectedRows(), QList<int>({2, 3}));
  EXPECT_EQ(table->selectedRowCount(), 2);
  EXPECT_TRUE(table->cellAt(3, 0)->state().selected);
  EXPECT_FALSE(cell->state().selected);
  EXPECT_TRUE(table->selectRow(5));
  EXPECT_TRUE(form.LV->Selection().Contains(5));
  EXPECT_TRUE(cell->state().selected);
  EXPECT_TRUE(table->unselectRow(2));
  EXPECT_FALSE(form.LV->Selection().Contains(2));

  QAccessibleInterface* answer = QAccessible::queryAccessibleInterface(form.RET);
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->role(), QAccessible::List);
  QAccessibleTableInterface* lines = answer->tableInterface();
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(lines->rowCount(), 7);
  EXPECT_EQ(lines->columnCount(), 1);
  EXPECT_EQ(CellName(lines, 0, 0), "Answer");
  EXPECT_EQ(CellName(lines, 1, 0), "A=0  B=0  C=0  ");
  EXPECT_EQ(lines->cellAt(1, 0)->role(), QAccessible::ListItem);

  // A new solve replaces the rows; the interfaces follow.
  form.e2->setText("not(a)");
  form.Button1Click();
  EXPECT_EQ(lines->rowCount(), 2);
  EXPECT_EQ(CellName(lines, 1, 0), "A=0  B=1  C=1  ");
  EXPECT_EQ(CellName(table, 3, 3), "1");
}

// More rows than an int counts: the interface's INT_MAX rows slide with the rows in sight,
// and the descriptions carry the true numbers.
TEST(RowViewAccessibleTest, ATableOfSixtyFourVariablesExposesTheRowsInSight) {
  TruthTableModel model(Side::kLeft);
  model.SetResult(std::make_shared<ParityResult>(64));
  RowView view(RowView::Mode::kTable);
  view.resize(401, 201);
  view.SetModel(&model);
  view.show();
  QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&view);
  ASSERT_NE(access, nullptr);
  QAccessibleTableInterface* table = access->tableInterface();
  ASSERT_NE(table, nullptr);
  constexpr int kMax = std::numeric_limits<int>::max();
  EXPECT_EQ(table->rowCount(), kMax);
  EXPECT_EQ(table->columnCount(), 65);
  EXPECT_EQ(CellName(table, 3, 64), "0");  // row 3 = ...011, even: the left side is 0
  const QString all_rows = CountText(BigCount{1} << 64);
  EXPECT_TRUE(access->text(QAccessible::Description).endsWith(all_rows + " rows."))
      << access->text(QAccessible::Description).toStdString();

  QApplication::setActiveWindow(&view);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  view.setFocus();
  QTest::keyClick(&view, Qt::Key_End);
  const int in_sight = view.VisibleRows();
  // The count stays; the last row is the last accessible row, not the last of those in sight.
  EXPECT_EQ(table->rowCount(), kMax);
  QAccessibleInterface* last = table->cellAt(kMax - 1, 64);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->tableCellInterface()->rowIndex(), kMax - 1);
  EXPECT_TRUE(table->cellAt(kMax - 1, 0)->state().focused);
  EXPECT_EQ(last->text(QAccessible::Description), "Row " + all_rows + " of " + all_rows);
  EXPECT_EQ(table->rowDescription(kMax - 2),
            "Row " + CountText((BigCount{1} << 64) - 1) + " of " + all_rows);
  EXPECT_TRUE(access->text(QAccessible::Description)
                  .endsWith(all_rows + " rows. The current row is row " + all_rows + "."));
  // The last row: 64 ones, even parity; the one before it ends in 0, odd.
  EXPECT_EQ(CellName(table, kMax - 1, 0), "1");
  EXPECT_EQ(CellName(table, kMax - 1, 64), "0");
  EXPECT_EQ(CellName(table, kMax - 2, 63), "0");
  EXPECT_EQ(CellName(table, kMax - 2, 64), "1");
  EXPECT_EQ(access->childCount(), in_sight * 65);
  EXPECT_EQ(access->child(in_sight * 65 - 1)->text(QAccessible::Name), "0");
  EXPECT_EQ(access->indexOfChild(last), in_sight * 65 - 1);

  // Halfway down: the rows in sight stand halfway down the accessible rows, the numbers true.
  view.ScrollToRow(std::uint64_t{1} << 63);
  QAccessibleInterface* top = access->child(0);
  ASSERT_NE(top, nullptr);
  const int top_index = top->tableCellInterface()->rowIndex();
  EXPECT_NEAR(top_index, kMax / 2, in_sight);
  EXPECT_EQ(top->text(QAccessible::Description),
            "Row " + CountText(BigCount{view.FirstVisibleRow()} + 1) + " of " + all_rows);
}

}  // namespace
}  // namespace boolequ
