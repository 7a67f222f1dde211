// The parts that the window's accessible tables share. A cell is a read-only interface of
// its own (no object, no children, one row by one column, no header cells) made on demand by
// its table, which keeps each cell it made until the table's rows change.
#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace boolequ {

class AccessibleCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  // `row` and `column` are the cell's place in the table interface of `owner`.
  AccessibleCell(QWidget* owner, int row, int column) : owner_(owner), row_(row), column_(column) {}

  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  void setText(QAccessible::Text, const QString&) override {}
  void* interface_cast(QAccessible::InterfaceType type) override;

  QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return column_; }
  int rowIndex() const override { return row_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

 protected:
  QWidget* Owner() const { return owner_.data(); }
  // A rectangle of the owner's `widget` (the owner or its viewport) on the screen.
  static QRect OnScreen(const QWidget* widget, const QRect& rect);

 private:
  QPointer<QWidget> owner_;
  int row_;
  int column_;
};

class AccessibleTable : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  AccessibleTable(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}
  ~AccessibleTable() override { ForgetCells(); }

  void* interface_cast(QAccessible::InterfaceType type) override;
  // The child whose rectangle holds the point.
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }

  // Columns are never selected on their own.
  int selectedColumnCount() const override { return 0; }
  QList<int> selectedColumns() const override { return {}; }
  bool isColumnSelected(int) const override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectColumn(int) override { return false; }

 protected:
  // The cell at (row, column), made by `make` the first time it is asked for.
  QAccessibleInterface* Cell(int row, int column,
                             const std::function<AccessibleCell*()>& make) const;
  bool HasCells() const { return !cells_.isEmpty(); }
  void ForgetCells();

 private:
  mutable QHash<std::pair<int, int>, QAccessible::Id> cells_;
};

}  // namespace boolequ
