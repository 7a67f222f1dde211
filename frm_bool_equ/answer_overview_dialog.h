// The "Answer overview" window: one non-modal window, owned by the main window, that names
// its equation and follows the solve. It shows the verdict, the three formulas (each with
// Copy, a "Copy as" menu with one entry per other syntax and, when it is too long to show, a
// way to save the whole), the products of "agree" and, for 2 to 6 variables, the Karnaugh
// map of the agreement with each product as a loop of the product's colour. A new overview
// is computed beside the window's other work, its progress shown in this window. A field
// "Don't care where:" takes a condition whose rows the formulas leave free; it stays across
// solves and shapes each new overview; like the main window's fields, it warns of a condition
// that is not read as written as it is typed.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "frm_bool_equ/background_work.h"
#include "m_tree/tree_store.h"
#include "overview/answer_overview.h"
#include "overview/dont_care.h"
#include "solve/solve_types.h"

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace boolequ {

class FieldReading;
class FormulaBox;
class KarnaughMapWidget;

// Formulas longer than this many bytes are shown cut, with a note.
inline constexpr std::size_t kMaxShownFormula = 1'000'000;

// The file name of a picture with its extension: `path` as given when it ends in ".png" or
// ".svg" (any case), else with the format's extension added.
QString PicturePath(const QString& path, bool svg);

class AnswerOverviewDialog : public QDialog {
  Q_OBJECT

 public:
  // An overview window with nothing shown yet; its computations and saves run through
  // `work` (the window's runner; without one the dialog has its own).
  explicit AnswerOverviewDialog(QWidget* parent = nullptr, BackgroundWork* work = nullptr);
  // A window that shows `overview` of the equation `equation` ("A+B = C").
  AnswerOverviewDialog(std::shared_ptr<const AnswerOverview> overview, QWidget* parent = nullptr,
                       BackgroundWork* work = nullptr, const QString& equation = QString());
  // Cancels its computation.
  ~AnswerOverviewDialog() override;

  // Computes the overview of `result`, solved from `equation`, beside the window's work; the
  // overview shown stays, marked as the previous equation's, until the new one is there. A
  // later call cancels an earlier computation. The condition of the "Don't care where:"
  // field shapes it; when it uses a variable that the equation lacks, the message beside the
  // field says so and the overview is computed without it.
  void Follow(std::shared_ptr<const SolveResult> result, const QString& equation);
  // Reads the "Don't care where:" field (as Enter in it does) and, in an open window, computes
  // the overview of the last followed result with its condition, unless that overview is
  // shown or being computed. A
  // condition that does not compile, or that uses a variable that neither side uses, is refused
  // with a message beside the field, and the shown overview stays as it was.
  void ApplyDontCare();
  // Stops the computation; the shown overview stays, marked as the previous equation's.
  void CancelFollow();
  // The decimal separator of the conditions compiled and read from now on ("." until set),
  // the main window's.
  void SetDecimalSeparator(char decimal_separator);
  // Shows a computed overview of `equation`.
  void ShowOverview(std::shared_ptr<const AnswerOverview> overview, const QString& equation);

  // Puts the window beside `window`: to its right, or to its left where only that side has
  // room, narrower where neither side has room for its width (the content scrolls). As
  // later overviews change its size it stays beside; moved by the user to the left of
  // `window`, it grows no further than its edge.
  void PlaceBeside(QWidget* window);

  // The equation whose overview is shown (empty before the first), and the one being
  // computed or that failed (empty when the shown one is the last solved).
  QString Equation() const { return equation_; }
  QString PendingEquation() const { return pending_; }
  bool Computing() const { return computing_; }
  // The line above the overview: which equation it belongs to, what is being computed.
  QString Status() const;
  // What the computation does now, beside its busy bar ("Finding the products of agree").
  QString Stage() const;
  QProgressBar* Progress() const { return progress_; }
  std::shared_ptr<const AnswerOverview> Overview() const { return overview_; }

  QString Verdict() const;
  // The lines under the verdict with the first rows where the sides differ and agree, each
  // when there is one; empty without them.
  QString Witnesses() const;
  QString Formula(AnswerFormula formula) const;  // as shown (cut when too long)
  QString Form() const;
  // The "Don't care where:" field, the message beside it (empty when there is none) and the
  // line under the verdict that names the condition whose rows the formulas leave free.
  QLineEdit* DontCareField() const { return dont_care_; }
  // The reading that follows the field's text: its warning icon shows how a condition that is
  // not read as written is read, and offers the rewrite into this program's syntax.
  FieldReading* DontCareReading() const { return dont_care_reading_; }
  QString DontCareMessage() const;
  QString FreeRowsNote() const;
  KarnaughMapWidget* Map() const { return map_; }         // null without a map
  QListWidget* ProductList() const { return products_; }  // null without a map

  // Copies the whole formula to the clipboard (when it is shown whole).
  void CopyFormula(AnswerFormula formula, FormulaSyntax syntax);
  // Asks for a file and writes the whole formula in the background, with progress and Cancel.
  void SaveFormula(AnswerFormula formula);
  // Asks for a file, a format and a scale and writes the map as PNG or SVG in the background.
  void SavePicture();
  // The runner of the dialog's computations and saves; its hooks replace the dialog's
  // questions and computations (BackgroundWork::SetHooks).
  BackgroundWork& Work() const { return *work_; }

 signals:
  // A computation started by Follow has ended (well, failed or cancelled).
  void FollowEnded();

 protected:
  // Closing the window stops its computation; the next opening starts it again.
  void hideEvent(QHideEvent* event) override;

 private:
  // Builds the window around the overview: the status and progress lines, the condition's
  // line, the scrolled content and the buttons.
  void BuildFrame();
  void AddStatusLines(QVBoxLayout* column);
  void AddConditionLine(QVBoxLayout* column);
  void AddButtons(QVBoxLayout* column);
  // Names the stage that the running computation reached beside its busy bar, as it goes.
  void StartStageUpdates();
  // Builds the overview shown, top to bottom, and fits the window to it.
  void BuildContent();
  // The parts of the overview, each added to `column`: the verdict (and the line on the rows
  // left free), the formulas, "Compute the whole formula" when one is left out for its size,
  // the form, and the map with its products (or why there is none).
  void AddVerdict(QVBoxLayout* column);
  void AddFormulas(QVBoxLayout* column);
  // The formula's caption and box on grid line `line`, its buttons under it, and a note
  // under them when the box shows it cut.
  void AddFormula(QGridLayout* grid, int line, AnswerFormula formula);
  // "Copy" and "Copy as" of the formula named `name`; enabled when it is shown whole.
  QHBoxLayout* NewCopyButtons(AnswerFormula formula, const QString& name, bool complete);
  void AddComputeWhole(QVBoxLayout* column);
  void AddForm(QVBoxLayout* column);
  void AddMap(QVBoxLayout* column);
  // The list of the products of "agree" beside the map, linked both ways with its loops.
  void AddProductList();
  // Tab goes from the condition's field through the overview to the buttons below it.
  void ChainTabOrder();
  // The size that shows the content whole with the lines above it and the buttons below,
  // within the screen.
  QSize ContentSize() const;
  // Gives the window the content's size unless the user gave it another (the first overview
  // always), and keeps it beside the main window.
  void FitToContent(bool first);
  void UpdateStatus();
  // Starts the computation of the overview of `result` with `condition`.
  // `applied` is the field's text that the condition came from; none when the field's
  // condition failed and the overview is computed without it.
  void Compute(std::shared_ptr<const SolveResult> result, const QString& equation,
               DontCare condition, std::optional<QString> applied);
  // Computes the overview of the equation followed last again, with every formula whole.
  void ComputeWhole();
  // Runs the proofs of the minima of the overview shown (computed without them) beside the
  // window's work, and shows the proven overview when they end.
  void Prove(std::shared_ptr<const AnswerOverview> quick, const QString& equation);
  // Compiles the field's text for `names`; nullopt (and the message shown) when it fails.
  std::optional<DontCare> CompileField(const std::vector<std::string>& names);
  void SetDontCareMessage(const QString& message);
  // The dialog's questions: the runner's hook when it is set, else the dialog's own.
  QString AskFormulaFile(const QString& caption, const QString& filter);
  PictureChoice AskPicture();
  // What computes an overview and what proves it: the runner's hooks when they are set, else
  // AnswerOverview::Compute and AnswerOverview::Proven.
  DialogHooks::ComputeOverview ComputeFunction() const;
  DialogHooks::ProveOverview ProveFunction() const;
  // Shows how the field's condition is read (a click on its warning icon).
  void ShowDontCareReading();

  std::shared_ptr<const AnswerOverview> overview_;
  std::shared_ptr<const SolveResult> followed_;  // the result of the last Follow
  // The result and equation of the last Follow, kept when it is cancelled, for the field.
  std::shared_ptr<const SolveResult> current_;
  QString current_equation_;
  // The field's text whose condition the last computation took; none when it took none
  // because the field's condition was refused.
  std::optional<QString> applied_;
  std::optional<QString> refused_;  // the field's text whose condition failed to compile
  // The most products of a formula computed; 0 after "Compute the whole formula", until the
  // next equation.
  std::uint64_t max_products_ = kReadableProducts;
  TreeStore store_;  // compiles the field's conditions; the main window's belongs to its solve
  char decimal_separator_ = '.';
  QPointer<BackgroundWork> work_;  // the window's runner may go before its children
  bool computing_ = false;
  QString equation_;
  QString pending_;
  QString pending_verdict_text_;  // of the equation being computed
  QString witness_lines_;         // of the overview shown, from its solve's result
  QString failure_;               // why the pending overview is not there
  QLabel* status_;
  QLineEdit* dont_care_;
  QLabel* dont_care_message_;
  FieldReading* dont_care_reading_;
  QPointer<QDialog> reading_dialog_;
  QProgressBar* progress_;
  QLabel* pending_verdict_;  // on the progress line while a new equation is computed
  QLabel* stage_;
  // The stage that the running computation reached (an OverviewStage; -1 before the first).
  std::shared_ptr<std::atomic<int>> stage_reached_;
  QPushButton* cancel_;
  QTimer* poll_;
  QScrollArea* scroll_;
  QPushButton* picture_;
  QWidget* content_ = nullptr;
  QPointer<QWidget> faint_cover_;  // over the content while it is the previous equation's
  QSize fitted_;                   // the size the last overview gave the window
  bool user_sized_ = false;        // the user gave the window a size: later overviews keep it
  QPointer<QWidget> beside_;       // the window this one was placed beside
  QPoint placed_at_;
  QLabel* verdict_ = nullptr;
  QLabel* witnesses_ = nullptr;
  QLabel* form_ = nullptr;
  QLabel* free_rows_ = nullptr;
  FormulaBox* formulas_[3] = {nullptr, nullptr, nullptr};
  QListWidget* products_ = nullptr;
  KarnaughMapWidget* map_ = nullptr;
};

}  // namespace boolequ
