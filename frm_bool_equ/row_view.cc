/*
 * Draws, scrolls and selects the rows of a model without visiting the rows that are out of sight.
 * The exact first row in sight is held in top_row_, and the painting, the hit tests and the
 * accessible view all start from it; the vertical bar merely follows it, except while a drag sets
 * it. Keys and mouse go through MoveCurrent, which updates the selection, its anchor and the
 * current row and then scrolls; every model change that can alter the rows goes through
 * OnModelReset. Changes to the row height, header or viewport must be followed by
 * UpdateScrollBars, since the largest top row depends on how many rows fit.
 */
#include "frm_bool_equ/row_view.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSize>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "frm_bool_equ/focus_frame.h"

namespace boolequ {

namespace {

// Pixels left free on both sides of a cell's text. List widths are measured with it as well as
// drawn with it, so the horizontal range covers the whole text.
constexpr int kCellPadding = 2;
// The scroll bar counts rows one to one up to this many top rows; beyond, its positions
// 0..kScrollSteps are mapped onto the rows.
constexpr std::uint64_t kScrollSteps = std::uint64_t{1} << 30;
// RowCount() is capped at this number plus one, so the number of any row shown fits into 64 bits.
constexpr std::uint64_t kLastRowNumber = ~std::uint64_t{0};
// Rows per notch of the mouse wheel.
constexpr int kWheelRows = 3;

}  // namespace

// The mode decides here whether header_ exists. The layout and painting code tests header_ rather
// than mode_, so the two must agree for the life of the view.
RowView::RowView(Mode mode, QWidget* parent)
    : QAbstractScrollArea(parent),
      mode_(mode),
      row_height_(fontMetrics().height() + 2),
      brief_timer_(new QTimer(this)) {
  setFocusPolicy(Qt::StrongFocus);
  brief_timer_->setSingleShot(true);
  brief_timer_->setInterval(kBriefNoteMilliseconds);
  // The timeout shows an empty note, which takes the same path as a caller removing the note: text
  // cleared, view repainted, screen readers told.
  connect(brief_timer_, &QTimer::timeout, this, [this] { ShowBriefNote(QString()); });
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  if (mode_ == Mode::kTable) {
    header_ = new QHeaderView(Qt::Horizontal, this);
    header_->setSectionsClickable(false);
    header_->setHighlightSections(false);
    header_->setStretchLastSection(false);
    header_->setSectionResizeMode(QHeaderView::Interactive);
    header_->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header_->setFocusPolicy(Qt::NoFocus);
    // A column dragged wider or narrower changes ContentWidth(), and with it the horizontal range.
    connect(header_, &QHeaderView::sectionResized, this, [this] {
      UpdateScrollBars();
      viewport()->update();
    });
  }
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, &RowView::OnScrollAction);
  UpdateHeaderGeometry();
  // A function-local static is initialised once, so later views skip the call; the comma
  // expression only supplies a value to store.
  static const bool accessible_factory_installed =
      (QAccessible::installFactory(&RowViewAccessibleFactory), true);
  Q_UNUSED(accessible_factory_installed);
}

// The old model is disconnected first, so that its later signals cannot reset a view that shows
// another one. A null model is allowed and leaves a view of 0 rows.
void RowView::SetModel(QAbstractItemModel* model) {
  if (model_) disconnect(model_, nullptr, this, nullptr);
  model_ = model;
  // The cast goes sideways from the Qt base to the RowSource base of the same object, which needs
  // dynamic_cast; it gives null for a plain Qt model. Only model_, a QPointer, turns null when the
  // model is destroyed, so source_ is read only after model_ has been tested.
  source_ = dynamic_cast<const RowSource*>(model);
  if (header_) header_->setModel(model);
  if (model_) {
    connect(model_, &QAbstractItemModel::modelReset, this, &RowView::OnModelReset);
    // The models here only ever reset; any finer change is handled as a reset too.
    connect(model_, &QAbstractItemModel::rowsInserted, this, &RowView::OnModelReset);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &RowView::OnModelReset);
    // New texts in the same rows need no more than a repaint; selection, current row and scroll
    // position stay.
    connect(model_, &QAbstractItemModel::dataChanged, viewport(), qOverload<>(&QWidget::update));
  }
  OnModelReset();
}

// Row numbers kept from the old rows mean nothing for the new ones, so they are dropped before
// anything is measured. Column widths come before UpdateScrollBars because the header's length
// sets the horizontal range, and the signal comes last so that its receivers find the view in its
// new state.
void RowView::OnModelReset() {
  selection_.Clear();
  current_.reset();
  anchor_.reset();
  top_row_ = 0;
  list_width_ = 0;
  if (header_ && model_) {
    for (int column = 0; column < model_->columnCount(); ++column) {
      const QVariant hint = model_->headerData(column, Qt::Horizontal, Qt::SizeHintRole);
      // A column without a usable width hint keeps the width the header gave it.
      if (hint.canConvert<QSize>() && hint.toSize().width() > 0) {
        header_->resizeSection(column, hint.toSize().width());
      }
    }
  }
  horizontalScrollBar()->setValue(0);
  UpdateHeaderGeometry();
  UpdateScrollBars();
  verticalScrollBar()->setValue(0);
  viewport()->update();
  emit RowsReset();
}

// A height of at least 1 is a must: VisibleRows, CellRect, RowAt and PaintRows divide by it.
void RowView::SetRowHeight(int height) {
  row_height_ = std::max(1, height);
  UpdateScrollBars();
  viewport()->update();
}

// The sum is formed in BigCount because 2^64 does not fit into 64 bits. A source that reports 2^64
// + 1 rows is cut to 2^64, its last row being 2^64 - 1. Callers that need the last row test for 0
// before they subtract 1.
BigCount RowView::RowCount() const {
  if (!model_) return 0;
  const BigCount rows = source_ ? source_->RowCount64() : BigCount(model_->rowCount());
  return std::min(rows, BigCount{kLastRowNumber} + 1);
}

int RowView::ColumnCount() const {
  if (!model_) return 0;
  return header_ ? model_->columnCount() : 1;
}

QString RowView::CellText(std::uint64_t row, int column) const {
  if (!model_ || row >= RowCount()) return {};
  if (source_) return source_->CellText(row, column);
  // The narrowing loses nothing: without a RowSource the row count itself came from an int.
  return model_->index(static_cast<int>(row), column).data().toString();
}

QString RowView::ColumnCaption(int column) const {
  if (!model_ || !header_ || column < 0 || column >= ColumnCount()) return {};
  return model_->headerData(column, Qt::Horizontal).toString();
}

// Also tells whether a cell is in sight, by an empty rectangle; the accessible cells rely on that
// for their offscreen state.
QRect RowView::CellRect(std::uint64_t row, int column) const {
  if (row < top_row_ || row >= RowCount() || column < 0 || column >= ColumnCount()) return {};
  const std::uint64_t offset = row - top_row_;
  // The extra row is the one cut off at the bottom: a viewport of 100 pixels with rows of 18 gives
  // 100 / 18 + 1 = 6, so offset 5, at y 90, still counts. Testing in 64 bits first keeps the cast
  // to int below in range.
  if (offset >= static_cast<std::uint64_t>(viewport()->height() / row_height_ + 1)) return {};
  const int y = static_cast<int>(offset) * row_height_;
  if (header_) {
    return QRect(header_->sectionViewportPosition(column), y, header_->sectionSize(column),
                 row_height_);
  }
  return QRect(0, y, viewport()->width(), row_height_);
}

// Changes only the selection; the current row, the anchor and the scroll position stay.
void RowView::SetRowSelected(std::uint64_t row, bool selected) {
  if (row >= RowCount()) return;
  if (selected) {
    selection_.Add(row, row);
  } else {
    selection_.Remove(row, row);
  }
  viewport()->update();
}

void RowView::SelectAll() {
  if (RowCount() == 0) return;
  selection_.Clear();
  selection_.Add(0, static_cast<std::uint64_t>(RowCount() - 1));
  // An existing current row is kept, so the view does not jump. With the anchor at 0 and the
  // current row at 5, Shift+Down then selects rows 0 to 6.
  if (!current_) current_ = 0;
  anchor_ = 0;
  viewport()->update();
}

void RowView::ClearSelection() {
  selection_.Clear();
  viewport()->update();
}

// Both ends are clamped to the last row: in 10 rows, 8 to 20 becomes 8 to 9. The anchor goes to
// the first row, so a following Shift+arrow extends or shrinks the range from there.
void RowView::SelectRows(std::uint64_t first, std::uint64_t last) {
  const BigCount count = RowCount();
  if (count == 0) return;
  first = static_cast<std::uint64_t>(std::min<BigCount>(first, count - 1));
  last = static_cast<std::uint64_t>(std::min<BigCount>(last, count - 1));
  selection_.Clear();
  selection_.Add(first, last);
  anchor_ = first;
  current_ = last;
  ScrollToRow(last);
  viewport()->update();
}

int RowView::VisibleRows() const {
  return std::max(1, viewport()->height() / row_height_);
}

// With 10 rows of which 4 fit, the largest top row is 6, showing rows 6 to 9. When all rows fit,
// it is 0 and the view cannot scroll.
std::uint64_t RowView::MaxTopRow() const {
  const BigCount rows = RowCount();
  const auto visible = static_cast<BigCount>(VisibleRows());
  return rows > visible ? static_cast<std::uint64_t>(rows - visible) : 0;
}

// Beyond kScrollSteps several rows share one position. With a largest top row of 2^32, tops 4 to 7
// all give position 1, and the largest gives kScrollSteps itself. The product needs BigCount, as a
// 64-bit one could overflow.
int RowView::ScrollValueOf(std::uint64_t top) const {
  const std::uint64_t max_top = MaxTopRow();
  if (max_top <= kScrollSteps) return static_cast<int>(top);
  return static_cast<int>(BigCount{top} * kScrollSteps / max_top);
}

// The way back yields the first of the rows that share a position: in the same example position 1
// gives row 4. This loss is why top_row_ is kept apart from the bar.
std::uint64_t RowView::TopRowOf(int value) const {
  const std::uint64_t max_top = MaxTopRow();
  const auto position = static_cast<std::uint64_t>(std::max(0, value));
  if (max_top <= kScrollSteps) return std::min(position, max_top);
  return static_cast<std::uint64_t>(BigCount{position} * max_top / kScrollSteps);
}

// top_row_ has to be set before the bar moves. scrollContentsBy runs inside setValue and compares
// the bar with top_row_; with the old row still there it would replace the exact row by the
// rounded one.
void RowView::SetTopRow(BigCount row) {
  top_row_ = static_cast<std::uint64_t>(std::min<BigCount>(row, MaxTopRow()));
  // The bar's value maps back onto top_row_ only approximately; scrollContentsBy keeps the
  // exact row while the bar stands at its position.
  verticalScrollBar()->setValue(ScrollValueOf(top_row_));
  viewport()->update();
  emit RowsScrolled();
}

// Scrolls by the least amount that shows the whole row. With 4 rows fitting and top row 0, row 6
// makes row 3 the first, so row 6 is the last that fits; a row already in sight moves nothing.
void RowView::ScrollToRow(std::uint64_t row) {
  const auto visible = static_cast<std::uint64_t>(VisibleRows());
  if (row < top_row_) {
    SetTopRow(row);
  } else if (row - top_row_ >= visible) {
    SetTopRow(row - visible + 1);
  }
}

// Steps are counted from the exact top row, not from the bar, where one position may stand for
// many rows. BigCount lets top + page pass 2^64 without wrapping before the clamp below; the tests
// before each subtraction stop at row 0.
void RowView::OnScrollAction(int action) {
  const auto page = static_cast<BigCount>(VisibleRows());
  const BigCount top = top_row_;
  BigCount target = top;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
      target = top + 1;
      break;
    case QAbstractSlider::SliderSingleStepSub:
      target = top > 0 ? top - 1 : 0;
      break;
    case QAbstractSlider::SliderPageStepAdd:
      target = top + page;
      break;
    case QAbstractSlider::SliderPageStepSub:
      target = top > page ? top - page : 0;
      break;
    case QAbstractSlider::SliderToMinimum:
      target = 0;
      break;
    case QAbstractSlider::SliderToMaximum:
      target = MaxTopRow();
      break;
    default:
      return;  // a drag: the bar's position picks the row
  }
  top_row_ = static_cast<std::uint64_t>(std::min<BigCount>(target, MaxTopRow()));
  // The slider takes this position when the action ends; scrollContentsBy keeps the row.
  verticalScrollBar()->setSliderPosition(ScrollValueOf(top_row_));
  viewport()->update();
  // scrollContentsBy will find bar and row in agreement and stay silent, so the signal has to come
  // from here.
  emit RowsScrolled();
}

// A list knows only the texts painted so far, so its horizontal range grows as wider rows come
// into sight.
int RowView::ContentWidth() const {
  if (header_) return header_->length();
  return list_width_;
}

void RowView::UpdateScrollBars() {
  const std::uint64_t max_top = MaxTopRow();
  const int visible = VisibleRows();
  QScrollBar* bar = verticalScrollBar();
  // A new range may move the bar; the exact first row stays, and the bar follows it.
  const bool was_syncing = std::exchange(syncing_bar_, true);
  if (max_top <= kScrollSteps) {
    bar->setRange(0, static_cast<int>(max_top));
    bar->setPageStep(visible);
  } else {
    bar->setRange(0, static_cast<int>(kScrollSteps));
    // With mapped positions even one step may exceed a page of rows, so the smallest is used; real
    // paging is done by OnScrollAction.
    bar->setPageStep(1);
  }
  bar->setSingleStep(1);
  // Fewer rows or a taller viewport can leave the top row too far down. With 10 rows and top row
  // 6, a viewport that grows from 4 to 6 rows has a largest top row of 4, and the view moves
  // there.
  top_row_ = std::min(top_row_, max_top);
  bar->setValue(ScrollValueOf(top_row_));
  syncing_bar_ = was_syncing;
  const int width = ContentWidth();
  horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setSingleStep(20);
}

void RowView::UpdateHeaderGeometry() {
  if (!header_) return;
  // The header bar shows even before there are columns, like a report list view's.
  const int height = std::max(header_->sizeHint().height(), fontMetrics().height() + 6);
  // The margin frees the strip that the header occupies. It is set before the geometry is read,
  // because it moves the viewport down.
  setViewportMargins(0, height, 0, 0);
  const QRect area = viewport()->geometry();
  header_->setGeometry(area.left(), area.top() - height, area.width(), height);
}

// The header comes first, since its margin changes the viewport's height and thereby the rows that
// fit.
void RowView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateHeaderGeometry();
  UpdateScrollBars();
}

void RowView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    UpdateHeaderGeometry();
    UpdateScrollBars();
  }
}

// Called when either bar moves. A vertical value other than the one top_row_ maps to means that
// the bar itself was moved, as in a drag, and only then does the bar choose the row. Otherwise the
// exact row stays: row 5 is not pulled back to row 4 just because both share a position.
void RowView::scrollContentsBy(int /*dx*/, int /*dy*/) {
  if (header_) header_->setOffset(horizontalScrollBar()->value());
  const int value = verticalScrollBar()->value();
  if (!syncing_bar_ && value != ScrollValueOf(top_row_)) {
    top_row_ = TopRowOf(value);
    emit RowsScrolled();
  }
  viewport()->update();
}

// Later parts cover earlier ones: the notes lie over the rows, and the focus frame over
// everything.
void RowView::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(viewport());
  PaintRows(painter);
  if (!stale_note_.isEmpty()) PaintStaleNote(painter);
  if (!brief_note_.isEmpty()) PaintBriefNote(painter);
  DrawFocusFrame(painter, *this, *viewport());
}

void RowView::SetStaleNote(const QString& note) {
  if (note == stale_note_) return;
  stale_note_ = note;
  viewport()->update();
  NotifyDescriptionChanged();
}

// The timer is started before the comparison, so showing the same note again gives it the full
// time anew, without a second announcement.
void RowView::ShowBriefNote(const QString& note) {
  if (note.isEmpty()) {
    brief_timer_->stop();
  } else {
    brief_timer_->start();
  }
  if (note == brief_note_) return;
  brief_note_ = note;
  viewport()->update();
  NotifyDescriptionChanged();
}

void RowView::NotifyDescriptionChanged() {
  if (QAccessible::isActive()) {
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
  }
}

void RowView::PaintBriefNote(QPainter& painter) {
  const QFontMetrics metrics = fontMetrics();
  const QRect area = viewport()->rect();
  const QString shown =
      metrics.elidedText(brief_note_, Qt::ElideMiddle, area.width() - 2 * (kCellPadding + 4) - 8);
  // A box around the note at the top right, in the tooltip's colours.
  const int width = metrics.horizontalAdvance(shown) + 2 * (kCellPadding + 4);
  const QRect box(area.right() - 4 - width, area.top() + 4, width, metrics.height() + 4);
  painter.fillRect(box, palette().color(QPalette::ToolTipBase));
  painter.setPen(palette().color(QPalette::ToolTipText));
  // drawRect with a one-pixel pen draws one pixel beyond the rectangle's width and height, hence
  // the smaller rectangle.
  painter.drawRect(box.adjusted(0, 0, -1, -1));
  painter.drawText(box, Qt::AlignCenter, shown);
}

void RowView::PaintStaleNote(QPainter& painter) {
  const QFontMetrics metrics = fontMetrics();
  const QRect area = viewport()->rect();
  // QRect::bottom() is the last row of pixels inside, so 1 is added to reach the edge. With a
  // viewport 100 high and a band of 18, the band starts at 99 + 1 - 18 = 82 and fills pixels 82 to
  // 99.
  const QRect band(area.left(), area.bottom() + 1 - (metrics.height() + 4), area.width(),
                   metrics.height() + 4);
  painter.fillRect(band, palette().color(QPalette::ToolTipBase));
  painter.setPen(palette().color(QPalette::ToolTipText));
  painter.drawLine(band.topLeft(), band.topRight());
  const QRect text = band.adjusted(kCellPadding + 2, 0, -kCellPadding - 2, 0);
  painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                   metrics.elidedText(stale_note_, Qt::ElideMiddle, text.width()));
}

// Reads the texts of just the rows from top_row_ to the bottom edge, including one that is cut
// off. The last row is computed in BigCount, since first plus the rows in sight can pass 2^64 - 1.
void RowView::PaintRows(QPainter& painter) {
  const BigCount rows = RowCount();
  if (rows == 0) return;
  const std::uint64_t first = top_row_;
  const auto in_sight = static_cast<std::uint64_t>(viewport()->height() / row_height_ + 1);
  const auto last =
      static_cast<std::uint64_t>(std::min<BigCount>(rows - 1, BigCount{first} + in_sight));
  const int offset_x = horizontalScrollBar()->value();
  const int columns = ColumnCount();
  // Rows of another equation than the fields show are dimmed.
  const QPalette::ColorGroup group = !stale_note_.isEmpty() ? QPalette::Disabled
                                     : hasFocus()           ? QPalette::Active
                                                            : QPalette::Inactive;
  const QFontMetrics metrics = fontMetrics();
  // The highlight spans at least the viewport, even when the columns end earlier, and reaches the
  // end of wider content.
  const int row_width = std::max(viewport()->width(), ContentWidth() - offset_x);
  int widest = list_width_;
  for (std::uint64_t row = first;; ++row) {
    const int y = static_cast<int>(row - first) * row_height_;
    const QRect row_rect(0, y, row_width, row_height_);
    const bool selected = selection_.Contains(row);
    if (selected) painter.fillRect(row_rect, palette().brush(group, QPalette::Highlight));
    painter.setPen(palette().color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    for (int column = 0; column < columns; ++column) {
      const QString text = CellText(row, column);
      QRect cell;
      if (header_) {
        cell = CellRect(row, column);
      } else {
        const int text_width = metrics.horizontalAdvance(text) + 2 * kCellPadding;
        widest = std::max(widest, text_width);
        // A list text starts left of the viewport by the scrolled distance and is not elided, as
        // the user can scroll to its end. The width reaches at least the viewport's right edge.
        cell =
            QRect(-offset_x, y, std::max(text_width, viewport()->width() + offset_x), row_height_);
      }
      const QRect text_rect = cell.adjusted(kCellPadding, 0, -kCellPadding, 0);
      painter.drawText(
          text_rect, Qt::AlignLeft | Qt::AlignVCenter,
          header_ ? metrics.elidedText(text, Qt::ElideRight, text_rect.width()) : text);
    }
    // An empty current_ equals no row, so no frame is drawn then.
    if (row == current_) {
      // The current row: a solid frame while the view has the focus, dotted without it.
      QPen pen(palette().color(group, selected ? QPalette::HighlightedText : QPalette::Text));
      pen.setStyle(hasFocus() ? Qt::SolidLine : Qt::DotLine);
      painter.setPen(pen);
      painter.drawRect(row_rect.adjusted(0, 0, -1, -1));
    }
    if (row == last) break;  // the last row may be 2^64 - 1
  }
  // The width is passed on once, after the loop, and only if it changed. As widest starts from
  // list_width_ it can only grow, so the repaints that this causes come to an end.
  if (!header_ && widest != list_width_) {
    list_width_ = widest;
    UpdateScrollBars();
  }
}

std::optional<std::uint64_t> RowView::RowAt(int y) const {
  // Integer division rounds towards zero, so without this test y = -5 would count as the first row
  // in sight.
  if (y < 0) return std::nullopt;
  const BigCount row = BigCount{top_row_} + static_cast<BigCount>(y / row_height_);
  if (row >= RowCount()) return std::nullopt;
  return static_cast<std::uint64_t>(row);
}

// Without modifiers the row alone is selected and becomes the anchor. Shift replaces the selection
// by the range from the anchor, which stays: with anchor 3 and current row 5, Shift+Down selects 3
// to 6. Control moves the current row and leaves selection and anchor alone.
void RowView::MoveCurrent(BigCount target, Qt::KeyboardModifiers modifiers) {
  const BigCount rows = RowCount();
  if (rows == 0) return;
  const auto row = static_cast<std::uint64_t>(std::min(target, rows - 1));
  if (modifiers & Qt::ShiftModifier) {
    // The first Shift move without an anchor starts from the old current row, or from the target
    // if there is none.
    if (!anchor_) anchor_ = current_.value_or(row);
    selection_.Clear();
    selection_.Add(*anchor_, row);
  } else if (!(modifiers & Qt::ControlModifier)) {
    selection_.Clear();
    selection_.Add(row, row);
    anchor_ = row;
  }
  // Set before scrolling, so that receivers of RowsScrolled already read the new current row.
  current_ = row;
  const std::uint64_t top = top_row_;
  ScrollToRow(row);
  viewport()->update();
  if (top_row_ == top) emit RowsScrolled();  // a scroll has told of the new current row
}

void RowView::keyPressEvent(QKeyEvent* event) {
  if (event == QKeySequence::Copy) {
    emit CopyRequested();
    return;
  }
  if (event == QKeySequence::SelectAll) {
    SelectAll();
    return;
  }
  // One row less than fits, so that a page keeps a row of the former one in sight: with 10 rows
  // fitting, a page is 9.
  const auto page = static_cast<BigCount>(std::max(1, VisibleRows() - 1));
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  const BigCount current = current_.value_or(0);
  switch (event->key()) {
    case Qt::Key_Down:
      // Without a current row, Down goes to row 0 rather than skipping it. MoveCurrent clamps at
      // the last row.
      MoveCurrent(current_ ? current + 1 : 0, modifiers);
      return;
    case Qt::Key_Up:
      MoveCurrent(current > 0 ? current - 1 : 0, modifiers);
      return;
    case Qt::Key_PageDown:
      MoveCurrent(current_ ? current + page : page, modifiers);
      return;
    case Qt::Key_PageUp:
      MoveCurrent(current > page ? current - page : 0, modifiers);
      return;
    case Qt::Key_Home:
      MoveCurrent(0, modifiers);
      return;
    case Qt::Key_End:
      if (RowCount() > 0) MoveCurrent(RowCount() - 1, modifiers);
      return;
    case Qt::Key_Space:
      // Together with Ctrl+arrows this picks separate rows by keyboard. A plain space goes to the
      // base class.
      if ((modifiers & Qt::ControlModifier) && current_) {
        selection_.Toggle(*current_);
        anchor_ = current_;
        viewport()->update();
        return;
      }
      break;
    case Qt::Key_Left:
      horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
      return;
    case Qt::Key_Right:
      horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      return;
    default:
      break;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void RowView::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  const std::optional<std::uint64_t> row = RowAt(event->position().toPoint().y());
  if (!row) {
    // A plain left click below the last row deselects; with Ctrl held the picked rows survive a
    // missed click.
    if (event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ControlModifier)) {
      ClearSelection();
    }
    return;
  }
  if (event->button() == Qt::RightButton) {
    // A right click inside the selection keeps it, so the context menu's Copy applies to all of
    // its rows; outside, the clicked row is selected first.
    if (!selection_.Contains(*row)) MoveCurrent(*row, {});
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  if (event->modifiers() & Qt::ControlModifier) {
    selection_.Toggle(*row);
    current_ = row;
    // The toggled row becomes the anchor, so the next Shift+click selects from it.
    anchor_ = row;
    viewport()->update();
    return;
  }
  MoveCurrent(*row, event->modifiers() & Qt::ShiftModifier);
}

// A drag acts as Shift moves from the anchor that the press has set. Above or below the viewport
// it aims one row past those that fit, so each move event scrolls by a row; MoveCurrent clamps at
// the end.
void RowView::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton) || !anchor_ ||
      (event->modifiers() & Qt::ControlModifier) || RowCount() == 0) {
    return;
  }
  const int y = event->position().toPoint().y();
  BigCount row;
  if (y < 0) {
    row = top_row_ > 0 ? top_row_ - 1 : 0;
  } else if (y >= viewport()->height()) {
    row = BigCount{top_row_} + static_cast<BigCount>(VisibleRows());
  } else {
    row = RowAt(y).value_or(static_cast<std::uint64_t>(RowCount() - 1));
  }
  MoveCurrent(row, Qt::ShiftModifier);
}

void RowView::wheelEvent(QWheelEvent* event) {
  // Qt reports 120 units for a usual wheel notch, so a delta of -240 is 2 notches and scrolls 6
  // rows down. Less than a notch, or a sideways part, goes to the base class.
  const int notches = event->angleDelta().y() / 120;
  if (notches == 0 || event->angleDelta().x() != 0) {
    QAbstractScrollArea::wheelEvent(event);
    return;
  }
  const BigCount rows = static_cast<BigCount>(std::abs(notches) * kWheelRows);
  const BigCount top = top_row_;
  SetTopRow(notches < 0 ? top + rows : (top > rows ? top - rows : 0));
  event->accept();
}

void RowView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* copy = menu.addAction(QStringLiteral("Copy"));
  copy->setShortcut(QKeySequence::Copy);
  copy->setEnabled(!selection_.Empty());
  QAction* save = menu.addAction(QStringLiteral("Save as CSV..."));
  save->setEnabled(RowCount() > 0);
  if (!context_actions_.empty()) menu.addSeparator();
  for (QAction* action : context_actions_) menu.addAction(action);
  // exec() blocks until the menu closes and returns null when it is dismissed, which matches
  // neither action. The added context actions are not handled here; they report through their own
  // signals.
  QAction* chosen = menu.exec(event->globalPos());
  if (chosen == copy) emit CopyRequested();
  if (chosen == save) emit SaveCsvRequested();
}

void RowView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // Reached by the keyboard, the view shows where the arrow keys start: the first row in sight.
  if (!current_ && event->reason() != Qt::MouseFocusReason && RowCount() > 0) {
    current_ = top_row_;
    // The accessible view listens to this signal to report the cell that now has the focus.
    emit RowsScrolled();
  }
  viewport()->update();
}

void RowView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  // PaintRows chooses the colours and the style of the current row's frame by focus, so losing it
  // needs a repaint.
  viewport()->update();
}

}  // namespace boolequ
