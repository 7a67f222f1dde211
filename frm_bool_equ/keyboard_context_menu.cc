#include "frm_bool_equ/keyboard_context_menu.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

namespace boolequ {
namespace {

// Turns Shift+F10 on a widget into the keyboard context-menu event that the Menu key sends,
// at the text cursor of a text control and at the middle of any other.
class ShiftF10Filter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F10 || key->modifiers() != Qt::ShiftModifier) return false;
    auto* widget = static_cast<QWidget*>(watched);
    QPoint at = widget->rect().center();
    const QVariant cursor = widget->inputMethodQuery(Qt::ImCursorRectangle);
    if (cursor.isValid() && !cursor.toRect().isNull()) at = cursor.toRect().center();
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
      at = area->viewport()->mapTo(widget, area->viewport()->rect().center());
    }
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, widget->mapToGlobal(at),
                           key->modifiers());
    QApplication::sendEvent(widget, &menu);
    return true;
  }
};

}  // namespace

void InstallShiftF10ContextMenu() {
  static ShiftF10Filter* filter = nullptr;
  if (filter != nullptr || QCoreApplication::instance() == nullptr) return;
  filter = new ShiftF10Filter(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(filter);
}

}  // namespace boolequ
