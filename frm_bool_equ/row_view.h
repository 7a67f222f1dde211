// A read-only view of the rows of a table or list model that paints only the rows in sight:
// its cost does not grow with the number of rows, so a table of 2^64 rows scrolls at once.
// Columns come from an optional header above the rows (table mode); without one the view
// shows column 0 as a list. Selections are kept as row ranges.
//
// A Qt model counts its rows in an int. A model that also implements RowSource gives the
// view its rows in 64 bits; the view then reads every row through RowSource and uses the
// Qt model only for the header. Row numbers run up to 2^64 - 1, so a view shows at most
// 2^64 rows. The vertical scroll bar's range is an int: beyond that the bar's positions are
// mapped onto the rows, its two ends exactly onto the first and the last top row, while the
// keys, the wheel and the bar's arrows move by exact rows.
#pragma once

#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QPointer>
#include <cstdint>
#include <optional>
#include <vector>

#include "solve/big_count.h"
#include "texts/row_selection.h"

class QAccessibleInterface;
class QHeaderView;
class QPainter;
class QTimer;

class QAction;

namespace boolequ {

// How long a brief note stays in sight.
inline constexpr int kBriefNoteMilliseconds = 3000;

// The rows of a model counted in 64 bits, read on demand.
class RowSource {
 public:
  // The number of rows (up to 2^64 + 1).
  virtual BigCount RowCount64() const = 0;
  // The text of one cell; column 0 of a list.
  virtual QString CellText(std::uint64_t row, int column) const = 0;

 protected:
  ~RowSource() = default;
};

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
  Mode ViewMode() const { return mode_; }

  // The height of every row in pixels.
  void SetRowHeight(int height);
  int RowHeight() const { return row_height_; }

  const RowSelection& Selection() const { return selection_; }
  void SelectAll();
  void ClearSelection();
  // Selects the rows first..last and makes `last` the current row.
  void SelectRows(std::uint64_t first, std::uint64_t last);
  // The row with the keyboard focus: none until a click, a key or the keyboard's focus
  // (which makes it the first row in sight) gives it one. Drawn framed, solid while the view
  // has the focus; the view itself then shows a focus frame.
  std::optional<std::uint64_t> CurrentRow() const { return current_; }
  // The first row in sight.
  std::uint64_t FirstVisibleRow() const { return top_row_; }
  // The rows that fit entirely into the viewport (at least 1).
  int VisibleRows() const;
  // Scrolls so that the row is in sight.
  void ScrollToRow(std::uint64_t row);
  // The rows shown: the model's, at most 2^64.
  BigCount RowCount() const;
  // The columns shown: the model's in a table, 1 in a list.
  int ColumnCount() const;
  // The text of one cell of a row below RowCount().
  QString CellText(std::uint64_t row, int column) const;
  // The caption of a table's column; empty in a list.
  QString ColumnCaption(int column) const;
  // Where a cell stands in the viewport; empty when it is not in sight.
  QRect CellRect(std::uint64_t row, int column) const;
  // Adds the row to the selection or removes it.
  void SetRowSelected(std::uint64_t row, bool selected);
  // Adds an action to the end of the context menu, after a separator.
  void AddContextAction(QAction* action) { context_actions_.push_back(action); }
  // Marks the rows as another equation's than the window's fields show: with a note they are
  // drawn dimmed under a thin banner with the note, inside the viewport; an empty note shows
  // them as usual.
  void SetStaleNote(const QString& note);
  const QString& StaleNote() const { return stale_note_; }
  // Shows a brief note ("Copied 6 lines.") in a band at the top of the viewport for
  // kBriefNoteMilliseconds, over the rows and inside the view, so the window's layout stays as
  // it is; screen readers hear it in the view's description meanwhile. An empty note takes the
  // shown one away.
  void ShowBriefNote(const QString& note);
  const QString& BriefNote() const { return brief_note_; }

 signals:
  // Ctrl+C or the context menu's "Copy".
  void CopyRequested();
  // The context menu's "Save as CSV...".
  void SaveCsvRequested();
  // The rows were replaced (a new model or a reset).
  void RowsReset();
  // The rows in sight or the current row changed.
  void RowsScrolled();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void OnModelReset();
  void OnScrollAction(int action);
  void UpdateScrollBars();
  void UpdateHeaderGeometry();
  // The largest first row in sight: the rows less those that fit, or 0.
  std::uint64_t MaxTopRow() const;
  // Makes `row` (clamped to MaxTopRow) the first row in sight and moves the bar to it.
  void SetTopRow(BigCount row);
  // The bar's position for a first row in sight, and the first row for a bar position.
  int ScrollValueOf(std::uint64_t top) const;
  std::uint64_t TopRowOf(int value) const;
  std::optional<std::uint64_t> RowAt(int y) const;
  // Moves the current row to `row`, clamped to the rows, selecting as the modifiers say.
  void MoveCurrent(BigCount row, Qt::KeyboardModifiers modifiers);
  int ContentWidth() const;
  void PaintRows(QPainter& painter);
  void PaintStaleNote(QPainter& painter);
  void PaintBriefNote(QPainter& painter);
  void NotifyDescriptionChanged();

  std::vector<QAction*> context_actions_;

  Mode mode_;
  QPointer<QAbstractItemModel> model_;
  const RowSource* source_ = nullptr;  // the model's 64-bit rows, when it has them
  QHeaderView* header_ = nullptr;
  int row_height_;
  RowSelection selection_;
  std::uint64_t top_row_ = 0;  // the first row in sight, exact
  bool syncing_bar_ = false;   // the bar is being set to top_row_'s position
  std::optional<std::uint64_t> current_;
  std::optional<std::uint64_t> anchor_;
  mutable int list_width_ = 0;  // widest list text seen since the last reset
  QString stale_note_;
  QString brief_note_;
  QTimer* brief_timer_;
};

// The factory that QAccessible asks for the interface of a RowView (row_view_accessible.cc);
// installed once by the first RowView.
QAccessibleInterface* RowViewAccessibleFactory(const QString& class_name, QObject* object);

}  // namespace boolequ
