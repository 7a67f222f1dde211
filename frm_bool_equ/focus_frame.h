// The focus frame that a view draws inside its viewport, so that it shows in every style
// (some draw none around a scroll area): the row views and the overview's formula boxes.
#pragma once

class QPainter;
class QWidget;

namespace boolequ {

// Draws the frame along the inner edge of `viewport` when `view` has the focus.
void DrawFocusFrame(QPainter& painter, const QWidget& view, const QWidget& viewport);

}  // namespace boolequ
