/*
 * Builds the window in its constructor and runs three kinds of background job: collecting the
 * variable names, solving, and reading the further equations. The first two go through progress_,
 * and SetEquation and Solve turn a call away while it is busy; the third goes straight to work_ on
 * its own lane. Each job gets copies of the texts and leaves its findings in a shared object, from
 * which a second function updates the widgets. SetEquation has to come first, because Solve takes
 * its equation and check boxes from what that call left. ShowLines fills lines_, which Lines and
 * CopyLine then read by index.
 */
#include "frm_bool_equ/solve_for_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>
#include <set>
#include <string>

#include "frm_bool_equ/field_reading.h"
#include "frm_bool_equ/qt_text.h"
#include "frm_bool_equ/window_texts.h"
#include "m_tree/engine_error.h"
#include "m_tree_compile/compile_expression.h"
#include "overview/unknowns.h"
#include "solve/equation_system.h"
#include "solve/read_side.h"
#include "solve/truth_table_solver.h"
#include "texts/explain_side.h"
#include "texts/unknowns_text.h"

namespace boolequ {
namespace {

// Check boxes a row.
constexpr int kUnknownColumns = 6;

std::string Bytes(const QString& text) {
  return text.toUtf8().toStdString();
}

// What the Copy button of a result line copies, for screen readers and the tooltip: "Copy the
// condition", "Copy the bounds of X", "Copy the solution for X", "Copy the check".
QString CopyButtonName(const QString& line) {
  // The line is cut at its first ": " only, so a later one stays in the rest.
  const QString caption = line.section(QStringLiteral(": "), 0, 0);
  const QString rest = line.section(QStringLiteral(": "), 1);
  // The unknown of "X = F", or of "L <= X <= U".
  const QStringList between = rest.split(QStringLiteral(" <= "));
  // "a*b <= X <= a" splits into three parts and the middle one is X; "X = a + b" gives a single
  // part, so the text before " = " is taken.
  const QString unknown =
      between.size() == 3 ? between[1] : rest.section(QStringLiteral(" = "), 0, 0);
  if (caption == FromBytes(kSolvableWhenCaption)) return QStringLiteral("Copy the condition");
  if (caption == FromBytes(kBoundsCaption))
    return QStringLiteral("Copy the bounds of %1").arg(unknown);
  if (caption == FromBytes(kSolutionCaption)) {
    return QStringLiteral("Copy the solution for %1").arg(unknown);
  }
  if (caption == FromBytes(kCheckCaption)) return QStringLiteral("Copy the check");
  return QStringLiteral("Copy this line");
}

}  // namespace

SolveForWindow::SolveForWindow(BackgroundWork& work, QWidget* parent)
    : QWidget(parent, Qt::Window), work_(work), solve_system_(&SolveEquationSystem) {
  setWindowTitle(QStringLiteral("Solve for"));
  setObjectName(QStringLiteral("SolveForWindow"));
  auto* layout = new QVBoxLayout(this);
  equation_ = new QLabel(this);
  equation_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  equation_->setWordWrap(true);
  layout->addWidget(equation_);

  layout->addWidget(
      new QLabel(QStringLiteral("Unknowns (the other variables are parameters):"), this));
  unknowns_box_ = new QWidget(this);
  unknowns_layout_ = new QGridLayout(unknowns_box_);
  unknowns_layout_->setContentsMargins(0, 0, 0, 0);
  unknowns_layout_->setColumnStretch(kUnknownColumns, 1);  // the boxes stay together
  layout->addWidget(unknowns_box_);

  auto* further_label = new QLabel(
      QStringLiteral("Further equations (one LEFT = RIGHT a line, # starts a comment):"), this);
  layout->addWidget(further_label);
  further_ = new QPlainTextEdit(this);
  further_->setAccessibleName(QStringLiteral("Further equations"));
  further_->setToolTip(
      QStringLiteral("Equations solved together with the fields' one: one LEFT = RIGHT a line, "
                     "such as a*x = b; # starts a comment."));
  further_->setMaximumHeight(further_->fontMetrics().lineSpacing() * 6);
  further_label->setBuddy(further_);
  layout->addWidget(further_);
  misread_ = new QLabel(this);
  misread_->setObjectName(QStringLiteral("misread"));
  misread_->setTextFormat(Qt::PlainText);  // it quotes the user's text
  misread_->setWordWrap(true);
  misread_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  misread_->hide();
  layout->addWidget(misread_);
  // This lane is what lets an edit cancel the reading of the older text through CancelBeside.
  reading_lane_ = work_.NewLane();
  reading_pause_ = new QTimer(this);
  reading_pause_->setSingleShot(true);
  reading_pause_->setInterval(kReadingPauseMs);
  connect(reading_pause_, &QTimer::timeout, this, &SolveForWindow::ReadFurtherEquations);
  connect(further_, &QPlainTextEdit::textChanged, this, [this] {
    // The reading being made is of an older text.
    if (reading_) work_.CancelBeside(reading_lane_);
    // Cleared here so that ReadingPending depends on the timer alone until the next reading
    // starts.
    reading_ = false;
    ShowMisread(QString(), QString());
    // Starting a running timer begins its interval anew, so a reading is made only after
    // kReadingPauseMs without an edit.
    reading_pause_->start();
  });

  solve_ = new QPushButton(QStringLiteral("Solve for the unknowns"), this);
  solve_->setToolTip(
      QStringLiteral("Solves the equations for the checked unknowns: when they can hold, the "
                     "bounds of each unknown and a general solution."));
  layout->addWidget(solve_, 0, Qt::AlignLeft);
  connect(solve_, &QPushButton::clicked, this, &SolveForWindow::Solve);

  progress_ = new DialogWork(work_, this);
  layout->addWidget(progress_);
  // SetEquation and Solve disable the button before they call Run; this is the one place that
  // enables it again.
  connect(progress_, &DialogWork::Ended, this, [this] { solve_->setEnabled(true); });

  status_ = new QLabel(this);
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  status_->hide();
  layout->addWidget(status_);

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  lines_box_ = new QWidget(scroll);
  lines_layout_ = new QGridLayout(lines_box_);
  lines_layout_->setAlignment(Qt::AlignTop);
  scroll->setWidget(lines_box_);
  layout->addWidget(scroll, 1);

  // Closed by its button or by Escape, as a dialog is.
  close_ = new QPushButton(QStringLiteral("Close"), this);
  close_->setToolTip(CloseToolTip());
  layout->addWidget(close_, 0, Qt::AlignRight);
  connect(close_, &QPushButton::clicked, this, &QWidget::close);
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
  resize(640, 420);
}

void SolveForWindow::SetSolveFunction(SystemSolveFunction solve) {
  // Solve copies the function into its job, so a replacement counts from the next solve on.
  solve_system_ = std::move(solve);
}

bool SolveForWindow::Busy() const {
  return progress_->Busy();
}

void SolveForWindow::ShowStatus(const QString& text) {
  status_->setText(text);
  // An empty text hides the label, and it then takes no room in the layout.
  status_->setVisible(!text.isEmpty());
}

void SolveForWindow::SetEquation(const QString& left, const QString& right) {
  if (Busy()) return;  // the running work keeps the equation it started with
  left_ = left;
  right_ = right;
  equation_->setText(QStringLiteral("Equation: %1 = %2").arg(left, right));
  ClearLines();
  ShowStatus(QString());
  // Shared by both functions below: the job fills the list and the ending reads it, so neither
  // depends on how long this call's locals live.
  auto names = std::make_shared<std::vector<std::string>>();
  solve_->setEnabled(false);
  progress_->Run(
      QStringLiteral("Reading the equation..."),
      [l = Bytes(left), r = Bytes(right), names](const WorkControl& control) {
        control.CheckCancel();
        // A store of its own is enough, as only the names leave this job, not the compiled tokens.
        TreeStore store;
        const TokenList left_tokens = CompileSide(l, store);
        const TokenList right_tokens = CompileSide(r, store);
        *names = CollectVariableNames(left_tokens, right_tokens);
      },
      [this, names](const QString& error) {
        // The checks are gathered by name before the old boxes are deleted. With X checked among
        // a, b, X and the new names b, X, Y, only X starts checked.
        std::set<QString> checked;
        for (QCheckBox* box : unknowns_) {
          if (box->isChecked()) checked.insert(box->text());
        }
        // Deleting a widget also takes it out of its layout, so the new boxes can fill the grid
        // from its first cell. After an error no box is left, and Solve then asks for an unknown.
        for (QCheckBox* box : unknowns_) delete box;
        unknowns_.clear();
        if (!error.isEmpty()) {
          ShowStatus(error);
          return;
        }
        for (const std::string& name : *names) {
          auto* box = new QCheckBox(FromBytes(name), unknowns_box_);
          box->setChecked(checked.count(box->text()) > 0);
          box->setToolTip(QStringLiteral("Checked, %1 is an unknown to solve for; unchecked, a "
                                         "parameter that the solution may use.")
                              .arg(box->text()));
          const int at = static_cast<int>(unknowns_.size());
          // Box 7 goes to row 1, column 1: 7 / 6 and 7 % 6, both counted from 0.
          unknowns_layout_->addWidget(box, at / kUnknownColumns, at % kUnknownColumns);
          unknowns_.push_back(box);
        }
        if (names->empty()) ShowStatus(QStringLiteral("The equation has no variables."));
      });
}

void SolveForWindow::Solve() {
  if (Busy()) return;
  // The widgets are read here, before the job starts; the job itself works on copies and touches
  // no widget.
  std::vector<std::string> unknowns;
  for (QCheckBox* box : unknowns_) {
    if (box->isChecked()) unknowns.push_back(Bytes(box->text()));
  }
  ClearLines();
  // No message of an earlier solve stays under this one, nor under its cancel.
  ShowStatus(QString());
  if (unknowns.empty()) {
    ShowStatus(QStringLiteral("Choose at least one unknown."));
    return;
  }
  // What the job hands to its ending: the result lines, whether they grew past kMaxShownSolution,
  // and whether the equations can never hold.
  struct Outcome {
    std::string text;
    bool cut = false;
    bool never = false;
  };
  auto outcome = std::make_shared<Outcome>();
  solve_->setEnabled(false);
  progress_->Run(
      QStringLiteral("Solving for the unknowns..."),
      [left = Bytes(left_), right = Bytes(right_), further = Bytes(further_->toPlainText()),
       unknowns = std::move(unknowns), solve = solve_system_, outcome](const WorkControl& work) {
        // The window's own equation comes first, with 0 where the further ones carry their line in
        // the box.
        std::vector<EquationText> equations{{left, right, 0}};
        for (EquationText& e : ReadEquationSystem(further)) equations.push_back(std::move(e));
        SolveControl control(work);
        control.progress = nullptr;
        // Declared before the system and the solution, so it is destroyed after both.
        TreeStore store;  // the compiles of this solve
        const SystemSolve system = solve(std::move(equations), store, control);
        OverviewControl overview(work);
        const auto solution = UnknownsSolution::Compute(*system.result, unknowns, overview);
        outcome->never = solution->Never();
        WriteUnknownsLines(*solution, [&](std::string_view piece) {
          work.CheckCancel();
          // Tested before the append, so the text never exceeds the limit: at 3,999,990 bytes a
          // piece of 20 would make 4,000,010, so it is refused and the solution counts as cut.
          if (outcome->text.size() + piece.size() > kMaxShownSolution) {
            outcome->cut = true;
            return false;
          }
          outcome->text.append(piece);
          return true;
        });
      },
      [this, outcome](const QString& error) {
        // A cut text is not shown even in part, since its missing end could not be told from a
        // whole solution.
        if (!error.isEmpty() || outcome->cut) {
          ShowStatus(!error.isEmpty() ? error
                                      : QStringLiteral("The solution is too long to show here; "
                                                       "boolequ-cli solve-for writes it whole."));
          return;
        }
        // The condition 0 says it in words too.
        if (outcome->never) ShowStatus(QStringLiteral("The equations never hold."));
        // The lines are divided by newlines; skipping empty parts keeps a newline at the end from
        // adding a blank row.
        ShowLines(FromBytes(outcome->text).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
      });
}

// Expects the grid and lines_ to be empty, as Solve leaves them by calling ClearLines first: row i
// of the grid must be entry i of lines_ for its Copy button to copy the right line.
void SolveForWindow::ShowLines(const QStringList& lines) {
  for (int i = 0; i < lines.size(); ++i) {
    auto* line = new QLineEdit(lines[i], lines_box_);
    line->setReadOnly(true);
    // A line edit puts its cursor after the text it is given, which would scroll a long line to
    // its end; this shows its start.
    line->setCursorPosition(0);
    auto* copy = new QPushButton(QStringLiteral("Copy"), lines_box_);
    copy->setAccessibleName(CopyButtonName(lines[i]));
    copy->setToolTip(CopyButtonName(lines[i]) + QStringLiteral(": the text after the caption"));
    connect(copy, &QPushButton::clicked, this, [this, i] { CopyLine(i); });
    lines_layout_->addWidget(line, i, 0);
    lines_layout_->addWidget(copy, i, 1);
    lines_.push_back(line);
  }
}

void SolveForWindow::ClearLines() {
  // takeAt hands over the layout item but leaves its widget with the parent, so both are deleted.
  // Without the first delete the old rows would stay visible under the new ones.
  while (QLayoutItem* item = lines_layout_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  // The pointers are dangling by now, and Lines and CopyLine would follow them.
  lines_.clear();
}

void SolveForWindow::ReadFurtherEquations() {
  const QString text = further_->toPlainText();
  // What is said of the first side that is not read as written: its line and the
  // sentences of its reading, or the message of its failed compile.
  struct Misread {
    std::size_t line = 0;
    QString details;
  };
  auto misread = std::make_shared<Misread>();
  // Set before the job starts. The single-shot timer is no longer active at this point, so
  // ReadingPending stays true from the pause into the reading.
  reading_ = true;
  // The window may be gone when the reading ends. The job holds only the text and the shared
  // result, and the ending looks at this pointer before it touches a member.
  QPointer<SolveForWindow> self(this);
  work_.RunBeside(
      [text, misread](const WorkControl& control) {
        for (const EquationText& equation : ReadEquationSystem(text.toStdString())) {
          for (const std::string* side : {&equation.left, &equation.right}) {
            control.CheckCancel();
            TreeStore store;  // this window's store belongs to its solve
            // Caught for each side, so that a failed compile is reported with its line number. A
            // failure of ReadEquationSystem is outside this block and arrives as the ending's
            // error instead.
            try {
              misread->details = ReadingToolTip(ExplainSide(*side, store, ReadingOptions(control)));
            } catch (const EngineError& failure) {
              misread->details = QString::fromStdString(failure.what());
            }
            // Empty details mean there is nothing to tell of this side. If that holds for both
            // sides of each equation, the line stays 0 and the ending shows nothing.
            if (!misread->details.isEmpty()) {
              misread->line = equation.line;
              return;
            }
          }
        }
      },
      [self, misread](const QString& error) {
        if (!self) return;
        self->reading_ = false;
        if (!error.isEmpty()) {
          self->ShowMisread(error, error);  // a line that is no equation names itself
        } else if (misread->line > 0) {
          // The label gets the first line of the details and the tooltip all of them. The details
          // are filled in last, so a "%1" in the user's text is not taken for a place to fill.
          self->ShowMisread(QStringLiteral("Line %1 is not read as written: %2")
                                .arg(CountText(misread->line))
                                .arg(misread->details.section(QLatin1Char('\n'), 0, 0)),
                            misread->details);
        }
      },
      reading_lane_);
}

void SolveForWindow::ShowMisread(const QString& line, const QString& details) {
  misread_->setText(line);
  misread_->setToolTip(details);
  misread_->setVisible(!line.isEmpty());
  // A screen reader hears it with the box.
  further_->setAccessibleDescription(line);
}

QString SolveForWindow::MisreadLine() const {
  // isHidden asks about the label's own state, so the answer is right even while the whole window
  // is not on screen; Status relies on the same.
  return misread_->isHidden() ? QString() : misread_->text();
}

bool SolveForWindow::ReadingPending() const {
  return reading_pause_->isActive() || reading_;
}

QStringList SolveForWindow::Lines() const {
  QStringList lines;
  for (const QLineEdit* line : lines_) lines << line->text();
  return lines;
}

QString SolveForWindow::Status() const {
  return status_->isHidden() ? QString() : status_->text();
}

void SolveForWindow::CopyLine(int line) {
  if (line < 0 || line >= static_cast<int>(lines_.size())) return;
  const QString text = lines_[static_cast<std::size_t>(line)]->text();
  // In "solvable when: a*b = 0" the separator is found at 13 and the copy starts at 15, past its
  // two characters. A line without a separator is copied whole.
  const int colon = text.indexOf(QStringLiteral(": "));
  QApplication::clipboard()->setText(colon < 0 ? text : text.mid(colon + 2));
}

void SolveForWindow::closeEvent(QCloseEvent* event) {
  // Closing merely hides a widget that is not set to delete itself on close, so the work would
  // otherwise run on with its Cancel button out of sight.
  progress_->Cancel();
  QWidget::closeEvent(event);
}

}  // namespace boolequ
