/*
 * Accepts Return and keypad Enter after QLineEdit has handled them, since QLineEdit leaves them
 * ignored.
 */
#include "frm_bool_equ/condition_field.h"

#include <QKeyEvent>

namespace boolequ {

void ConditionField::keyPressEvent(QKeyEvent* event) {
  QLineEdit::keyPressEvent(event);
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) event->accept();
}

}  // namespace boolequ
