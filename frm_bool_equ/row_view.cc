#include "frm_bool_equ/row_view.h"

#include <QAbstractItemModel>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSize>
#include <algorithm>

namespace boolequ {

namespace {
constexpr int kCellPadding = 2;
}  // namespace

RowView::RowView(Mode mode, QWidget* parent)
    : QAbstractScrollArea(parent), mode_(mode), row_height_(fontMetrics().height() + 2) {
  setFocusPolicy(Qt::StrongFocus);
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
    connect(header_, &QHeaderView::sectionResized, this, [this] {
      UpdateScrollBars();
      viewport()->update();
    });
  }
  UpdateHeaderGeometry();
}

void RowView::SetModel(QAbstractItemModel* model) {
  if (model_) disconnect(model_, nullptr, this, nullptr);
  model_ = model;
  if (header_) header_->setModel(model);
  if (model_) {
    connect(model_, &QAbstractItemModel::modelReset, this, &RowView::OnModelReset);
    // The models here only ever reset; any finer change is handled as a reset too.
    connect(model_, &QAbstractItemModel::rowsInserted, this, &RowView::OnModelReset);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &RowView::OnModelReset);
    connect(model_, &QAbstractItemModel::dataChanged, viewport(), qOverload<>(&QWidget::update));
  }
  OnModelReset();
}

void RowView::OnModelReset() {
  selection_.Clear();
  current_ = -1;
  anchor_ = -1;
  list_width_ = 0;
  if (header_ && model_) {
    for (int column = 0; column < model_->columnCount(); ++column) {
      const QVariant hint = model_->headerData(column, Qt::Horizontal, Qt::SizeHintRole);
      if (hint.canConvert<QSize>() && hint.toSize().width() > 0) {
        header_->resizeSection(column, hint.toSize().width());
      }
    }
  }
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  UpdateHeaderGeometry();
  UpdateScrollBars();
  viewport()->update();
}

void RowView::SetRowHeight(int height) {
  row_height_ = std::max(1, height);
  UpdateScrollBars();
  viewport()->update();
}

std::int64_t RowView::RowCount() const {
  return model_ ? model_->rowCount() : 0;
}

void RowView::SelectAll() {
  if (RowCount() == 0) return;
  selection_.Clear();
  selection_.Add(0, static_cast<std::uint64_t>(RowCount() - 1));
  if (current_ < 0) current_ = 0;
  anchor_ = 0;
  viewport()->update();
}

void RowView::ClearSelection() {
  selection_.Clear();
  viewport()->update();
}

void RowView::SelectRows(std::uint64_t first, std::uint64_t last) {
  const std::int64_t count = RowCount();
  if (count == 0) return;
  first = std::min<std::uint64_t>(first, count - 1);
  last = std::min<std::uint64_t>(last, count - 1);
  selection_.Clear();
  selection_.Add(first, last);
  anchor_ = static_cast<std::int64_t>(first);
  current_ = static_cast<std::int64_t>(last);
  ScrollToRow(current_);
  viewport()->update();
}

std::int64_t RowView::FirstVisibleRow() const {
  return verticalScrollBar()->value();
}

int RowView::VisibleRows() const {
  return std::max(1, viewport()->height() / row_height_);
}

void RowView::ScrollToRow(std::int64_t row) {
  if (row < 0) return;
  const std::int64_t first = FirstVisibleRow();
  if (row < first) {
    verticalScrollBar()->setValue(static_cast<int>(row));
  } else if (row >= first + VisibleRows()) {
    verticalScrollBar()->setValue(static_cast<int>(row - VisibleRows() + 1));
  }
}

int RowView::ContentWidth() const {
  if (header_) return header_->length();
  return list_width_;
}

void RowView::UpdateScrollBars() {
  const std::int64_t rows = RowCount();
  const int visible = VisibleRows();
  // Row counts stay below 2^31 (at most 2^30 + 1), so they fit the scroll bar's int range.
  verticalScrollBar()->setRange(0, static_cast<int>(std::max<std::int64_t>(0, rows - visible)));
  verticalScrollBar()->setPageStep(visible);
  verticalScrollBar()->setSingleStep(1);
  const int width = ContentWidth();
  horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setSingleStep(20);
}

void RowView::UpdateHeaderGeometry() {
  if (!header_) return;
  // The header bar shows even before there are columns, like a report list view's.
  const int height = std::max(header_->sizeHint().height(), fontMetrics().height() + 6);
  setViewportMargins(0, height, 0, 0);
  const QRect area = viewport()->geometry();
  header_->setGeometry(area.left(), area.top() - height, area.width(), height);
}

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

void RowView::scrollContentsBy(int /*dx*/, int /*dy*/) {
  if (header_) header_->setOffset(horizontalScrollBar()->value());
  viewport()->update();
}

void RowView::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(viewport());
  if (!model_) return;
  const std::int64_t rows = RowCount();
  const std::int64_t first = FirstVisibleRow();
  const std::int64_t last = std::min(rows - 1, first + viewport()->height() / row_height_ + 1);
  const int offset_x = horizontalScrollBar()->value();
  const int columns = header_ ? model_->columnCount() : 1;
  const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
  const QFontMetrics metrics = fontMetrics();
  const int row_width = std::max(viewport()->width(), ContentWidth() - offset_x);
  int widest = list_width_;
  for (std::int64_t row = first; row <= last; ++row) {
    const int y = static_cast<int>(row - first) * row_height_;
    const QRect row_rect(0, y, row_width, row_height_);
    const bool selected = selection_.Contains(static_cast<std::uint64_t>(row));
    if (selected) painter.fillRect(row_rect, palette().brush(group, QPalette::Highlight));
    painter.setPen(palette().color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    for (int column = 0; column < columns; ++column) {
      const QString text = model_->index(static_cast<int>(row), column).data().toString();
      QRect cell;
      if (header_) {
        cell = QRect(header_->sectionViewportPosition(column), y, header_->sectionSize(column),
                     row_height_);
      } else {
        const int text_width = metrics.horizontalAdvance(text) + 2 * kCellPadding;
        widest = std::max(widest, text_width);
        cell =
            QRect(-offset_x, y, std::max(text_width, viewport()->width() + offset_x), row_height_);
      }
      const QRect text_rect = cell.adjusted(kCellPadding, 0, -kCellPadding, 0);
      painter.drawText(
          text_rect, Qt::AlignLeft | Qt::AlignVCenter,
          header_ ? metrics.elidedText(text, Qt::ElideRight, text_rect.width()) : text);
    }
    if (row == current_ && hasFocus()) {
      QPen pen(palette().color(group, selected ? QPalette::HighlightedText : QPalette::Text));
      pen.setStyle(Qt::DotLine);
      painter.setPen(pen);
      painter.drawRect(row_rect.adjusted(0, 0, -1, -1));
    }
  }
  if (!header_ && widest != list_width_) {
    list_width_ = widest;
    UpdateScrollBars();
  }
}

std::int64_t RowView::RowAt(int y) const {
  if (y < 0) return -1;
  const std::int64_t row = FirstVisibleRow() + y / row_height_;
  return row < RowCount() ? row : -1;
}

void RowView::MoveCurrent(std::int64_t row, Qt::KeyboardModifiers modifiers) {
  const std::int64_t rows = RowCount();
  if (rows == 0) return;
  row = std::clamp<std::int64_t>(row, 0, rows - 1);
  if (modifiers & Qt::ShiftModifier) {
    if (anchor_ < 0) anchor_ = current_ < 0 ? row : current_;
    selection_.Clear();
    selection_.Add(static_cast<std::uint64_t>(anchor_), static_cast<std::uint64_t>(row));
  } else if (!(modifiers & Qt::ControlModifier)) {
    selection_.Clear();
    selection_.Add(static_cast<std::uint64_t>(row), static_cast<std::uint64_t>(row));
    anchor_ = row;
  }
  current_ = row;
  ScrollToRow(row);
  viewport()->update();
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
  const std::int64_t page = std::max(1, VisibleRows() - 1);
  const std::int64_t current = current_ < 0 ? -1 : current_;
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  switch (event->key()) {
    case Qt::Key_Down:
      MoveCurrent(current + 1, modifiers);
      return;
    case Qt::Key_Up:
      MoveCurrent(current < 0 ? 0 : current - 1, modifiers);
      return;
    case Qt::Key_PageDown:
      MoveCurrent(current < 0 ? page : current + page, modifiers);
      return;
    case Qt::Key_PageUp:
      MoveCurrent(current - page, modifiers);
      return;
    case Qt::Key_Home:
      MoveCurrent(0, modifiers);
      return;
    case Qt::Key_End:
      MoveCurrent(RowCount() - 1, modifiers);
      return;
    case Qt::Key_Space:
      if ((modifiers & Qt::ControlModifier) && current_ >= 0) {
        selection_.Toggle(static_cast<std::uint64_t>(current_));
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
  const std::int64_t row = RowAt(event->position().toPoint().y());
  if (row < 0) {
    if (event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ControlModifier)) {
      ClearSelection();
    }
    return;
  }
  if (event->button() == Qt::RightButton) {
    if (!selection_.Contains(static_cast<std::uint64_t>(row))) MoveCurrent(row, {});
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  if (event->modifiers() & Qt::ControlModifier) {
    selection_.Toggle(static_cast<std::uint64_t>(row));
    current_ = row;
    anchor_ = row;
    viewport()->update();
    return;
  }
  MoveCurrent(row, event->modifiers() & Qt::ShiftModifier);
}

void RowView::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton) || anchor_ < 0 ||
      (event->modifiers() & Qt::ControlModifier)) {
    return;
  }
  const int y = event->position().toPoint().y();
  std::int64_t row = RowAt(std::clamp(y, 0, viewport()->height() - 1));
  if (y < 0) row = FirstVisibleRow() - 1;
  if (y >= viewport()->height()) row = FirstVisibleRow() + VisibleRows();
  if (row < 0 && y >= 0) row = RowCount() - 1;
  MoveCurrent(row, Qt::ShiftModifier);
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
  QAction* chosen = menu.exec(event->globalPos());
  if (chosen == copy) emit CopyRequested();
  if (chosen == save) emit SaveCsvRequested();
}

void RowView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void RowView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

}  // namespace boolequ
