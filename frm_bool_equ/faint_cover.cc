/*
 * Tints a content widget by painting a translucent layer over it, kept at the content's size by an
 * event filter.
 */
#include "frm_bool_equ/faint_cover.h"

#include <QEvent>
#include <QPainter>

namespace boolequ {
namespace {

// How strongly the previous equation's overview is drawn.
constexpr qreal kPreviousOpacity = 0.35;

}  // namespace

FaintCover::FaintCover(QWidget* content) : QWidget(content) {
  setObjectName(QStringLiteral("faintCover"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  content->installEventFilter(this);
  setGeometry(content->rect());
  raise();
  show();
}

bool FaintCover::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  // The base class does not consume the event, so the content still handles its own resize.
  return QWidget::eventFilter(watched, event);
}

void FaintCover::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QColor ground = palette().color(QPalette::Window);
  // The ground is 65% opaque, leaving 35% of what lies below.
  ground.setAlphaF(static_cast<float>(1 - kPreviousOpacity));
  painter.fillRect(rect(), ground);
}

}  // namespace boolequ
