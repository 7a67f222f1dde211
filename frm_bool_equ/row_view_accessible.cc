// What assistive technology sees of a RowView: a table (or a list) whose cells are read on
// demand from the view. The table interface reaches every row up to INT_MAX; a view of more
// rows than that exposes INT_MAX rows that slide with the rows in sight, its first row as row
// 0 and its last as the last, and tells the true count and row numbers in its descriptions.
// The children in the object tree are the cells of the rows in sight, row by row, so a walk
// of the tree never meets a billion cells.
#include "frm_bool_equ/row_view.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "frm_bool_equ/accessible_table.h"
#include "frm_bool_equ/background_work.h"
#include "frm_bool_equ/row_view.h"

namespace boolequ {
namespace {

constexpr std::uint64_t kMaxAccessibleRows = std::numeric_limits<int>::max();

// "Row 5 of 18,446,744,073,709,551,616", the true place of a row (counted from 1).
QString RowOfRowsText(BigCount number, BigCount rows) {
  return QStringLiteral("Row %1 of %2").arg(CountText(number), CountText(rows));
}

// One cell of a row, by its row number in the view.
class RowViewCellAccessible : public AccessibleCell {
 public:
  RowViewCellAccessible(RowView* view, std::uint64_t row, int accessible_row, int column)
      : AccessibleCell(view, accessible_row, column), row_(row) {}

  bool isValid() const override {
    const RowView* view = View();
    return view != nullptr && row_ < view->RowCount() && columnIndex() < view->ColumnCount();
  }

  QString text(QAccessible::Text kind) const override {
    if (!isValid()) return {};
    if (kind == QAccessible::Description) {
      // The interface's row index cannot carry a row number beyond INT_MAX; the description
      // names the true one.
      if (View()->RowCount() <= kMaxAccessibleRows) return {};
      return RowOfRowsText(BigCount{row_} + 1, View()->RowCount());
    }
    if (kind != QAccessible::Name && kind != QAccessible::Value) return {};
    return View()->CellText(row_, columnIndex());
  }

  QRect rect() const override {
    if (!isValid()) return {};
    const QRect cell = View()->CellRect(row_, columnIndex());
    if (cell.isEmpty()) return {};
    return OnScreen(View()->viewport(), cell);
  }

  QAccessible::Role role() const override {
    return View() != nullptr && View()->ViewMode() == RowView::Mode::kList ? QAccessible::ListItem
                                                                           : QAccessible::Cell;
  }

  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    state.selectable = true;
    state.multiSelectable = true;
    state.extSelectable = true;
    state.focusable = true;
    state.readOnly = true;
    state.selected = isSelected();
    state.focused = View()->hasFocus() && View()->CurrentRow() == row_;
    if (View()->CellRect(row_, columnIndex()).isEmpty()) {
      state.invisible = true;
      state.offscreen = true;
    }
    return state;
  }

  bool isSelected() const override { return View() && View()->Selection().Contains(row_); }

 private:
  RowView* View() const { return static_cast<RowView*>(Owner()); }

  std::uint64_t row_;
};

// The view as a table (or a list) of its rows. Accessible row r is the view's row
// Shift() + r. A view of at most INT_MAX rows is exposed whole (Shift() is 0); a larger one
// as INT_MAX rows that slide with the rows in sight: the first row in sight stands at the
// same fraction of the accessible rows as of the view's rows, so the first row is accessible
// row 0 and the last row the last accessible row, and the description tells the true count
// and the current row's true number.
class RowViewAccessible : public AccessibleTable {
 public:
  explicit RowViewAccessible(RowView* view)
      : AccessibleTable(view, view->ViewMode() == RowView::Mode::kList ? QAccessible::List
                                                                       : QAccessible::Table) {
    reset_ = QObject::connect(view, &RowView::RowsReset, view, [this] { OnRowsReset(); });
    scrolled_ = QObject::connect(view, &RowView::RowsScrolled, view, [this] { OnRowsScrolled(); });
  }
  ~RowViewAccessible() override {
    QObject::disconnect(reset_);
    QObject::disconnect(scrolled_);
  }

  // The children: the cells of the rows in sight, row by row.
  int childCount() const override {
    const auto [first, count] = RowsInSight();
    return count * columnCount();
  }
  QAccessibleInterface* child(int index) const override {
    const int columns = columnCount();
    const auto [first, count] = RowsInSight();
    if (index < 0 || columns == 0 || index >= count * columns) return nullptr;
    return cellAt(first + index / columns, index % columns);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr || child->parent() != this) return -1;
    auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
    if (cell == nullptr) return -1;
    const auto [first, count] = RowsInSight();
    const int row = cell->rowIndex() - first;
    if (row < 0 || row >= count) return -1;
    return row * columnCount() + cell->columnIndex();
  }
  QAccessibleInterface* cellAt(int row, int column) const override {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
    if (!HasCells()) cells_shift_ = Shift();
    return Cell(row, column, [&] {
      return new RowViewCellAccessible(View(), Shift() + static_cast<std::uint64_t>(row), row,
                                       column);
    });
  }

  int rowCount() const override {
    return static_cast<int>(std::min<BigCount>(View()->RowCount(), kMaxAccessibleRows));
  }
  int columnCount() const override { return View()->ColumnCount(); }

  QString columnDescription(int column) const override {
    if (column < 0 || column >= columnCount()) return {};
    return View()->ColumnCaption(column);
  }
  QString rowDescription(int row) const override {
    if (row < 0 || row >= rowCount() || View()->RowCount() <= kMaxAccessibleRows) return {};
    return RowOfRowsText(BigCount{Shift()} + static_cast<BigCount>(row) + 1, View()->RowCount());
  }

  // The description adds the note on rows of another equation and a brief note in sight, and
  // beyond INT_MAX rows the true number of rows and of the current row.
  QString text(QAccessible::Text kind) const override {
    QString text = QAccessibleWidget::text(kind);
    if (kind != QAccessible::Description) return text;
    if (!View()->StaleNote().isEmpty()) {
      if (!text.isEmpty()) text += QLatin1Char(' ');
      text += View()->StaleNote();
    }
    if (!View()->BriefNote().isEmpty()) {
      if (!text.isEmpty()) text += QLatin1Char(' ');
      text += View()->BriefNote();
    }
    const BigCount rows = View()->RowCount();
    if (rows <= kMaxAccessibleRows) return text;
    if (!text.isEmpty()) text += QLatin1Char(' ');
    text += QStringLiteral("%1 rows.").arg(CountText(rows));
    if (const std::optional<std::uint64_t> current = View()->CurrentRow()) {
      text += QStringLiteral(" The current row is row %1.").arg(CountText(BigCount{*current} + 1));
    }
    return text;
  }

  // Selections may hold 2^64 rows; only the selected rows in sight are listed.
  int selectedRowCount() const override {
    return static_cast<int>(std::min<BigCount>(View()->Selection().Count(), kMaxAccessibleRows));
  }
  QList<int> selectedRows() const override {
    QList<int> rows;
    const auto [first, count] = RowsInSight();
    for (int row = first; row < first + count; ++row) {
      if (isRowSelected(row)) rows.push_back(row);
    }
    return rows;
  }
  int selectedCellCount() const override {
    return static_cast<int>(std::min<BigCount>(
        View()->Selection().Count() * static_cast<BigCount>(columnCount()), kMaxAccessibleRows));
  }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> cells;
    for (int row : selectedRows()) {
      for (int column = 0; column < columnCount(); ++column) cells.push_back(cellAt(row, column));
    }
    return cells;
  }
  bool isRowSelected(int row) const override {
    return row >= 0 && row < rowCount() &&
           View()->Selection().Contains(Shift() + static_cast<std::uint64_t>(row));
  }
  bool selectRow(int row) override {
    if (row < 0 || row >= rowCount()) return false;
    View()->SetRowSelected(Shift() + static_cast<std::uint64_t>(row), true);
    return true;
  }
  bool unselectRow(int row) override {
    if (row < 0 || row >= rowCount()) return false;
    View()->SetRowSelected(Shift() + static_cast<std::uint64_t>(row), false);
    return true;
  }
  void modelChange(QAccessibleTableModelChangeEvent*) override { ForgetCells(); }

 private:
  RowView* View() const { return static_cast<RowView*>(widget()); }

  // The view's row of accessible row 0. For a view of more rows than an int counts, the
  // first row in sight, `top`, is accessible row top * (INT_MAX - v) / (rows - v), v being
  // the rows that fit: 0 at the top, INT_MAX - v at the bottom, so every accessible row of
  // the rows in sight stays below INT_MAX and below the view's rows.
  std::uint64_t Shift() const {
    const BigCount rows = View()->RowCount();
    if (rows <= kMaxAccessibleRows) return 0;
    const BigCount top = View()->FirstVisibleRow();
    const auto fit = static_cast<BigCount>(View()->VisibleRows());
    const BigCount accessible_top = top * (kMaxAccessibleRows - fit) / (rows - fit);
    return static_cast<std::uint64_t>(top - accessible_top);
  }

  // The accessible row of the first row in sight and the number of rows in sight.
  std::pair<int, int> RowsInSight() const {
    const int rows = rowCount();
    const auto first =
        static_cast<int>(std::min<std::uint64_t>(View()->FirstVisibleRow() - Shift(), rows));
    const int in_sight = std::min(View()->VisibleRows() + 1, rows - first);
    return {first, std::max(0, in_sight)};
  }

  void OnRowsReset() {
    ForgetCells();
    if (!QAccessible::isActive()) return;
    QAccessibleTableModelChangeEvent event(View(), QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&event);
  }

  // Tells a screen reader which cell has the focus after the current row moved.
  void OnRowsScrolled() {
    if (Shift() != cells_shift_) ForgetCells();
    const std::optional<std::uint64_t> current = View()->CurrentRow();
    if (!QAccessible::isActive() || !View()->hasFocus() || !current || *current < Shift() ||
        *current - Shift() >= static_cast<std::uint64_t>(rowCount())) {
      return;
    }
    QAccessibleInterface* cell = cellAt(static_cast<int>(*current - Shift()), 0);
    if (cell == nullptr) return;
    QAccessibleEvent event(cell, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
  }

  QMetaObject::Connection reset_;
  QMetaObject::Connection scrolled_;
  mutable std::uint64_t cells_shift_ = 0;  // Shift() when the cells were made
};

}  // namespace

QAccessibleInterface* RowViewAccessibleFactory(const QString& class_name, QObject* object) {
  if (class_name != QLatin1String(RowView::staticMetaObject.className())) return nullptr;
  auto* view = qobject_cast<RowView*>(object);
  return view != nullptr ? new RowViewAccessible(view) : nullptr;
}

}  // namespace boolequ
