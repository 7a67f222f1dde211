// A read-only view of the rows of a table or list model that paints only the rows in sight:
// its cost does not grow with the number of rows, so a table of a billion rows scrolls at
// once. Columns come from an optional header above the rows (table mode); without one the
// view shows column 0 as a list. Selections are kept as row ranges.
#pragma once

#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QPointer>
#include <cstdint>
#include <vector>

#include "frm_bool_equ/row_selection.h"

class QHeaderView;

class QAction;

namespace boolequ {

class RowView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  enum class Mode { kTable, kList };

  explicit RowView(Mode mode, QWidget* parent = nullptr);

  // Shows the model's rows; the view does not take ownership. Column widths come from the
  // horizontal header's size hint when the model gives one.
  void SetModel(QAbstractItemModel* model);
  // The header of a table, nullptr for a list.
  QHeaderView* Header() const { return header_; }

  // The height of every row in pixels.
  void SetRowHeight(int height);
  int RowHeight() const { return row_height_; }

  const RowSelection& Selection() const { return selection_; }
  void SelectAll();
  void ClearSelection();
  // Selects the rows first..last and makes `last` the current row.
  void SelectRows(std::uint64_t first, std::uint64_t last);
  // The row with the keyboard focus, -1 when none.
  std::int64_t CurrentRow() const { return current_; }
  // The first row in sight.
  std::int64_t FirstVisibleRow() const;
  // Scrolls so that the row is in sight.
  void ScrollToRow(std::int64_t row);
  std::int64_t RowCount() const;
  // Adds an action to the end of the context menu, after a separator.
  void AddContextAction(QAction* action) { context_actions_.push_back(action); }

 signals:
  // Ctrl+C or the context menu's "Copy".
  void CopyRequested();
  // The context menu's "Save as CSV...".
  void SaveCsvRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void OnModelReset();
  void UpdateScrollBars();
  void UpdateHeaderGeometry();
  int VisibleRows() const;  // rows that fit entirely
  std::int64_t RowAt(int y) const;
  void MoveCurrent(std::int64_t row, Qt::KeyboardModifiers modifiers);
  int ContentWidth() const;

  std::vector<QAction*> context_actions_;

  Mode mode_;
  QPointer<QAbstractItemModel> model_;
  QHeaderView* header_ = nullptr;
  int row_height_;
  RowSelection selection_;
  std::int64_t current_ = -1;
  std::int64_t anchor_ = -1;
  mutable int list_width_ = 0;  // widest list text seen since the last reset
};

}  // namespace boolequ
