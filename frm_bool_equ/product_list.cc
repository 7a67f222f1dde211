/*
 * Runs the optional callback before the list's own leave handling.
 */
#include "frm_bool_equ/product_list.h"

namespace boolequ {

void ProductListWidget::leaveEvent(QEvent* event) {
  if (left) left();
  QListWidget::leaveEvent(event);
}

}  // namespace boolequ
