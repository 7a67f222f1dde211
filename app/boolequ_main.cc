// Start-up of the window program: the application object, the main window, the message loop.
#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include "frm_bool_equ/frm_boolean_equ.h"

namespace {

// The program's icon, drawn like the installed boolequ.svg (no image plugins needed).
QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 64}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 64.0, size / 64.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2f, 0x5d, 0x8a));
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(10, 12, 44, 3));
    painter.drawRect(QRectF(10, 49, 44, 3));
    painter.drawRect(QRectF(20, 27, 24, 4));
    painter.drawRect(QRectF(20, 35, 24, 4));
    painter.setBrush(QColor(0xf2, 0xc1, 0x4e));
    painter.drawEllipse(QPointF(13, 33), 5, 5);
    painter.drawRect(QRectF(48, 26, 5, 14));
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("boolequ"));
  QApplication::setDesktopFileName(QStringLiteral("boolequ"));
  QApplication::setWindowIcon(ProgramIcon());
  boolequ::Tfrm_boolean_equ form;
  boolequ::frm_boolean_equ = &form;
  form.show();
  const int status = QApplication::exec();
  boolequ::frm_boolean_equ = nullptr;
  return status;
}
