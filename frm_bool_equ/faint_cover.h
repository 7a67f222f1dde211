// What the answer overview lays over the overview of the previous equation.
#pragma once

#include <QWidget>

namespace boolequ {

// Lies over `content` and draws it faint: the window's ground over all of it, partly
// transparent. Clicks and the focus go through to the controls under it; it follows the
// content's size.
class FaintCover : public QWidget {
 public:
  explicit FaintCover(QWidget* content);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace boolequ
