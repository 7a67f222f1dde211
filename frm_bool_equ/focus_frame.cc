/*
 * Outlines a focused view inside its viewport.
 */
#include "frm_bool_equ/focus_frame.h"

#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QWidget>

namespace boolequ {
namespace {

// The width of the frame in pixels.
constexpr int kFocusFrameWidth = 2;

}  // namespace

void DrawFocusFrame(QPainter& painter, const QWidget& view, const QWidget& viewport) {
  if (!view.hasFocus()) return;
  painter.save();
  painter.setPen(
      QPen(view.palette().color(QPalette::Active, QPalette::Highlight), kFocusFrameWidth));
  painter.setBrush(Qt::NoBrush);
  // The pen is centred on the rectangle's edge. In a viewport 100 wide, half is 1 and the edges
  // lie at 1 and 98, so both pixels stay visible.
  const int half = kFocusFrameWidth / 2;
  painter.drawRect(viewport.rect().adjusted(half, half, -half - 1, -half - 1));
  painter.restore();
}

}  // namespace boolequ
