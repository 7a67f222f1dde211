// The Karnaugh map of the answer overview: agreeing cells marked "1" on a tinted ground, the
// others "0", the rows that a don't-care condition leaves free "-" on a ground of their own,
// each product of "agree" as a loop of its own colour, line style and number (open where it
// wraps around an edge). For assistive technology the map is a table of its cells
// (karnaugh_map_accessible.cc).
#pragma once

#include <QColor>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "overview/cover_graph.h"
#include "overview/karnaugh_colors.h"
#include "overview/karnaugh_layout.h"

class QAccessibleInterface;

namespace boolequ {

// The colour of the map's arithmetic as Qt paints it, and back.
QColor ToQColor(const Rgb& color);
Rgb RgbOf(const QColor& color);

// Draws the Karnaugh map(s). One product may be highlighted: its loop drawn bold, the others
// faint.
class KarnaughMapWidget : public QWidget {
  Q_OBJECT

 public:
  // `products` is the minimal "agree" cover; names 2 to 6. `dont_care` tells the rows that
  // the condition leaves free (none without it).
  KarnaughMapWidget(const std::vector<std::string>& names, std::vector<Cube> products,
                    QWidget* parent = nullptr,
                    const std::function<bool(std::uint64_t row)>& dont_care = {});

  const KarnaughLayout& Layout() const { return layout_; }
  const std::vector<Cube>& Products() const { return products_; }
  // Whether the cell shows an agreeing row (a product of "agree" covers it).
  bool Agrees(std::uint64_t row) const;
  // What a cell shows: "0", "1" or, where the condition leaves its row free, "-".
  KarnaughCell Cell(std::size_t map, std::size_t row, std::size_t column) const;
  QSize sizeHint() const override;

  // The colours as painted now (from the widget's palette).
  KarnaughColors Colors() const;
  // The product whose loop is nearest to the point among the loops around it.
  std::optional<std::size_t> ProductAt(const QPoint& point) const;
  // Where a cell of a map stands in the widget.
  QRect CellRect(std::size_t map, std::size_t row, std::size_t column) const;
  // Where a cell's digit is drawn (the digit's whole line box, centred in the cell).
  QRect DigitRect(std::size_t map, std::size_t row, std::size_t column) const;
  // Where each product's number is drawn: in a corner of a cell of its loop, clear of the
  // cell's digit and of every other number; null for a number with no free corner.
  std::vector<QRect> BadgeRects() const;
  // The side of a cell: wide enough for its digit with a number in each corner.
  int CellSize() const;
  // "A=0 B=1 C=1: 1", the accessible name of a cell; a free cell ends in ": free".
  QString CellName(std::size_t map, std::size_t row, std::size_t column) const;

  void SetHighlighted(std::optional<std::size_t> product);
  std::optional<std::size_t> Highlighted() const { return highlighted_; }

 signals:
  // The mouse came over a product's loop (or left the loops: nullopt).
  void ProductHovered(std::optional<std::size_t> product);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QRect MapRect(std::size_t map) const;  // the cells of one map
  QFont BadgeFont() const;               // of the products' numbers
  QSize BadgeSize(std::size_t product) const;
  // The drawn rectangles of a product's loop, with the map each belongs to.
  std::vector<std::pair<std::size_t, QRect>> LoopShapes(std::size_t product) const;
  // The parts of the picture, in the order they are painted.
  void PaintMap(QPainter& painter, const KarnaughColors& colors, std::size_t map) const;
  void PaintLoops(QPainter& painter, const KarnaughColors& colors,
                  const std::vector<std::size_t>& order) const;
  void PaintBadges(QPainter& painter, const KarnaughColors& colors,
                   const std::vector<std::size_t>& order) const;

  std::vector<std::string> names_;
  KarnaughLayout layout_;
  std::vector<Cube> products_;
  std::vector<KarnaughCell> cells_;  // as KarnaughCells orders them
  std::optional<std::size_t> highlighted_;
  std::optional<std::size_t> hovered_;
};

// Makes the accessible table of a KarnaughMapWidget; installed once by the first map.
QAccessibleInterface* KarnaughMapAccessibleFactory(const QString& class_name, QObject* object);

}  // namespace boolequ
