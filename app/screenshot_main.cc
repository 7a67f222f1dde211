// Shows the main window, solves the equation in its fields and saves the window's picture:
// boolequ-screenshot FILE.png. Used by tools/screenshot.sh.
#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <cstdio>

#include "frm_bool_equ/frm_boolean_equ.h"
#include "frm_bool_equ/row_view.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: boolequ-screenshot FILE.png\n");
    return 2;
  }
  boolequ::Tfrm_boolean_equ form;
  form.show();
  form.Button1Click();
  form.RET->SelectRows(1, 1);
  form.RET->setFocus();
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 50);
  if (!form.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "boolequ-screenshot: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
