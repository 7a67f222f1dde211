// The list of the products of "agree" beside the Karnaugh map of the answer overview.
#pragma once

#include <QListWidget>
#include <functional>

namespace boolequ {

// A list widget that tells when the mouse leaves it, so that the loop of the selected product
// (if any) is highlighted again instead of the last one hovered.
class ProductListWidget : public QListWidget {
 public:
  using QListWidget::QListWidget;
  // Called when the mouse leaves the list.
  std::function<void()> left;

 protected:
  void leaveEvent(QEvent* event) override;
};

}  // namespace boolequ
