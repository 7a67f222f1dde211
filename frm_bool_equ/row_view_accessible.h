// What assistive technology sees of a RowView: a table (or a list) whose cells are read on
// demand from the view. The table interface reaches every row up to INT_MAX; a view of more
// rows than that exposes INT_MAX rows that slide with the rows in sight, its first row as row
// 0 and its last as the last, and tells the true count and row numbers in its descriptions.
// The children in the object tree
// are the cells of the rows in sight, row by row, so a walk of the tree never meets a billion
// cells.
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace boolequ {

// The factory that QAccessible asks for the interface of a RowView; installed once by the
// first RowView.
QAccessibleInterface* RowViewAccessibleFactory(const QString& class_name, QObject* object);

}  // namespace boolequ
