// Start-up of the window program: the application object, the main window, the message loop.
#include <QApplication>
#include <QIcon>
#include <QSettings>

#include "frm_bool_equ/frm_boolean_equ.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("boolequ"));
  QApplication::setDesktopFileName(QStringLiteral("boolequ"));
  // The installed icon, built into the program from the same SVG file.
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/boolequ.svg")));
  boolequ::Tfrm_boolean_equ form;
  boolequ::frm_boolean_equ = &form;
  // The user's settings file, which holds the history only once the user asks to keep it.
  form.UseSettingsFile(QSettings(QSettings::IniFormat, QSettings::UserScope,
                                 QStringLiteral("boolequ"), QStringLiteral("boolequ"))
                           .fileName());
  form.show();
  const int status = QApplication::exec();
  boolequ::frm_boolean_equ = nullptr;
  return status;
}
