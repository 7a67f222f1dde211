// The "Solve for" window: the variables of the window's equation as check boxes (the
// unknowns), a box for further equations (one LEFT = RIGHT a line), and the lines of the
// solution for the checked unknowns, each with Copy. Its work (reading the equation, solving)
// runs beside the main window's work through the window's runner, with its progress and
// Cancel in this window, so the main window stays free and typing goes on. The further
// equations are read as they are typed: a line under the box names the first line whose side
// is not read as written.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

#include "frm_bool_equ/background_work.h"
#include "frm_bool_equ/dialog_work.h"
#include "solve/equation_system.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace boolequ {

// The most bytes of solution lines that the window shows; longer ones are left to
// `boolequ-cli solve-for`.
inline constexpr std::size_t kMaxShownSolution = 4'000'000;

class SolveForWindow : public QWidget {
  Q_OBJECT

 public:
  // The solve of the system (SolveEquationSystem by default); it runs on a worker thread.
  using SystemSolveFunction = std::function<SystemSolve(
      std::vector<EquationText> equations, TreeStore& store, const SolveControl& control)>;

  // The work runs through `work`, the main window's runner.
  explicit SolveForWindow(BackgroundWork& work, QWidget* parent = nullptr);

  // Replaces the solve of the system (tests hold it).
  void SetSolveFunction(SystemSolveFunction solve);
  // The decimal separator of the work started from now on ("." until set), the main window's.
  void SetDecimalSeparator(char decimal_separator) { decimal_separator_ = decimal_separator; }

  // Takes the equation LEFT = RIGHT and offers its variables as the unknowns (read in the
  // background); the checks of names that stay are kept. The results are cleared. Ignored
  // while the window's work runs.
  void SetEquation(const QString& left, const QString& right);
  // Solves the equation and the further equations for the checked unknowns, in the
  // background with progress and Cancel in this window, and shows the lines or the
  // failure's message when it has ended. Ignored while the window's work runs.
  void Solve();
  // Whether the window's work (reading the equation or solving) runs.
  bool Busy() const;

  // The unknowns' check boxes, in name order.
  const std::vector<QCheckBox*>& Unknowns() const { return unknowns_; }
  QPlainTextEdit* FurtherEquations() const { return further_; }
  // The line under the box on the first further equation that is not read as written (its
  // tooltip lists all that the solver says of that side); empty when there is none.
  QString MisreadLine() const;
  // Whether a reading of the box's text is due after a pause in typing or being made.
  bool ReadingPending() const;
  QPushButton* SolveButton() const { return solve_; }
  QPushButton* CloseButton() const { return close_; }
  // The result lines as shown ("solvable when: ...", ...); empty before a solve or after a
  // failure.
  QStringList Lines() const;
  // The message of the last failure or note; empty when there is none.
  QString Status() const;
  // Copies the text of result line `line` after its caption ("C" of "solvable when: C").
  void CopyLine(int line);
  // The progress and Cancel of the window's work.
  DialogWork* Progress() const { return progress_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void ShowLines(const QStringList& lines);
  void ClearLines();
  // Reads the further equations beside the window's work (after a pause in typing).
  void ReadFurtherEquations();
  void ShowMisread(const QString& line, const QString& details);
  void ShowStatus(const QString& text);

  BackgroundWork& work_;
  DialogWork* progress_;
  SystemSolveFunction solve_system_;
  char decimal_separator_ = '.';
  QString left_;
  QString right_;
  QLabel* equation_;
  QWidget* unknowns_box_;
  QGridLayout* unknowns_layout_;
  std::vector<QCheckBox*> unknowns_;
  QPlainTextEdit* further_;
  QLabel* misread_;
  QTimer* reading_pause_;
  BackgroundWork::Lane reading_lane_;
  bool reading_ = false;
  QPushButton* solve_;
  QPushButton* close_;
  QLabel* status_;
  QWidget* lines_box_;
  QGridLayout* lines_layout_;
  std::vector<QLineEdit*> lines_;
};

}  // namespace boolequ
