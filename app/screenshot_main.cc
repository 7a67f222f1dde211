// Takes the pictures of the program's windows for docs/, drawn under a virtual X server by
// tools/screenshot.sh.
//
//   boolequ-screenshot FOLDER [PICTURE...]
//     writes the pictures named (every one when none is named) into FOLDER:
//     screenshot.png       the window after solving the default equation
//     tooltip.png          e1's tooltip over the window
//     answer_overview.png  the answer overview, its first product selected
//     overview_beside.png  the window with the answer overview open beside it
//     history.png          the history list under e1 after a few solves
//     reading.png          "How this side is read" of a side in another tool's notation
//     solve_for.png        the Solve-for window with a*x+b = c solved for X
//     guide.png            the guide
//   boolequ-screenshot FILE.png [OVERVIEW.png [READING.png [SOLVE_FOR.png]]]
//     writes the window's picture, then those of the answer overview, "How this side is
//     read" and the Solve-for window, each to the file given.
//
// The pictures of a single window are that window's own drawing; those with a tooltip, a
// menu or two windows are grabbed from the screen, over a plain backdrop.
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolTip>
#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>

#include "frm_bool_equ/answer_overview_dialog.h"
#include "frm_bool_equ/frm_boolean_equ.h"
#include "frm_bool_equ/guide_window.h"
#include "frm_bool_equ/reading_dialog.h"
#include "frm_bool_equ/row_view.h"
#include "frm_bool_equ/solve_for_window.h"

namespace {

// The window's upper part, down to halfway to the Answer list: where a field's tooltip or
// menu shows.
QRect UpperWindow(const boolequ::Tfrm_boolean_equ& form) {
  const QRect window = form.frameGeometry();
  return QRect(window.topLeft(), QSize(window.width(), form.RET->y() / 2));
}

// The pictures, in the order they are taken.
const char* const kPictures[] = {"screenshot.png",      "tooltip.png", "answer_overview.png",
                                 "overview_beside.png", "history.png", "reading.png",
                                 "solve_for.png",       "guide.png"};
// The pictures of the list form, in the order of its files.
const char* const kListed[] = {"screenshot.png", "answer_overview.png", "reading.png",
                               "solve_for.png"};
// The backdrop shown around the windows in the pictures grabbed from the screen.
constexpr int kMargin = 12;

void PrintUsage() {
  std::fprintf(stderr,
               "usage: boolequ-screenshot FOLDER [PICTURE...]\n"
               "       boolequ-screenshot FILE.png [OVERVIEW.png [READING.png [SOLVE_FOR.png]]]\n"
               "The first form writes into FOLDER the pictures named, or every one of:\n ");
  for (const char* picture : kPictures) std::fprintf(stderr, " %s", picture);
  std::fprintf(stderr, "\n");
}

// Lets the windows lay themselves out and draw.
void Settle(int ms) {
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Waits while the work is under way, at most 20 seconds.
template <typename Busy>
void WaitWhile(Busy busy) {
  QElapsedTimer settle;
  settle.start();
  while (busy() && settle.elapsed() < 20000) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
}

// The part of the screen around these areas, with a margin of the backdrop.
QPixmap GrabScreen(std::initializer_list<QRect> areas) {
  QRect area;
  for (const QRect& part : areas) area |= part;
  QScreen* screen = QGuiApplication::primaryScreen();
  area = area.marginsAdded(QMargins(kMargin, kMargin, kMargin, kMargin)) & screen->geometry();
  return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
}

// The tooltip shown, or null.
QWidget* ShownToolTip() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->inherits("QTipLabel") && widget->isVisible()) return widget;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // A caret that does not blink, so that every run draws the same pictures.
  QApplication::setCursorFlashTime(0);
  // Each picture's file; a picture without one is not taken.
  std::map<QString, QString> files;
  if (argc >= 2 && QDir(QString::fromLocal8Bit(argv[1])).exists()) {
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (const char* picture : kPictures) {
      if (argc == 2) files[picture] = folder.filePath(picture);
    }
    for (int i = 2; i < argc; ++i) {
      const QString picture = QString::fromLocal8Bit(argv[i]);
      if (std::find(std::begin(kPictures), std::end(kPictures), picture) == std::end(kPictures)) {
        std::fprintf(stderr, "boolequ-screenshot: no picture is named %s\n", argv[i]);
        PrintUsage();
        return 2;
      }
      files[picture] = folder.filePath(picture);
    }
  } else if (argc >= 2 && argc <= 5) {
    for (int i = 1; i < argc; ++i) files[kListed[i - 1]] = QString::fromLocal8Bit(argv[i]);
  } else {
    PrintUsage();
    return 2;
  }
  const auto wanted = [&files](const char* picture) { return files.count(picture) > 0; };
  bool written = true;
  const auto save = [&files, &written](const char* picture, const QPixmap& pixmap) {
    const QString& file = files[picture];
    if (!pixmap.save(file, "PNG")) {
      std::fprintf(stderr, "boolequ-screenshot: cannot write %s\n", qPrintable(file));
      written = false;
    }
  };

  // A plain backdrop under the windows, for the pictures grabbed from the screen.
  QWidget backdrop(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
  QPalette backdrop_colour = backdrop.palette();
  backdrop_colour.setColor(QPalette::Window, QColor(0x6b, 0x77, 0x82));
  backdrop.setPalette(backdrop_colour);
  backdrop.setAutoFillBackground(true);
  backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry());
  backdrop.show();

  boolequ::Tfrm_boolean_equ form;
  form.move(2 * kMargin, 2 * kMargin);
  form.show();
  form.Button1Click();
  form.RET->SelectRows(1, 1);
  form.activateWindow();
  form.RET->setFocus();
  Settle(300);
  if (wanted("screenshot.png")) save("screenshot.png", form.grab());

  if (wanted("tooltip.png")) {
    // As when the mouse rests on e1.
    QToolTip::showText(form.e1->mapToGlobal(QPoint(60, form.e1->height() / 2)), form.e1->toolTip(),
                       form.e1);
    Settle(500);
    const QWidget* tip = ShownToolTip();
    if (tip == nullptr) {
      std::fprintf(stderr, "boolequ-screenshot: e1's tooltip was not shown\n");
      return 1;
    }
    save("tooltip.png", GrabScreen({UpperWindow(form), tip->frameGeometry()}));
    QToolTip::hideText();
    Settle(300);
  }

  if (wanted("answer_overview.png") || wanted("overview_beside.png")) {
    form.ShowAnswerOverview();
    boolequ::AnswerOverviewDialog* dialog = form.OverviewWindow();
    if (dialog == nullptr) return 1;
    // The overview is computed beside the window; the first product is selected, so that
    // the picture shows a product and its loop drawn together.
    WaitWhile([dialog] { return dialog->Computing(); });
    if (dialog->ProductList() != nullptr) dialog->ProductList()->setCurrentRow(0);
    Settle(500);
    if (wanted("answer_overview.png")) save("answer_overview.png", dialog->grab());
    if (wanted("overview_beside.png")) {
      save("overview_beside.png", GrabScreen({form.frameGeometry(), dialog->frameGeometry()}));
    }
    dialog->close();
    form.activateWindow();
    Settle(300);
  }

  if (wanted("history.png")) {
    const char* const equations[][2] = {
        {"a*not(b)+c", "c+a"}, {"a/b", "not(a)*b+a*not(b)"}, {"x*y+z", "1"}, {"a+b*c", "b+a*c"}};
    for (const auto& equation : equations) {
      form.e1->setText(QString::fromUtf8(equation[0]));
      form.e2->setText(QString::fromUtf8(equation[1]));
      form.Button1Click();
    }
    form.e1->setFocus();
    Settle(300);
    // As Alt+Down in e1 shows it.
    std::unique_ptr<QMenu> menu(form.NewHistoryMenu(form.e1));
    menu->popup(form.e1->mapToGlobal(QPoint(0, form.e1->height())));
    Settle(500);
    save("history.png", GrabScreen({UpperWindow(form), menu->frameGeometry()}));
    menu->close();
    Settle(300);
  }

  if (wanted("reading.png")) {
    form.e1->setText(QStringLiteral("a | b & !c"));
    form.Button1Click();
    form.ShowExplanation(form.e1);
    auto* reading = form.findChild<boolequ::ReadingDialog*>();
    if (reading == nullptr) return 1;
    Settle(300);
    save("reading.png", reading->grab());
    reading->close();
  }

  if (wanted("solve_for.png")) {
    form.e1->setText(QStringLiteral("a*x+b"));
    form.e2->setText(QStringLiteral("c"));
    boolequ::SolveForWindow* window = form.ShowSolveFor();
    // The window reads the equation and solves beside the main window.
    const auto busy = [window] { return window->Busy(); };
    WaitWhile(busy);
    for (QCheckBox* box : window->Unknowns()) box->setChecked(box->text() == "X");
    window->FurtherEquations()->setPlainText(QStringLiteral("# one LEFT = RIGHT a line"));
    window->Solve();
    WaitWhile(busy);
    Settle(300);
    save("solve_for.png", window->grab());
    window->close();
  }

  if (wanted("guide.png")) {
    form.ShowHelp();
    auto* guide = form.findChild<boolequ::GuideWindow*>();
    if (guide == nullptr) return 1;
    Settle(500);
    save("guide.png", guide->grab());
    guide->close();
  }
  return written ? 0 : 1;
}
