/*
 * Hands out the cells of a table to assistive technology. A cell is made when it is first asked
 * for, registered with Qt and kept under its id, and it finds its table again through the widget
 * that both serve. When that widget is gone, a cell has no window. ForgetCells deletes what was
 * registered.
 */
#include "frm_bool_equ/accessible_table.h"

#include <utility>

namespace boolequ {

QWindow* AccessibleCell::window() const {
  return owner_ ? owner_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* AccessibleCell::parent() const {
  return QAccessible::queryAccessibleInterface(owner_.data());
}

void* AccessibleCell::interface_cast(QAccessible::InterfaceType type) {
  return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this)
                                                 : nullptr;
}

QRect AccessibleCell::OnScreen(const QWidget* widget, const QRect& rect) {
  return QRect(widget->mapToGlobal(rect.topLeft()), rect.size());
}

void* AccessibleTable::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface* AccessibleTable::childAt(int x, int y) const {
  for (int index = 0; index < childCount(); ++index) {
    QAccessibleInterface* cell = child(index);
    if (cell != nullptr && cell->rect().contains(x, y)) return cell;
  }
  return nullptr;
}

QAccessibleInterface* AccessibleTable::Cell(int row, int column,
                                            const std::function<AccessibleCell*()>& make) const {
  const auto key = std::make_pair(row, column);
  if (auto it = cells_.constFind(key); it != cells_.constEnd()) {
    return QAccessible::accessibleInterface(*it);
  }
  AccessibleCell* cell = make();
  // Only the id is kept, because a registered interface belongs to Qt's registry, which also has
  // to delete it. A second request for the same place takes the branch above.
  cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
  return cell;
}

void AccessibleTable::ForgetCells() {
  for (QAccessible::Id id : std::as_const(cells_)) QAccessible::deleteAccessibleInterface(id);
  cells_.clear();
}

}  // namespace boolequ
