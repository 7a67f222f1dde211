// The Karnaugh map for assistive technology: a table of its cells, each named by its
// assignment and what it shows.
#include "frm_bool_equ/karnaugh_map_widget.h"

#include <QAccessible>

#include "frm_bool_equ/accessible_table.h"

namespace boolequ {
namespace {

// One cell of the map for assistive technology: "A=0 B=1 C=1: 1".
class KarnaughCellAccessible : public AccessibleCell {
 public:
  // The row and column passed to AccessibleCell are the place in the whole table, while the cell_
  // values say where the cell lies inside its own map. With 5 variables, table column 5 is column
  // 1 of the second map.
  KarnaughCellAccessible(KarnaughMapWidget* map, int row, int column, std::size_t cell_map,
                         std::size_t cell_row, std::size_t cell_column)
      : AccessibleCell(map, row, column),
        cell_map_(cell_map),
        cell_row_(cell_row),
        cell_column_(cell_column) {}

  // Without a map the cell is invalid; text, rect and state each test for that before they use it.
  bool isValid() const override { return Map() != nullptr; }
  QString text(QAccessible::Text kind) const override {
    // Only the name carries text; a request for a description, value or help gets an empty string.
    if (Map() == nullptr || kind != QAccessible::Name) return {};
    return Map()->CellName(cell_map_, cell_row_, cell_column_);
  }
  QRect rect() const override {
    if (Map() == nullptr) return {};
    // CellRect is in the widget's coordinates, whereas an accessible rectangle is in those of the
    // screen.
    return OnScreen(Map(), Map()->CellRect(cell_map_, cell_row_, cell_column_));
  }
  QAccessible::Role role() const override { return QAccessible::Cell; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.readOnly = true;
    if (Map() == nullptr) state.invalid = true;
    return state;
  }
  bool isSelected() const override { return false; }

 private:
  KarnaughMapWidget* Map() const { return static_cast<KarnaughMapWidget*>(Owner()); }

  std::size_t cell_map_;
  std::size_t cell_row_;
  std::size_t cell_column_;
};

// The map as a table of its cells, the maps side by side as drawn: 5 variables give 4 rows of
// 8 cells, 6 variables 8 rows of 8.
class KarnaughMapAccessible : public AccessibleTable {
 public:
  explicit KarnaughMapAccessible(KarnaughMapWidget* map)
      : AccessibleTable(map, QAccessible::Table) {}

  int childCount() const override { return rowCount() * columnCount(); }
  // Children are numbered row by row: with 8 columns, child 13 is row 1, column 5, and
  // indexOfChild turns that back into 1 * 8 + 5 = 13. The test for zero columns comes before the
  // division.
  QAccessibleInterface* child(int index) const override {
    const int columns = columnCount();
    if (index < 0 || columns == 0 || index >= childCount()) return nullptr;
    return cellAt(index / columns, index % columns);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr) return -1;
    auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
    // A cell of another table has a row and column too, so the parent decides whether the child
    // belongs here.
    if (cell == nullptr || child->parent() != this) return -1;
    return cell->rowIndex() * columnCount() + cell->columnIndex();
  }

  QAccessibleInterface* cellAt(int row, int column) const override {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
    return Cell(row, column, [&] { return MakeCell(row, column); });
  }
  // A second row of maps exists only with two map variables; in columnCount one map variable is
  // enough for a second column of maps.
  int rowCount() const override {
    const KarnaughLayout& layout = Map()->Layout();
    return static_cast<int>(layout.rows * (layout.map_variables.size() == 2 ? 2 : 1));
  }
  int columnCount() const override {
    const KarnaughLayout& layout = Map()->Layout();
    return static_cast<int>(layout.columns * (layout.map_variables.empty() ? 1 : 2));
  }
  QString columnDescription(int) const override { return {}; }
  QString rowDescription(int) const override { return {}; }
  // The map has no selection, so these methods report none and refuse to change it.
  int selectedCellCount() const override { return 0; }
  QList<QAccessibleInterface*> selectedCells() const override { return {}; }
  int selectedRowCount() const override { return 0; }
  QList<int> selectedRows() const override { return {}; }
  bool isRowSelected(int) const override { return false; }
  bool selectRow(int) override { return false; }
  bool unselectRow(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

 private:
  KarnaughMapWidget* Map() const { return static_cast<KarnaughMapWidget*>(widget()); }

  // The cell at a place of the table: in which map it lies, and where in that map.
  KarnaughCellAccessible* MakeCell(int row, int column) const {
    const KarnaughLayout& layout = Map()->Layout();
    // The quotient finds the map in the grid and the remainder, below, the cell in that map: with
    // 4 rows a map, table row 6 is grid row 1 and row 2 there.
    const auto grid_row = static_cast<std::size_t>(row) / layout.rows;
    const auto grid_column = static_cast<std::size_t>(column) / layout.columns;
    std::size_t map = 0;
    // Looks for the map drawn at that grid place; the bound keeps the index from running past the
    // last map.
    while (map + 1 < layout.map_count &&
           (layout.MapGridRow(map) != grid_row || layout.MapGridColumn(map) != grid_column)) {
      ++map;
    }
    return new KarnaughCellAccessible(Map(), row, column, map,
                                      static_cast<std::size_t>(row) % layout.rows,
                                      static_cast<std::size_t>(column) % layout.columns);
  }
};

}  // namespace

// Qt passes the object's class name and then those of its base classes; a null answer leaves the
// object to other factories.
QAccessibleInterface* KarnaughMapAccessibleFactory(const QString& class_name, QObject* object) {
  // Taken from the meta object, the name includes the namespace, just as Qt passes it.
  if (class_name != QLatin1String(KarnaughMapWidget::staticMetaObject.className())) {
    return nullptr;
  }
  auto* map = qobject_cast<KarnaughMapWidget*>(object);
  return map != nullptr ? new KarnaughMapAccessible(map) : nullptr;
}

}  // namespace boolequ
