// The "Don't care where:" field of the answer overview.
#pragma once

#include <QLineEdit>

namespace boolequ {

// A line edit whose Enter applies the condition and goes no further, to the dialog's default
// button, which would close the window.
class ConditionField : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace boolequ
