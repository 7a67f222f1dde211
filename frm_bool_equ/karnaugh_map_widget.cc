/*
 * Draws product terms as a Karnaugh map with a numbered loop for each product and reports which
 * loop the mouse is over. The constructor sets up the layout, the products and the cells' states;
 * the geometry is worked out on request, with CellSize giving the scale from the font. Painting
 * goes from cells to loops to numbers, so that later layers lie on top. Hit testing uses the same
 * LoopShapes as painting. highlighted_ decides which loop is bold, while hovered_ remembers which
 * one was last reported.
 */
#include "frm_bool_equ/karnaugh_map_widget.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "frm_bool_equ/qt_text.h"
#include "frm_bool_equ/window_texts.h"

namespace boolequ {
namespace {

// Sizes of the map in pixels.
constexpr int kMinCell = 34;      // a cell is at least this wide, more where its badges need it
constexpr int kBadgeInset = 2;    // between a cell's edge and a loop number in its corner
constexpr int kLabelWidth = 44;   // the row labels left of a map
constexpr int kLabelHeight = 36;  // the map label and the column labels above a map
constexpr int kGap = 24;          // between maps
constexpr int kMargin = 8;

// The line style of loop i, so that loops of near hues still differ.
Qt::PenStyle LoopStyle(std::size_t i) {
  // The styles repeat after three loops and the insets in LoopShapes after four, so loop 12 is the
  // first to share both with loop 0.
  static constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DashDotLine};
  return kStyles[i % std::size(kStyles)];
}

}  // namespace

QColor ToQColor(const Rgb& color) {
  return QColor::fromRgba64(color.red, color.green, color.blue);
}

Rgb RgbOf(const QColor& color) {
  const QRgba64 rgb = color.rgba64();
  return Rgb{rgb.red(), rgb.green(), rgb.blue()};
}

// A product is known by its position in the vector, from 0 in the code and from 1 on screen. The
// names run from the highest bit of a row number down.
KarnaughMapWidget::KarnaughMapWidget(const std::vector<std::string>& names,
                                     std::vector<Cube> products, QWidget* parent,
                                     const std::function<bool(std::uint64_t row)>& dont_care)
    : QWidget(parent),
      names_(names),
      layout_(MakeKarnaughLayout(names)),
      products_(std::move(products)) {
  // Agrees reads products_, so the products must be in place before the cells are computed. An
  // empty dont_care means that no row is free.
  cells_ = KarnaughCells(
      layout_, [this](std::uint64_t row) { return Agrees(row); },
      dont_care ? dont_care : [](std::uint64_t) { return false; });
  // A static local is set once, so only the first map installs the factory. installFactory returns
  // nothing; the comma gives the variable its value.
  static const bool accessible_factory_installed =
      (QAccessible::installFactory(&KarnaughMapAccessibleFactory), true);
  Q_UNUSED(accessible_factory_installed);
  setObjectName(QStringLiteral("karnaughMap"));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Without tracking, Qt sends move events only while a button is held, and hovering would do
  // nothing.
  setMouseTracking(true);
  setAccessibleName(QStringLiteral("Karnaugh map"));
  setToolTip(WrappedToolTip(QStringLiteral(
      "One cell per assignment: 1 where the sides agree, 0 where they differ, - where the "
      "don't-care condition leaves the row free. Each product of agree is a loop of its own "
      "colour, numbered as in the list; the mouse over a loop highlights it.")));
  setAccessibleDescription(
      QStringLiteral("One cell per assignment, 1 where the sides agree, free where the "
                     "don't-care condition holds; each product of agree is a loop around its "
                     "cells."));
}

// cells_ runs map by map and row by row: with maps of 4 by 4, map 1, row 2, column 3 is (1 * 4 +
// 2) * 4 + 3 = 27. BadgeRects counts in the same order.
KarnaughCell KarnaughMapWidget::Cell(std::size_t map, std::size_t row, std::size_t column) const {
  return cells_[(map * layout_.rows + row) * layout_.columns + column];
}

bool KarnaughMapWidget::Agrees(std::uint64_t row) const {
  for (const Cube& cube : products_) {
    // A product covers a row when the two match in each bit of care. With value 4 and care 6, row
    // 5 gives (5 ^ 4) & 6 = 0 and is covered; row 6 gives 2 and is not.
    if (((row ^ cube.value) & cube.care) == 0) return true;
  }
  return false;
}

QRect KarnaughMapWidget::MapRect(std::size_t map) const {
  const int cell = CellSize();
  const int width = static_cast<int>(layout_.columns) * cell;
  const int height = static_cast<int>(layout_.rows) * cell;
  // Each map has its own label strip, so the step to the next one is map, labels and gap. With 4
  // columns of 34 pixels the second map across starts at 52 + (136 + 44 + 24) = 256.
  const int x = kMargin + kLabelWidth +
                static_cast<int>(layout_.MapGridColumn(map)) * (width + kLabelWidth + kGap);
  const int y = kMargin + kLabelHeight +
                static_cast<int>(layout_.MapGridRow(map)) * (height + kLabelHeight + kGap);
  return QRect(x, y, width, height);
}

QRect KarnaughMapWidget::CellRect(std::size_t map, std::size_t row, std::size_t column) const {
  const QRect area = MapRect(map);
  const int cell = CellSize();
  return QRect(area.left() + static_cast<int>(column) * cell,
               area.top() + static_cast<int>(row) * cell, cell, cell);
}

QString KarnaughMapWidget::CellName(std::size_t map, std::size_t row, std::size_t column) const {
  const std::uint64_t cell = layout_.CellRow(map, row, column);
  const std::size_t n = names_.size();
  QStringList values;
  for (std::size_t v = 0; v < n; ++v) {
    // The first name is the highest bit: for A, B, C and row 3 (binary 011) the shifts 2, 1 and 0
    // give A=0 B=1 C=1.
    values << QStringLiteral("%1=%2").arg(FromBytes(names_[v])).arg((cell >> (n - 1 - v)) & 1);
  }
  // A screen reader may pass over a lone "-": a free cell says so in a word.
  const KarnaughCell state = Cell(map, row, column);
  return values.join(QLatin1Char(' ')) + QStringLiteral(": ") +
         (state == KarnaughCell::kDontCare ? QStringLiteral("free") : FromBytes(CellText(state)));
}

QSize KarnaughMapWidget::sizeHint() const {
  QRect all;
  for (std::size_t m = 0; m < layout_.map_count; ++m) all = all.united(MapRect(m));
  // QRect's right() and bottom() are the last pixels inside, hence the + 1. Two 4 by 4 maps side
  // by side with 34-pixel cells need 400 by 188.
  return QSize(all.right() + 1 + kMargin, all.bottom() + 1 + kMargin);
}

KarnaughColors KarnaughMapWidget::Colors() const {
  const QPalette& colors = palette();
  return MakeKarnaughColors({RgbOf(colors.color(QPalette::Active, QPalette::Base)),
                             RgbOf(colors.color(QPalette::Active, QPalette::Text)),
                             RgbOf(colors.color(QPalette::Active, QPalette::Highlight))},
                            products_.size());
}

// Gives one rectangle for each piece of the product's loop, paired with the map it lies in;
// painting and ProductAt both rely on this pairing to keep a piece to its own map.
std::vector<std::pair<std::size_t, QRect>> KarnaughMapWidget::LoopShapes(std::size_t i) const {
  // Each loop is inset a little more than the one before so that they stay apart; an open
  // side runs on past the map's edge, where the map's clip cuts it.
  const int inset = 3 + static_cast<int>(i % 4) * 2;
  const int cell = CellSize();
  std::vector<std::pair<std::size_t, QRect>> shapes;
  for (const KarnaughRect& piece : LoopRects(layout_, products_[i])) {
    const QRect area = MapRect(piece.map);
    QRect loop(area.left() + static_cast<int>(piece.left) * cell,
               area.top() + static_cast<int>(piece.top) * cell,
               static_cast<int>(piece.width) * cell, static_cast<int>(piece.height) * cell);
    // The inset comes first and the open sides are moved afterwards, else they would be set from
    // the wrong edge. Product 5 has inset 3 + 1 * 2 = 5, so two 34-pixel cells side by side give
    // 58 by 24.
    loop.adjust(inset, inset, -inset, -inset);
    if (piece.open_left) loop.setLeft(area.left() - cell);
    if (piece.open_right) loop.setRight(area.right() + cell);
    if (piece.open_top) loop.setTop(area.top() - cell);
    if (piece.open_bottom) loop.setBottom(area.bottom() + cell);
    shapes.emplace_back(piece.map, loop);
  }
  return shapes;
}

// Of the loops around the point, the one whose line is nearest wins, so a small loop inside a
// large one can still be reached. At equal distances the lower product stays.
std::optional<std::size_t> KarnaughMapWidget::ProductAt(const QPoint& point) const {
  std::optional<std::size_t> nearest;
  int best = 0;
  for (std::size_t i = 0; i < products_.size(); ++i) {
    for (const auto& [map, loop] : LoopShapes(i)) {
      // An open side reaches past the map over its labels, so being inside the loop's rectangle is
      // not enough.
      if (!MapRect(map).contains(point) || !loop.contains(point)) continue;
      // The distance to the loop's line inside the map.
      const int distance = std::min({point.x() - loop.left(), loop.right() - point.x(),
                                     point.y() - loop.top(), loop.bottom() - point.y()});
      if (!nearest || distance < best) {
        nearest = i;
        best = distance;
      }
    }
  }
  return nearest;
}

void KarnaughMapWidget::SetHighlighted(std::optional<std::size_t> product) {
  // An index past the end counts as no highlight, which keeps the painting within products_.
  if (product && *product >= products_.size()) product.reset();
  if (product == highlighted_) return;
  highlighted_ = product;
  update();
}

void KarnaughMapWidget::mouseMoveEvent(QMouseEvent* event) {
  const std::optional<std::size_t> product = ProductAt(event->position().toPoint());
  // Only a change is reported, not each move. Off the loops the signal carries no product and the
  // highlight stays as it is until SetHighlighted is called.
  if (product != hovered_) {
    hovered_ = product;
    if (product) SetHighlighted(product);
    emit ProductHovered(product);
  }
  QWidget::mouseMoveEvent(event);
}

void KarnaughMapWidget::leaveEvent(QEvent* event) {
  // Without the reset, coming back onto the same loop would look like no change and go unreported.
  if (hovered_) {
    hovered_.reset();
    emit ProductHovered(std::nullopt);
  }
  QWidget::leaveEvent(event);
}

void KarnaughMapWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const KarnaughColors colors = Colors();
  painter.fillRect(rect(), ToQColor(colors.ground));
  for (std::size_t m = 0; m < layout_.map_count; ++m) PaintMap(painter, colors, m);
  // The loops: the highlighted one bold and last, the others faint while one is.
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < products_.size(); ++i) {
    // An empty highlighted_ differs from each index, so without a highlight the loops are all
    // listed here in product order.
    if (i != highlighted_) order.push_back(i);
  }
  if (highlighted_) order.push_back(*highlighted_);
  PaintLoops(painter, colors, order);
  PaintBadges(painter, colors, order);
  painter.setFont(font());
}

void KarnaughMapWidget::PaintMap(QPainter& painter, const KarnaughColors& colors,
                                 std::size_t m) const {
  const int cell = CellSize();
  const QRect area = MapRect(m);
  painter.setPen(ToQColor(colors.text));
  // The map label, the captions and the Gray-code labels.
  const QString corner =
      FromBytes(layout_.row_caption) + QStringLiteral(" \\ ") + FromBytes(layout_.column_caption);
  const QString head = layout_.map_labels.empty()
                           ? corner
                           : FromBytes(layout_.map_labels[m]) + QStringLiteral(":  ") + corner;
  // The head takes the upper 18 of the 36 pixels above the map and the column labels the lower 18.
  painter.drawText(QRect(area.left() - kLabelWidth, area.top() - kLabelHeight,
                         area.width() + kLabelWidth, kLabelHeight / 2),
                   Qt::AlignLeft | Qt::AlignVCenter, head);
  for (std::size_t c = 0; c < layout_.columns; ++c) {
    painter.drawText(QRect(area.left() + static_cast<int>(c) * cell, area.top() - kLabelHeight / 2,
                           cell, kLabelHeight / 2),
                     Qt::AlignCenter, FromBytes(layout_.column_labels[c]));
  }
  for (std::size_t r = 0; r < layout_.rows; ++r) {
    painter.drawText(QRect(area.left() - kLabelWidth, area.top() + static_cast<int>(r) * cell,
                           kLabelWidth - 6, cell),
                     Qt::AlignRight | Qt::AlignVCenter, FromBytes(layout_.row_labels[r]));
  }
  // The cells.
  for (std::size_t r = 0; r < layout_.rows; ++r) {
    for (std::size_t c = 0; c < layout_.columns; ++c) {
      // Here the name means the cell's rectangle and hides the pixel size declared above.
      const QRect cell = CellRect(m, r, c);
      const KarnaughCell state = Cell(m, r, c);
      const bool agrees = state == KarnaughCell::kOne;
      const bool free = state == KarnaughCell::kDontCare;
      painter.fillRect(cell, ToQColor(free     ? colors.free_cell
                                      : agrees ? colors.agreeing_cell
                                               : colors.other_cell));
      painter.setPen(ToQColor(colors.grid));
      painter.drawRect(cell);
      painter.setPen(ToQColor(free     ? colors.free_digit
                              : agrees ? colors.agreeing_digit
                                       : colors.other_digit));
      painter.drawText(cell, Qt::AlignCenter, FromBytes(CellText(state)));
    }
  }
}

void KarnaughMapWidget::PaintLoops(QPainter& painter, const KarnaughColors& colors,
                                   const std::vector<std::size_t>& order) const {
  for (const std::size_t i : order) {
    QColor color = ToQColor(colors.loops[i]);
    const bool bold = highlighted_ == i;
    if (highlighted_ && !bold) color.setAlphaF(0.35f);
    QPen pen(color, bold ? 4.0 : 2.2);
    pen.setStyle(bold ? Qt::SolidLine : LoopStyle(i));
    painter.setBrush(Qt::NoBrush);
    for (const auto& [map, loop] : LoopShapes(i)) {
      // The line's outline cut at the map's edge and filled, rather than a clip, which a
      // saved SVG picture would not keep.
      QPainterPath outline;
      outline.addRoundedRect(loop, 9, 9);
      // The stroker takes width and dashes from the pen, so the filled outline keeps the loop's
      // line style.
      QPainterPathStroker stroker(pen);
      QPainterPath edge;
      edge.addRect(MapRect(map).adjusted(-1, -1, 1, 1));
      painter.fillPath(stroker.createStroke(outline).intersected(edge), color);
    }
  }
}

void KarnaughMapWidget::PaintBadges(QPainter& painter, const KarnaughColors& colors,
                                    const std::vector<std::size_t>& order) const {
  // The numbers last, over every line, each in a corner of a cell of its loop, where the
  // list shows it too.
  const std::vector<QRect> badges = BadgeRects();
  painter.setFont(BadgeFont());
  for (const std::size_t i : order) {
    if (badges[i].isNull()) continue;
    QColor color = ToQColor(colors.loops[i]);
    if (highlighted_ && highlighted_ != i) color.setAlphaF(0.35f);
    painter.fillRect(badges[i], color);
    // The number's colour is derived from the loop colour under it and stays at full strength when
    // the badge fades.
    painter.setPen(ToQColor(Legible(colors.loops[i])));
    painter.drawText(badges[i], Qt::AlignCenter, QString::number(i + 1));
  }
}

QFont KarnaughMapWidget::BadgeFont() const {
  QFont small = font();
  // A font sized in pixels reports -1 points and so gets the lower limit of 6.
  small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.8));
  return small;
}

QSize KarnaughMapWidget::BadgeSize(std::size_t product) const {
  const QFontMetrics metrics(BadgeFont());
  return QSize(metrics.horizontalAdvance(QString::number(product + 1)) + 4, metrics.height());
}

int KarnaughMapWidget::CellSize() const {
  // A cell holds its digit in the middle and a number in each corner beside it, clear of the
  // digit to its left and right and clear of each other above and below.
  const QFontMetrics digits(font());
  int digit = 0;
  for (const char* text : {"0", "1", "-"}) digit = std::max(digit, digits.horizontalAdvance(text));
  // The last product's number has the most digits, so its badge is the measure for the cells.
  // Without products the badge of number 1 is used, which also avoids subtracting from an unsigned
  // zero.
  const QSize badge = BadgeSize(products_.empty() ? 0 : products_.size() - 1);
  // With a digit 8 wide and a badge of 16 by 12, the width needs 8 + 2 * (16 + 2) + 2 = 46 and the
  // height 2 * (12 + 2) + 2 = 30, so the cell is 46.
  return std::max({kMinCell, digit + 2 * (badge.width() + kBadgeInset) + 2,
                   2 * (badge.height() + kBadgeInset) + 2});
}

// Font, alignment and text match those PaintMap draws with, so this is the space the digit takes.
QRect KarnaughMapWidget::DigitRect(std::size_t map, std::size_t row, std::size_t column) const {
  return QFontMetrics(font()).boundingRect(CellRect(map, row, column), Qt::AlignCenter,
                                           FromBytes(CellText(Cell(map, row, column))));
}

std::vector<QRect> KarnaughMapWidget::BadgeRects() const {
  // How many loops cover each cell: a number goes preferably into a cell that its loop alone
  // covers (an irredundant cover has one for each loop), at a corner of the loop itself, and
  // never into a corner that another number took.
  std::vector<int> covering(cells_.size(), 0);
  std::vector<std::vector<KarnaughRect>> pieces;
  const auto index = [this](std::size_t map, std::size_t row, std::size_t column) {
    return (map * layout_.rows + row) * layout_.columns + column;
  };
  for (const Cube& product : products_) {
    pieces.push_back(LoopRects(layout_, product));
    for (const KarnaughRect& piece : pieces.back()) {
      for (std::size_t r = piece.top; r < piece.top + piece.height; ++r) {
        for (std::size_t c = piece.left; c < piece.left + piece.width; ++c) {
          // The loop counts itself, so covering less 1 is the number of other loops on the cell.
          ++covering[index(piece.map, r, c)];
        }
      }
    }
  }
  std::vector<bool> taken(cells_.size() * 4, false);  // a cell's corners, clockwise from top left
  std::vector<QRect> badges(products_.size());
  // Products choose in order and an earlier choice is not revised for a later one. The highlight
  // plays no part, so the numbers stay put while it moves.
  for (std::size_t i = 0; i < products_.size(); ++i) {
    std::optional<std::size_t> best;
    int best_score = 0;
    QRect best_rect;
    const QSize size = BadgeSize(i);
    for (const KarnaughRect& piece : pieces[i]) {
      for (std::size_t r = piece.top; r < piece.top + piece.height; ++r) {
        for (std::size_t c = piece.left; c < piece.left + piece.width; ++c) {
          const std::size_t cell = index(piece.map, r, c);
          // At an open side the loop runs on, so it has no corner there.
          const bool top = r == piece.top && !piece.open_top;
          const bool bottom = r + 1 == piece.top + piece.height && !piece.open_bottom;
          const bool left = c == piece.left && !piece.open_left;
          const bool right = c + 1 == piece.left + piece.width && !piece.open_right;
          const bool loop_corner[4] = {top && left, top && right, bottom && right, bottom && left};
          for (int corner = 0; corner < 4; ++corner) {
            const std::size_t spot = cell * 4 + static_cast<std::size_t>(corner);
            if (taken[spot]) continue;
            // The weights keep the wishes in rank: 16 for each other loop on the cell, 8 for a
            // spot off the loop's own corners, at most 3 for the corner number. A bottom-left spot
            // off those corners in an unshared cell scores 8 + 3 = 11 and still beats the loop's
            // top-left corner in a cell shared with one other loop, 16.
            const int score = (covering[cell] - 1) * 16 + (loop_corner[corner] ? 0 : 8) + corner;
            if (best && score >= best_score) continue;
            best = spot;
            best_score = score;
            const QRect area = CellRect(piece.map, r, c);
            // Corners 0 and 3 lie on the left, 0 and 1 at the top. For a 34-pixel cell at 52,
            // right() is 85, so a badge 10 wide starts at 85 + 1 - 2 - 10 = 74 and ends 2 pixels
            // before the edge.
            const int x = corner == 0 || corner == 3
                              ? area.left() + kBadgeInset
                              : area.right() + 1 - kBadgeInset - size.width();
            const int y = corner < 2 ? area.top() + kBadgeInset
                                     : area.bottom() + 1 - kBadgeInset - size.height();
            best_rect = QRect(QPoint(x, y), size);
          }
        }
      }
    }
    // Every corner of the loop's cells taken (never so in an irredundant cover): no number.
    if (!best) continue;
    taken[*best] = true;
    badges[i] = best_rect;
  }
  return badges;
}

}  // namespace boolequ
