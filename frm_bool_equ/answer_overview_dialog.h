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

#include <QColor>
#include <QDialog>
#include <QPalette>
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
#include "overview/karnaugh_layout.h"
#include "solve/solve_types.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace boolequ {

class FieldReading;

// Formulas longer than this many bytes are shown cut, with a note.
inline constexpr std::size_t kMaxShownFormula = 1'000'000;

// The WCAG contrast ratio of two colours (1 to 21).
double ContrastRatio(const QColor& a, const QColor& b);

// The colours of a Karnaugh map, computed from a palette so that each digit stands against
// its cell at a contrast of at least 4.5:1 in light and dark palettes.
struct KarnaughColors {
  QColor ground;         // around the maps
  QColor text;           // captions and labels
  QColor agreeing_cell;  // a cell that shows "1"
  QColor agreeing_digit;
  QColor other_cell;  // a cell that shows "0"
  QColor other_digit;
  QColor free_cell;  // a cell that shows "-": the don't-care condition leaves its row free
  QColor free_digit;
  QColor grid;
  // The colour of the loop of product i of `count`: hues spread around the circle, light on
  // a dark ground and dark on a light one.
  std::vector<QColor> loops;
};
KarnaughColors MakeKarnaughColors(const QPalette& palette, std::size_t products);

// Draws the Karnaugh map(s): agreeing cells marked "1" on a tinted ground, the others "0",
// the rows that a don't-care condition leaves free "-" on a ground of their own, each product of
// "agree" as a loop of its own colour, line style and number (open where it wraps around an edge).
// One product may be highlighted: its loop drawn bold, the others faint.
class KarnaughMapWidget : public QWidget {
  Q_OBJECT

 public:
  // `products` is the minimal "agree" cover; names 2 to 6. `dont_care` tells the rows that
  // the condition leaves free (none without it).
  KarnaughMapWidget(const std::vector<std::string>& names, std::vector<Cube> products,
                    QWidget* parent = nullptr,
                    const std::function<bool(std::uint64_t row)>& dont_care = {});

  const KarnaughLayout& Layout() const { return layout_; }
  const std::vector<Cube>& Products() const { return products_; }
  // Whether the cell shows an agreeing row (a product of "agree" covers it).
  bool Agrees(std::uint64_t row) const;
  // What a cell shows: "0", "1" or, where the condition leaves its row free, "-".
  KarnaughCell Cell(std::size_t map, std::size_t row, std::size_t column) const;
  QSize sizeHint() const override;

  // The colours as painted now (from the widget's palette).
  KarnaughColors Colors() const;
  // The product whose loop is nearest to the point among the loops around it.
  std::optional<std::size_t> ProductAt(const QPoint& point) const;
  // Where a cell of a map stands in the widget.
  QRect CellRect(std::size_t map, std::size_t row, std::size_t column) const;
  // Where a cell's digit is drawn (the digit's whole line box, centred in the cell).
  QRect DigitRect(std::size_t map, std::size_t row, std::size_t column) const;
  // Where each product's number is drawn: in a corner of a cell of its loop, clear of the
  // cell's digit and of every other number; null for a number with no free corner.
  std::vector<QRect> BadgeRects() const;
  // The side of a cell: wide enough for its digit with a number in each corner.
  int CellSize() const;
  // "A=0 B=1 C=1: 1", the accessible name of a cell; a free cell ends in ": free".
  QString CellName(std::size_t map, std::size_t row, std::size_t column) const;

  void SetHighlighted(std::optional<std::size_t> product);
  std::optional<std::size_t> Highlighted() const { return highlighted_; }

 signals:
  // The mouse came over a product's loop (or left the loops: nullopt).
  void ProductHovered(std::optional<std::size_t> product);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QRect MapRect(std::size_t map) const;  // the cells of one map
  QFont BadgeFont() const;               // of the products' numbers
  QSize BadgeSize(std::size_t product) const;
  // The drawn rectangles of a product's loop, with the map each belongs to.
  std::vector<std::pair<std::size_t, QRect>> LoopShapes(std::size_t product) const;

  std::vector<std::string> names_;
  KarnaughLayout layout_;
  std::vector<Cube> products_;
  std::vector<KarnaughCell> cells_;  // as KarnaughCells orders them
  std::optional<std::size_t> highlighted_;
  std::optional<std::size_t> hovered_;
};

// How a picture of the map is saved: the file, PNG or SVG, and a PNG's scale.
struct PictureChoice {
  QString path;  // empty cancels
  bool svg = false;
  int scale = 1;  // 1 to 4
};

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

  // Asks for the name of a file to save into (caption, filter); an empty name cancels.
  // Tests replace it.
  std::function<QString(const QString&, const QString&)> ask_file;
  // Asks where and how to save the map's picture. Tests replace it.
  std::function<PictureChoice()> ask_picture;
  // Computes an overview on the working thread (AnswerOverview::Compute). Tests replace it.
  std::function<std::shared_ptr<const AnswerOverview>(const SolveResult&, const DontCare&,
                                                      const OverviewControl&)>
      compute_overview;
  // Runs the proofs of an overview computed without them (AnswerOverview::Proven), on the
  // working thread. Tests replace it.
  std::function<std::shared_ptr<const AnswerOverview>(const AnswerOverview&,
                                                      const OverviewControl&)>
      prove_overview;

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
  // The runner of the dialog's computations and saves.
  BackgroundWork& Work() const { return *work_; }

 signals:
  // A computation started by Follow has ended (well, failed or cancelled).
  void FollowEnded();

 protected:
  // Closing the window stops its computation; the next opening starts it again.
  void hideEvent(QHideEvent* event) override;

 private:
  void BuildFrame();
  void BuildContent();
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
  QLabel* form_ = nullptr;
  QLabel* free_rows_ = nullptr;
  QPlainTextEdit* formulas_[3] = {nullptr, nullptr, nullptr};
  QListWidget* products_ = nullptr;
  KarnaughMapWidget* map_ = nullptr;
};

}  // namespace boolequ
