// Shows the main window, solves the equation in its fields and saves the window's picture;
// with a second file, also opens the answer overview and saves the dialog's picture; with a
// third, solves a side written in another tool's notation and saves the picture of "How
// this side is read"; with a fourth, solves a*x+b = c for X in the Solve-for window and saves
// its picture: boolequ-screenshot FILE.png [OVERVIEW.png [READING.png [SOLVE_FOR.png]]].
// Used by tools/screenshot.sh.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <cstdio>

#include "frm_bool_equ/answer_overview_dialog.h"
#include "frm_bool_equ/frm_boolean_equ.h"
#include "frm_bool_equ/reading_dialog.h"
#include "frm_bool_equ/row_view.h"
#include "frm_bool_equ/solve_for_window.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc < 2 || argc > 5) {
    std::fprintf(stderr,
                 "usage: boolequ-screenshot FILE.png [OVERVIEW.png [READING.png "
                 "[SOLVE_FOR.png]]]\n");
    return 2;
  }
  boolequ::Tfrm_boolean_equ form;
  form.show();
  form.Button1Click();
  form.RET->SelectRows(1, 1);
  form.activateWindow();
  form.RET->setFocus();
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 50);
  if (!form.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "boolequ-screenshot: cannot write %s\n", argv[1]);
    return 1;
  }
  if (argc >= 3) {
    form.ShowAnswerOverview();
    boolequ::AnswerOverviewDialog* dialog = form.OverviewWindow();
    if (dialog == nullptr) return 1;
    // The overview is computed beside the window; the first product is selected, so that
    // the picture shows a product and its loop drawn together.
    settle.restart();
    while (dialog->Computing() && settle.elapsed() < 20000) {
      QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (dialog->ProductList() != nullptr) dialog->ProductList()->setCurrentRow(0);
    settle.restart();
    while (settle.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!dialog->grab().save(QString::fromLocal8Bit(argv[2]), "PNG")) {
      std::fprintf(stderr, "boolequ-screenshot: cannot write %s\n", argv[2]);
      return 1;
    }
  }
  if (argc >= 4) {
    form.e1->setText(QStringLiteral("a | b & !c"));
    form.Button1Click();
    form.ShowExplanation(form.e1);
    auto* reading = form.findChild<boolequ::ReadingDialog*>();
    if (reading == nullptr) return 1;
    settle.restart();
    while (settle.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!reading->grab().save(QString::fromLocal8Bit(argv[3]), "PNG")) {
      std::fprintf(stderr, "boolequ-screenshot: cannot write %s\n", argv[3]);
      return 1;
    }
  }
  if (argc == 5) {
    form.e1->setText(QStringLiteral("a*x+b"));
    form.e2->setText(QStringLiteral("c"));
    boolequ::SolveForWindow* window = form.ShowSolveFor();
    // The window reads the equation and solves beside the main window.
    const auto wait = [&settle, window] {
      settle.restart();
      while (window->Busy() && settle.elapsed() < 20000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
      }
    };
    wait();
    for (QCheckBox* box : window->Unknowns()) box->setChecked(box->text() == "X");
    window->FurtherEquations()->setPlainText(QStringLiteral("# one LEFT = RIGHT a line"));
    window->Solve();
    wait();
    settle.restart();
    while (settle.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!window->grab().save(QString::fromLocal8Bit(argv[4]), "PNG")) {
      std::fprintf(stderr, "boolequ-screenshot: cannot write %s\n", argv[4]);
      return 1;
    }
  }
  return 0;
}
