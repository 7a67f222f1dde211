// Start-up of the window program: the application object, the main window, the message loop.
#include <QApplication>
#include <QIcon>

#include "frm_bool_equ/frm_boolean_equ.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("boolequ"));
  QApplication::setDesktopFileName(QStringLiteral("boolequ"));
  // The installed icon, built into the program from the same SVG file.
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/boolequ.svg")));
  boolequ::Tfrm_boolean_equ form;
  boolequ::frm_boolean_equ = &form;
  form.show();
  const int status = QApplication::exec();
  boolequ::frm_boolean_equ = nullptr;
  return status;
}
