#include "frm_bool_equ/answer_overview_dialog.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QHideEvent>
#include <QImage>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSvgGenerator>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "frm_bool_equ/accessible_table.h"
#include "frm_bool_equ/field_reading.h"
#include "frm_bool_equ/focus_frame.h"
#include "frm_bool_equ/keyboard_context_menu.h"
#include "frm_bool_equ/qt_text.h"
#include "frm_bool_equ/reading_dialog.h"
#include "frm_bool_equ/window_texts.h"

namespace boolequ {
namespace {

// The formulas of the overview, in the order they are shown.
constexpr AnswerFormula kShownFormulas[] = {
    AnswerFormula::kAgree, AnswerFormula::kAgreeProductOfSums, AnswerFormula::kDiffer};

// Sizes of the map in pixels.
constexpr int kMinCell = 34;      // a cell is at least this wide, more where its badges need it
constexpr int kBadgeInset = 2;    // between a cell's edge and a loop number in its corner
constexpr int kLabelWidth = 44;   // the row labels left of a map
constexpr int kLabelHeight = 36;  // the map label and the column labels above a map
constexpr int kGap = 24;          // between maps
constexpr int kMargin = 8;
// The contrast that a digit keeps against its cell (WCAG AA for normal text).
constexpr double kMinContrast = 4.5;
// A formula box grows up to this many lines, then scrolls.
constexpr int kMaxFormulaLines = 8;
// The width of a formula box's text before the box is laid out.
constexpr int kFormulaWidthGuess = 360;
// Only the start of a long formula is laid out to find the box's height.
constexpr int kMeasuredFormulaChars = 20'000;
// Marks the places where a formula may wrap: between products (between sums).
constexpr QChar kBreak(0x200B);  // ZERO WIDTH SPACE
// Joins the characters around it where the text's own characters would let a line break.
constexpr QChar kJoin(0x2060);  // WORD JOINER
// A note under the verdict longer than this many characters wraps.
constexpr int kUnwrappedNote = 100;
// How strongly the previous equation's overview is drawn.
constexpr qreal kPreviousOpacity = 0.35;
// Between the main window and the overview beside it.
constexpr int kBesideGap = 8;
// Beside a main window that leaves less room on both sides, the overview is this wide.
constexpr int kNarrowestBeside = 240;

double Luminance(const QColor& color) {
  const auto channel = [](double c) {
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  const QColor rgb = color.toRgb();
  return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
         0.0722 * channel(rgb.blueF());
}

// `a` with the fraction `t` of `b` mixed in.
QColor Mix(const QColor& a, const QColor& b, double t) {
  const QColor x = a.toRgb();
  const QColor y = b.toRgb();
  return QColor::fromRgbF(static_cast<float>(x.redF() + (y.redF() - x.redF()) * t),
                          static_cast<float>(x.greenF() + (y.greenF() - x.greenF()) * t),
                          static_cast<float>(x.blueF() + (y.blueF() - x.blueF()) * t));
}

// Black or white, whichever stands out more against `ground`.
QColor Legible(const QColor& ground) {
  return ContrastRatio(Qt::black, ground) >= ContrastRatio(Qt::white, ground) ? QColor(Qt::black)
                                                                              : QColor(Qt::white);
}

// The line style of loop i, so that loops of near hues still differ.
Qt::PenStyle LoopStyle(std::size_t i) {
  static constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DashDotLine};
  return kStyles[i % std::size(kStyles)];
}

// Where a formula may wrap: after the operator that joins its terms ("+" between products,
// "*" between the sums of a product of sums), outside parentheses. A term longer than a line
// may also wrap after the operators that join its own parts (the "*" of a product, the "+"
// inside a sum), and a part longer than a line anywhere. Nothing else breaks: the break
// opportunities that the text's own characters give (after ")" before "+", say) are joined.
class FormulaBreaks {
 public:
  FormulaBreaks(QString formula, AnswerFormula kind)
      : formula_(std::move(formula)), product_of_sums_(kind == AnswerFormula::kAgreeProductOfSums) {
    // The terms: each ends after its joint (the last at the end).
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < formula_.size(); ++i) {
      const QChar c = formula_[i];
      if (c == QLatin1Char('(')) ++depth;
      if (c == QLatin1Char(')')) --depth;
      if (c == TermJoint() && depth == 0) {
        terms_.push_back({start, i + 1 - start});
        start = i + 1;
      }
    }
    terms_.push_back({start, formula_.size() - start});
  }

  const QString& Formula() const { return formula_; }
  std::size_t TermCount() const { return terms_.size(); }

  // The terms wider than `width` pixels in `metrics`.
  std::vector<bool> LongTerms(const QFontMetricsF& metrics, qreal width) const {
    std::vector<bool> long_terms(terms_.size(), false);
    const qreal widest_char = metrics.maxWidth();
    for (std::size_t t = 0; t < terms_.size(); ++t) {
      const auto [start, length] = terms_[t];
      // A term of few characters fits without being measured.
      if (static_cast<qreal>(length) * widest_char <= width) continue;
      long_terms[t] = metrics.horizontalAdvance(formula_.mid(start, length)) > width;
    }
    return long_terms;
  }

  // The formula with its break marks: after each term, and inside the long terms after
  // each of their parts; every other break opportunity joined.
  QString Marked(const std::vector<bool>& long_terms) const {
    QString marked;
    marked.reserve(formula_.size() + formula_.size() / 8);
    for (std::size_t t = 0; t < terms_.size(); ++t) {
      const auto [start, length] = terms_[t];
      const bool split = t < long_terms.size() && long_terms[t];
      int depth = 0;
      for (qsizetype i = start; i < start + length; ++i) {
        const QChar c = formula_[i];
        marked += c;
        if (c == QLatin1Char('(')) ++depth;
        if (c == QLatin1Char(')')) --depth;
        if (depth == 0 && c == TermJoint()) {
          marked += kBreak;
        } else if (split && c == PartJoint() && depth == (product_of_sums_ ? 1 : 0)) {
          marked += kBreak;
        }
      }
    }
    // The text's own break opportunities (Unicode's line breaking) that are not marks.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, marked);
    QString joined;
    joined.reserve(marked.size() + marked.size() / 8);
    qsizetype done = 0;
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < marked.size();
         at = finder.toNextBoundary()) {
      joined += QStringView(marked).mid(done, at - done);
      done = at;
      if (marked[at - 1] != kBreak) joined += kJoin;
    }
    joined += QStringView(marked).mid(done);
    return joined;
  }

 private:
  QChar TermJoint() const { return product_of_sums_ ? QLatin1Char('*') : QLatin1Char('+'); }
  QChar PartJoint() const { return product_of_sums_ ? QLatin1Char('+') : QLatin1Char('*'); }

  QString formula_;
  bool product_of_sums_;
  std::vector<std::pair<qsizetype, qsizetype>> terms_;  // start and length
};

QString WithoutBreaks(QString text) {
  return text.remove(kBreak).remove(kJoin);
}

// A read-only formula that wraps between its terms (FormulaBreaks) and grows with its text up
// to kMaxFormulaLines lines; copies leave the break marks out.
class FormulaBox : public QPlainTextEdit {
 public:
  FormulaBox(const QString& formula, AnswerFormula kind, QWidget* parent)
      : QPlainTextEdit(parent), breaks_(formula, kind), long_terms_(breaks_.TermCount(), false) {
    setPlainText(breaks_.Marked(long_terms_));
    setReadOnly(true);
    // The keys select as in the other fields: the box shows a cursor and its focus frame.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setTabChangesFocus(true);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    FitHeight(kFormulaWidthGuess);  // until the box has its width
  }

  QString Formula() const { return breaks_.Formula(); }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QPlainTextEdit::resizeEvent(event);
    const int width = viewport()->width() - 2 * static_cast<int>(document()->documentMargin());
    // A term that no longer fits a line (or fits again) changes where the text may wrap.
    std::vector<bool> long_terms = breaks_.LongTerms(QFontMetricsF(font()), width);
    if (long_terms != long_terms_) {
      long_terms_ = std::move(long_terms);
      setPlainText(breaks_.Marked(long_terms_));
    }
    FitHeight(width);
  }
  void paintEvent(QPaintEvent* event) override {
    QPlainTextEdit::paintEvent(event);
    QPainter painter(viewport());
    DrawFocusFrame(painter, *this, *viewport());
  }
  void focusInEvent(QFocusEvent* event) override {
    QPlainTextEdit::focusInEvent(event);
    viewport()->update();
  }
  void focusOutEvent(QFocusEvent* event) override {
    QPlainTextEdit::focusOutEvent(event);
    viewport()->update();
  }
  QMimeData* createMimeDataFromSelection() const override {
    auto* data = new QMimeData;
    data->setText(WithoutBreaks(textCursor().selectedText()));
    return data;
  }

 private:
  // Lays out the start of the text at the box's width and takes as many lines as it needs.
  void FitHeight(int text_width) {
    const int width = std::max(80, text_width);
    QTextLayout layout(toPlainText().left(kMeasuredFormulaChars), font());
    QTextOption option;
    option.setWrapMode(wordWrapMode());
    layout.setTextOption(option);
    int lines = 0;
    layout.beginLayout();
    while (lines <= kMaxFormulaLines) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      line.setLineWidth(width);
      ++lines;
    }
    layout.endLayout();
    lines = std::clamp(lines, 1, kMaxFormulaLines);
    const int height = lines * fontMetrics().lineSpacing() +
                       2 * static_cast<int>(document()->documentMargin()) + 2 * frameWidth() + 2;
    if (height != this->height()) setFixedHeight(height);
  }

  FormulaBreaks breaks_;
  std::vector<bool> long_terms_;  // the terms that wrap inside, as the text is marked now
};

// Lies over the overview of the previous equation and draws it faint: the window's ground over
// all of it, partly transparent. Clicks and the focus go through to the controls under it.
class FaintCover : public QWidget {
 public:
  explicit FaintCover(QWidget* content) : QWidget(content) {
    setObjectName(QStringLiteral("faintCover"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    content->installEventFilter(this);
    setGeometry(content->rect());
    raise();
    show();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QColor ground = palette().color(QPalette::Window);
    ground.setAlphaF(static_cast<float>(1 - kPreviousOpacity));
    painter.fillRect(rect(), ground);
  }
};

// The "Don't care where:" field: Enter applies the condition and goes no further, to the
// dialog's default button, which would close the window.
class ConditionField : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) event->accept();
  }
};

// The list of the products of "agree"; when the mouse leaves it, the loop of the selected
// product (if any) is highlighted again instead of the last one hovered.
class ProductListWidget : public QListWidget {
 public:
  using QListWidget::QListWidget;
  std::function<void()> left;

 protected:
  void leaveEvent(QEvent* event) override {
    if (left) left();
    QListWidget::leaveEvent(event);
  }
};

// One cell of the map for assistive technology: "A=0 B=1 C=1: 1".
class KarnaughCellAccessible : public AccessibleCell {
 public:
  KarnaughCellAccessible(KarnaughMapWidget* map, int row, int column, std::size_t cell_map,
                         std::size_t cell_row, std::size_t cell_column)
      : AccessibleCell(map, row, column),
        cell_map_(cell_map),
        cell_row_(cell_row),
        cell_column_(cell_column) {}

  bool isValid() const override { return Map() != nullptr; }
  QString text(QAccessible::Text kind) const override {
    if (Map() == nullptr || kind != QAccessible::Name) return {};
    return Map()->CellName(cell_map_, cell_row_, cell_column_);
  }
  QRect rect() const override {
    if (Map() == nullptr) return {};
    return OnScreen(Map(), Map()->CellRect(cell_map_, cell_row_, cell_column_));
  }
  QAccessible::Role role() const override { return QAccessible::Cell; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.readOnly = true;
    if (Map() == nullptr) state.invalid = true;
    return state;
  }
  bool isSelected() const override { return false; }

 private:
  KarnaughMapWidget* Map() const { return static_cast<KarnaughMapWidget*>(Owner()); }

  std::size_t cell_map_;
  std::size_t cell_row_;
  std::size_t cell_column_;
};

// The map as a table of its cells, the maps side by side as drawn: 5 variables give 4 rows of
// 8 cells, 6 variables 8 rows of 8.
class KarnaughMapAccessible : public AccessibleTable {
 public:
  explicit KarnaughMapAccessible(KarnaughMapWidget* map)
      : AccessibleTable(map, QAccessible::Table) {}

  int childCount() const override { return rowCount() * columnCount(); }
  QAccessibleInterface* child(int index) const override {
    const int columns = columnCount();
    if (index < 0 || columns == 0 || index >= childCount()) return nullptr;
    return cellAt(index / columns, index % columns);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr) return -1;
    auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
    if (cell == nullptr || child->parent() != this) return -1;
    return cell->rowIndex() * columnCount() + cell->columnIndex();
  }

  QAccessibleInterface* cellAt(int row, int column) const override {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
    return Cell(row, column, [&] { return MakeCell(row, column); });
  }
  int rowCount() const override {
    const KarnaughLayout& layout = Map()->Layout();
    return static_cast<int>(layout.rows * (layout.map_variables.size() == 2 ? 2 : 1));
  }
  int columnCount() const override {
    const KarnaughLayout& layout = Map()->Layout();
    return static_cast<int>(layout.columns * (layout.map_variables.empty() ? 1 : 2));
  }
  QString columnDescription(int) const override { return {}; }
  QString rowDescription(int) const override { return {}; }
  int selectedCellCount() const override { return 0; }
  QList<QAccessibleInterface*> selectedCells() const override { return {}; }
  int selectedRowCount() const override { return 0; }
  QList<int> selectedRows() const override { return {}; }
  bool isRowSelected(int) const override { return false; }
  bool selectRow(int) override { return false; }
  bool unselectRow(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

 private:
  KarnaughMapWidget* Map() const { return static_cast<KarnaughMapWidget*>(widget()); }

  // The cell at a place of the table: in which map it lies, and where in that map.
  KarnaughCellAccessible* MakeCell(int row, int column) const {
    const KarnaughLayout& layout = Map()->Layout();
    const auto grid_row = static_cast<std::size_t>(row) / layout.rows;
    const auto grid_column = static_cast<std::size_t>(column) / layout.columns;
    std::size_t map = 0;
    while (map + 1 < layout.map_count &&
           (layout.MapGridRow(map) != grid_row || layout.MapGridColumn(map) != grid_column)) {
      ++map;
    }
    return new KarnaughCellAccessible(Map(), row, column, map,
                                      static_cast<std::size_t>(row) % layout.rows,
                                      static_cast<std::size_t>(column) % layout.columns);
  }
};

QAccessibleInterface* KarnaughMapAccessibleFactory(const QString& class_name, QObject* object) {
  if (class_name != QLatin1String(KarnaughMapWidget::staticMetaObject.className())) {
    return nullptr;
  }
  auto* map = qobject_cast<KarnaughMapWidget*>(object);
  return map != nullptr ? new KarnaughMapAccessible(map) : nullptr;
}

// Whether the overview shown belongs to the previous equation: another one is being computed
// or failed. The same equation again (with another don't-care condition) is no previous one.
bool BelongsToPrevious(const QString& shown, const QString& pending) {
  return !pending.isEmpty() && !shown.isEmpty() && shown != pending;
}

// The text above the overview: its equation and, while another is computed or when that
// failed, that the overview is the previous equation's.
QString StatusText(const QString& shown, const QString& pending, bool computing,
                   const QString& failure) {
  if (pending.isEmpty()) return QStringLiteral("Equation: %1").arg(shown);
  QString text;
  if (BelongsToPrevious(shown, pending)) {
    text = QStringLiteral("This overview belongs to the previous equation, %1. ").arg(shown);
  }
  if (computing) return text + QStringLiteral("Computing the overview of %1...").arg(pending);
  if (failure.isEmpty())
    return text + QStringLiteral("The overview of %1 was cancelled.").arg(pending);
  return text +
         QStringLiteral("The overview of %1 could not be computed: %2").arg(pending, failure);
}

// The line under the verdict when a don't-care condition shaped the formulas, or when it
// holds in no row.
QString FreeRowsText(const QString& condition, bool frees_rows) {
  if (!frees_rows) {
    return QStringLiteral("The condition %1 holds in no row, so no row is free.").arg(condition);
  }
  return QStringLiteral("The formulas treat the rows where %1 holds as free.").arg(condition);
}

// Gives the control its tooltip, in lines that a tooltip shows whole.
void Explain(QWidget* control, const QString& text) {
  control->setToolTip(WrappedToolTip(text));
}

// What a formula box shows, and its keys.
QString FormulaToolTip(AnswerFormula formula) {
  QString what;
  switch (formula) {
    case AnswerFormula::kAgree:
      what = QStringLiteral("The assignments where the sides agree, as a sum of products.");
      break;
    case AnswerFormula::kAgreeProductOfSums:
      what = QStringLiteral("The assignments where the sides agree, as a product of sums.");
      break;
    case AnswerFormula::kDiffer:
      what = QStringLiteral("The assignments where the sides differ, as a sum of products.");
      break;
  }
  return what + QStringLiteral(
                    " Shift and the arrow keys select, Ctrl+A selects all, Ctrl+C copies the "
                    "selection; Tab moves on.");
}

// A message of the library as a sentence.
QString Sentence(const char* message) {
  QString text = QString::fromUtf8(message);
  if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
  return text;
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double x = Luminance(a);
  const double y = Luminance(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

KarnaughColors MakeKarnaughColors(const QPalette& palette, std::size_t products) {
  KarnaughColors colors;
  colors.ground = palette.color(QPalette::Active, QPalette::Base);
  colors.text = palette.color(QPalette::Active, QPalette::Text);
  if (ContrastRatio(colors.text, colors.ground) < kMinContrast) {
    colors.text = Legible(colors.ground);
  }
  // An agreeing cell: the ground tinted with the highlight, as much as the digit allows.
  const QColor tint = palette.color(QPalette::Active, QPalette::Highlight);
  colors.agreeing_digit = colors.text;
  colors.agreeing_cell = colors.ground;
  for (double t = 0.4; t > 0; t -= 0.05) {
    const QColor cell = Mix(colors.ground, tint, t);
    if (ContrastRatio(colors.agreeing_digit, cell) >= kMinContrast) {
      colors.agreeing_cell = cell;
      break;
    }
  }
  // Another cell: the plain ground with a "0" softer than the text, as soft as allowed.
  colors.other_cell = colors.ground;
  colors.other_digit = colors.text;
  for (double t = 0.55; t < 1; t += 0.05) {
    const QColor digit = Mix(colors.ground, colors.text, t);
    if (ContrastRatio(digit, colors.other_cell) >= kMinContrast) {
      colors.other_digit = digit;
      break;
    }
  }
  // A free cell: the ground tinted towards the text, grey against both other cells, with a
  // "-" in the text's colour.
  colors.free_digit = colors.text;
  colors.free_cell = colors.ground;
  for (double t = 0.2; t > 0; t -= 0.025) {
    const QColor cell = Mix(colors.ground, colors.text, t);
    if (ContrastRatio(colors.free_digit, cell) >= kMinContrast) {
      colors.free_cell = cell;
      break;
    }
  }
  colors.grid = Mix(colors.ground, colors.text, 0.35);
  const bool dark = Luminance(colors.ground) < 0.2;
  for (std::size_t i = 0; i < products; ++i) {
    // The golden angle keeps neighbours in the writing order far apart in hue.
    const int hue = static_cast<int>(std::fmod(static_cast<double>(i) * 137.508, 360.0));
    colors.loops.push_back(dark ? QColor::fromHsv(hue, 150, 255) : QColor::fromHsv(hue, 230, 170));
  }
  return colors;
}

QString PicturePath(const QString& path, bool svg) {
  if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ||
      path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
    return path;
  }
  return path + (svg ? QLatin1String(".svg") : QLatin1String(".png"));
}

KarnaughMapWidget::KarnaughMapWidget(const std::vector<std::string>& names,
                                     std::vector<Cube> products, QWidget* parent,
                                     const std::function<bool(std::uint64_t row)>& dont_care)
    : QWidget(parent),
      names_(names),
      layout_(MakeKarnaughLayout(names)),
      products_(std::move(products)) {
  cells_ = KarnaughCells(
      layout_, [this](std::uint64_t row) { return Agrees(row); },
      dont_care ? dont_care : [](std::uint64_t) { return false; });
  static const bool accessible_factory_installed =
      (QAccessible::installFactory(&KarnaughMapAccessibleFactory), true);
  Q_UNUSED(accessible_factory_installed);
  setObjectName(QStringLiteral("karnaughMap"));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setMouseTracking(true);
  setAccessibleName(QStringLiteral("Karnaugh map"));
  Explain(
      this,
      QStringLiteral(
          "One cell per assignment: 1 where the sides agree, 0 where they differ, - where the "
          "don't-care condition leaves the row free. Each product of agree is a loop of its own "
          "colour, numbered as in the list; the mouse over a loop highlights it."));
  setAccessibleDescription(
      QStringLiteral("One cell per assignment, 1 where the sides agree, free where the "
                     "don't-care condition holds; each product of agree is a loop around its "
                     "cells."));
}

KarnaughCell KarnaughMapWidget::Cell(std::size_t map, std::size_t row, std::size_t column) const {
  return cells_[(map * layout_.rows + row) * layout_.columns + column];
}

bool KarnaughMapWidget::Agrees(std::uint64_t row) const {
  for (const Cube& cube : products_) {
    if (((row ^ cube.value) & cube.care) == 0) return true;
  }
  return false;
}

QRect KarnaughMapWidget::MapRect(std::size_t map) const {
  const int cell = CellSize();
  const int width = static_cast<int>(layout_.columns) * cell;
  const int height = static_cast<int>(layout_.rows) * cell;
  const int x = kMargin + kLabelWidth +
                static_cast<int>(layout_.MapGridColumn(map)) * (width + kLabelWidth + kGap);
  const int y = kMargin + kLabelHeight +
                static_cast<int>(layout_.MapGridRow(map)) * (height + kLabelHeight + kGap);
  return QRect(x, y, width, height);
}

QRect KarnaughMapWidget::CellRect(std::size_t map, std::size_t row, std::size_t column) const {
  const QRect area = MapRect(map);
  const int cell = CellSize();
  return QRect(area.left() + static_cast<int>(column) * cell,
               area.top() + static_cast<int>(row) * cell, cell, cell);
}

QString KarnaughMapWidget::CellName(std::size_t map, std::size_t row, std::size_t column) const {
  const std::uint64_t cell = layout_.CellRow(map, row, column);
  const std::size_t n = names_.size();
  QStringList values;
  for (std::size_t v = 0; v < n; ++v) {
    values << QStringLiteral("%1=%2").arg(FromBytes(names_[v])).arg((cell >> (n - 1 - v)) & 1);
  }
  // A screen reader may pass over a lone "-": a free cell says so in a word.
  const KarnaughCell state = Cell(map, row, column);
  return values.join(QLatin1Char(' ')) + QStringLiteral(": ") +
         (state == KarnaughCell::kDontCare ? QStringLiteral("free") : FromBytes(CellText(state)));
}

QSize KarnaughMapWidget::sizeHint() const {
  QRect all;
  for (std::size_t m = 0; m < layout_.map_count; ++m) all = all.united(MapRect(m));
  return QSize(all.right() + 1 + kMargin, all.bottom() + 1 + kMargin);
}

KarnaughColors KarnaughMapWidget::Colors() const {
  return MakeKarnaughColors(palette(), products_.size());
}

std::vector<std::pair<std::size_t, QRect>> KarnaughMapWidget::LoopShapes(std::size_t i) const {
  // Each loop is inset a little more than the one before so that they stay apart; an open
  // side runs on past the map's edge, where the map's clip cuts it.
  const int inset = 3 + static_cast<int>(i % 4) * 2;
  const int cell = CellSize();
  std::vector<std::pair<std::size_t, QRect>> shapes;
  for (const KarnaughRect& piece : LoopRects(layout_, products_[i])) {
    const QRect area = MapRect(piece.map);
    QRect loop(area.left() + static_cast<int>(piece.left) * cell,
               area.top() + static_cast<int>(piece.top) * cell,
               static_cast<int>(piece.width) * cell, static_cast<int>(piece.height) * cell);
    loop.adjust(inset, inset, -inset, -inset);
    if (piece.open_left) loop.setLeft(area.left() - cell);
    if (piece.open_right) loop.setRight(area.right() + cell);
    if (piece.open_top) loop.setTop(area.top() - cell);
    if (piece.open_bottom) loop.setBottom(area.bottom() + cell);
    shapes.emplace_back(piece.map, loop);
  }
  return shapes;
}

std::optional<std::size_t> KarnaughMapWidget::ProductAt(const QPoint& point) const {
  std::optional<std::size_t> nearest;
  int best = 0;
  for (std::size_t i = 0; i < products_.size(); ++i) {
    for (const auto& [map, loop] : LoopShapes(i)) {
      if (!MapRect(map).contains(point) || !loop.contains(point)) continue;
      // The distance to the loop's line inside the map.
      const int distance = std::min({point.x() - loop.left(), loop.right() - point.x(),
                                     point.y() - loop.top(), loop.bottom() - point.y()});
      if (!nearest || distance < best) {
        nearest = i;
        best = distance;
      }
    }
  }
  return nearest;
}

void KarnaughMapWidget::SetHighlighted(std::optional<std::size_t> product) {
  if (product && *product >= products_.size()) product.reset();
  if (product == highlighted_) return;
  highlighted_ = product;
  update();
}

void KarnaughMapWidget::mouseMoveEvent(QMouseEvent* event) {
  const std::optional<std::size_t> product = ProductAt(event->position().toPoint());
  if (product != hovered_) {
    hovered_ = product;
    if (product) SetHighlighted(product);
    emit ProductHovered(product);
  }
  QWidget::mouseMoveEvent(event);
}

void KarnaughMapWidget::leaveEvent(QEvent* event) {
  if (hovered_) {
    hovered_.reset();
    emit ProductHovered(std::nullopt);
  }
  QWidget::leaveEvent(event);
}

void KarnaughMapWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const KarnaughColors colors = Colors();
  const int cell = CellSize();
  painter.fillRect(rect(), colors.ground);
  for (std::size_t m = 0; m < layout_.map_count; ++m) {
    const QRect area = MapRect(m);
    painter.setPen(colors.text);
    // The map label, the captions and the Gray-code labels.
    const QString corner =
        FromBytes(layout_.row_caption) + QStringLiteral(" \\ ") + FromBytes(layout_.column_caption);
    const QString head = layout_.map_labels.empty()
                             ? corner
                             : FromBytes(layout_.map_labels[m]) + QStringLiteral(":  ") + corner;
    painter.drawText(QRect(area.left() - kLabelWidth, area.top() - kLabelHeight,
                           area.width() + kLabelWidth, kLabelHeight / 2),
                     Qt::AlignLeft | Qt::AlignVCenter, head);
    for (std::size_t c = 0; c < layout_.columns; ++c) {
      painter.drawText(QRect(area.left() + static_cast<int>(c) * cell,
                             area.top() - kLabelHeight / 2, cell, kLabelHeight / 2),
                       Qt::AlignCenter, QString::fromStdString(layout_.column_labels[c]));
    }
    for (std::size_t r = 0; r < layout_.rows; ++r) {
      painter.drawText(QRect(area.left() - kLabelWidth, area.top() + static_cast<int>(r) * cell,
                             kLabelWidth - 6, cell),
                       Qt::AlignRight | Qt::AlignVCenter,
                       QString::fromStdString(layout_.row_labels[r]));
    }
    // The cells.
    for (std::size_t r = 0; r < layout_.rows; ++r) {
      for (std::size_t c = 0; c < layout_.columns; ++c) {
        const QRect cell = CellRect(m, r, c);
        const KarnaughCell state = Cell(m, r, c);
        const bool agrees = state == KarnaughCell::kOne;
        const bool free = state == KarnaughCell::kDontCare;
        painter.fillRect(cell, free     ? colors.free_cell
                               : agrees ? colors.agreeing_cell
                                        : colors.other_cell);
        painter.setPen(colors.grid);
        painter.drawRect(cell);
        painter.setPen(free     ? colors.free_digit
                       : agrees ? colors.agreeing_digit
                                : colors.other_digit);
        painter.drawText(cell, Qt::AlignCenter, FromBytes(CellText(state)));
      }
    }
  }
  // The loops: the highlighted one bold and last, the others faint while one is.
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < products_.size(); ++i) {
    if (i != highlighted_) order.push_back(i);
  }
  if (highlighted_) order.push_back(*highlighted_);
  for (const std::size_t i : order) {
    QColor color = colors.loops[i];
    const bool bold = highlighted_ == i;
    if (highlighted_ && !bold) color.setAlphaF(0.35f);
    QPen pen(color, bold ? 4.0 : 2.2);
    pen.setStyle(bold ? Qt::SolidLine : LoopStyle(i));
    painter.setBrush(Qt::NoBrush);
    for (const auto& [map, loop] : LoopShapes(i)) {
      // The line's outline cut at the map's edge and filled, rather than a clip, which a
      // saved SVG picture would not keep.
      QPainterPath outline;
      outline.addRoundedRect(loop, 9, 9);
      QPainterPathStroker stroker(pen);
      QPainterPath edge;
      edge.addRect(MapRect(map).adjusted(-1, -1, 1, 1));
      painter.fillPath(stroker.createStroke(outline).intersected(edge), color);
    }
  }
  // The numbers last, over every line, each in a corner of a cell of its loop, where the
  // list shows it too.
  const std::vector<QRect> badges = BadgeRects();
  painter.setFont(BadgeFont());
  for (const std::size_t i : order) {
    if (badges[i].isNull()) continue;
    QColor color = colors.loops[i];
    if (highlighted_ && highlighted_ != i) color.setAlphaF(0.35f);
    painter.fillRect(badges[i], color);
    painter.setPen(Legible(colors.loops[i]));
    painter.drawText(badges[i], Qt::AlignCenter, QString::number(i + 1));
  }
  painter.setFont(font());
}

QFont KarnaughMapWidget::BadgeFont() const {
  QFont small = font();
  small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.8));
  return small;
}

QSize KarnaughMapWidget::BadgeSize(std::size_t product) const {
  const QFontMetrics metrics(BadgeFont());
  return QSize(metrics.horizontalAdvance(QString::number(product + 1)) + 4, metrics.height());
}

int KarnaughMapWidget::CellSize() const {
  // A cell holds its digit in the middle and a number in each corner beside it, clear of the
  // digit to its left and right and clear of each other above and below.
  const QFontMetrics digits(font());
  int digit = 0;
  for (const char* text : {"0", "1", "-"}) digit = std::max(digit, digits.horizontalAdvance(text));
  const QSize badge = BadgeSize(products_.empty() ? 0 : products_.size() - 1);
  return std::max({kMinCell, digit + 2 * (badge.width() + kBadgeInset) + 2,
                   2 * (badge.height() + kBadgeInset) + 2});
}

QRect KarnaughMapWidget::DigitRect(std::size_t map, std::size_t row, std::size_t column) const {
  return QFontMetrics(font()).boundingRect(CellRect(map, row, column), Qt::AlignCenter,
                                           FromBytes(CellText(Cell(map, row, column))));
}

std::vector<QRect> KarnaughMapWidget::BadgeRects() const {
  // How many loops cover each cell: a number goes preferably into a cell that its loop alone
  // covers (an irredundant cover has one for each loop), at a corner of the loop itself, and
  // never into a corner that another number took.
  std::vector<int> covering(cells_.size(), 0);
  std::vector<std::vector<KarnaughRect>> pieces;
  const auto index = [this](std::size_t map, std::size_t row, std::size_t column) {
    return (map * layout_.rows + row) * layout_.columns + column;
  };
  for (const Cube& product : products_) {
    pieces.push_back(LoopRects(layout_, product));
    for (const KarnaughRect& piece : pieces.back()) {
      for (std::size_t r = piece.top; r < piece.top + piece.height; ++r) {
        for (std::size_t c = piece.left; c < piece.left + piece.width; ++c) {
          ++covering[index(piece.map, r, c)];
        }
      }
    }
  }
  std::vector<bool> taken(cells_.size() * 4, false);  // a cell's corners, clockwise from top left
  std::vector<QRect> badges(products_.size());
  for (std::size_t i = 0; i < products_.size(); ++i) {
    std::optional<std::size_t> best;
    int best_score = 0;
    QRect best_rect;
    const QSize size = BadgeSize(i);
    for (const KarnaughRect& piece : pieces[i]) {
      for (std::size_t r = piece.top; r < piece.top + piece.height; ++r) {
        for (std::size_t c = piece.left; c < piece.left + piece.width; ++c) {
          const std::size_t cell = index(piece.map, r, c);
          const bool top = r == piece.top && !piece.open_top;
          const bool bottom = r + 1 == piece.top + piece.height && !piece.open_bottom;
          const bool left = c == piece.left && !piece.open_left;
          const bool right = c + 1 == piece.left + piece.width && !piece.open_right;
          const bool loop_corner[4] = {top && left, top && right, bottom && right, bottom && left};
          for (int corner = 0; corner < 4; ++corner) {
            const std::size_t spot = cell * 4 + static_cast<std::size_t>(corner);
            if (taken[spot]) continue;
            const int score = (covering[cell] - 1) * 16 + (loop_corner[corner] ? 0 : 8) + corner;
            if (best && score >= best_score) continue;
            best = spot;
            best_score = score;
            const QRect area = CellRect(piece.map, r, c);
            const int x = corner == 0 || corner == 3
                              ? area.left() + kBadgeInset
                              : area.right() + 1 - kBadgeInset - size.width();
            const int y = corner < 2 ? area.top() + kBadgeInset
                                     : area.bottom() + 1 - kBadgeInset - size.height();
            best_rect = QRect(QPoint(x, y), size);
          }
        }
      }
    }
    // Every corner of the loop's cells taken (never so in an irredundant cover): no number.
    if (!best) continue;
    taken[*best] = true;
    badges[i] = best_rect;
  }
  return badges;
}

AnswerOverviewDialog::AnswerOverviewDialog(QWidget* parent, BackgroundWork* work)
    : QDialog(parent), work_(work != nullptr ? work : new BackgroundWork(this)) {
  BuildFrame();
  UpdateStatus();
}

AnswerOverviewDialog::AnswerOverviewDialog(std::shared_ptr<const AnswerOverview> overview,
                                           QWidget* parent, BackgroundWork* work,
                                           const QString& equation)
    : AnswerOverviewDialog(parent, work) {
  ShowOverview(std::move(overview), equation);
}

AnswerOverviewDialog::~AnswerOverviewDialog() {
  // The field loses its focus as the window goes, after the members it would apply its
  // condition with.
  disconnect(dont_care_, nullptr, this, nullptr);
  if (computing_ && work_) work_->CancelBeside();
}

void AnswerOverviewDialog::hideEvent(QHideEvent* event) {
  // A window minimised by the desktop goes on computing.
  if (!event->spontaneous()) CancelFollow();
  QDialog::hideEvent(event);
}

void AnswerOverviewDialog::BuildFrame() {
  InstallShiftF10ContextMenu();
  setObjectName(QStringLiteral("answerOverview"));
  setWindowTitle(QStringLiteral("Answer overview"));
  setModal(false);
  prove_overview = [](const AnswerOverview& quick, const OverviewControl& control) {
    return quick.Proven(control);
  };
  compute_overview = [](const SolveResult& result, const DontCare& condition,
                        const OverviewControl& control) {
    return AnswerOverview::Compute(result, condition, control);
  };
  ask_file = [this](const QString& caption, const QString& filter) {
    return QFileDialog::getSaveFileName(this, caption, QString(), filter);
  };
  ask_picture = [this] {
    PictureChoice choice;
    const QString png = QStringLiteral("PNG images (*.png)");
    const QString svg = QStringLiteral("SVG images (*.svg)");
    QString filter = png;
    choice.path = QFileDialog::getSaveFileName(this, QStringLiteral("Save picture"), QString(),
                                               png + QStringLiteral(";;") + svg, &filter);
    if (choice.path.isEmpty()) return choice;
    choice.svg =
        choice.path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) ||
        (filter == svg && !choice.path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive));
    if (!choice.svg) {
      bool ok = false;
      const QStringList scales = {QStringLiteral("1x"), QStringLiteral("2x"), QStringLiteral("3x"),
                                  QStringLiteral("4x")};
      const QString scale = QInputDialog::getItem(this, QStringLiteral("Save picture"),
                                                  QStringLiteral("Scale:"), scales, 1, false, &ok);
      if (!ok) return PictureChoice{};
      choice.scale = static_cast<int>(scales.indexOf(scale)) + 1;
    }
    return choice;
  };

  auto* column = new QVBoxLayout(this);
  auto* status_line = new QHBoxLayout();
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("equation"));
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  Explain(status_,
          QStringLiteral("Which equation the overview belongs to, and what is being computed."));
  status_line->addWidget(status_, 1);
  column->addLayout(status_line);
  // Under it while the overview is computed: its stage, a busy bar and Cancel.
  auto* progress_line = new QHBoxLayout();
  pending_verdict_ = new QLabel(this);
  pending_verdict_->setObjectName(QStringLiteral("pendingVerdict"));
  pending_verdict_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Explain(pending_verdict_, QStringLiteral("The verdict of the equation whose formulas are being "
                                           "computed; the count is exact."));
  pending_verdict_->hide();
  // It takes the room the line has and asks for none, so the window keeps its size.
  pending_verdict_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  progress_line->addWidget(pending_verdict_, 2);
  // The stages of the covers tell no fraction: the bar is busy, with the stage named beside it.
  stage_ = new QLabel(this);
  stage_->setObjectName(QStringLiteral("stage"));
  const QString computing_tip = QStringLiteral(
      "The overview is computed beside the window's other work; this names its current stage.");
  Explain(stage_, computing_tip);
  progress_line->addWidget(stage_);
  progress_ = new QProgressBar(this);
  progress_->setRange(0, 0);
  progress_->setAccessibleName(QStringLiteral("Progress of the overview"));
  Explain(progress_, computing_tip);
  progress_line->addWidget(progress_, 1);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->setAccessibleName(QStringLiteral("Cancel the overview"));
  Explain(cancel_, QStringLiteral("Stops computing the overview; the one shown stays."));
  connect(cancel_, &QPushButton::clicked, this, &AnswerOverviewDialog::CancelFollow);
  progress_line->addWidget(cancel_);
  column->addLayout(progress_line);

  // The condition is compiled on the window's thread: the field holds at most QLineEdit's
  // 32767 characters, which compile at once.
  auto* condition_line = new QHBoxLayout();
  auto* condition_caption = new QLabel(QStringLiteral("Don't care where:"), this);
  dont_care_ = new ConditionField(this);
  dont_care_->setObjectName(QStringLiteral("dontCare"));
  dont_care_->setAccessibleName(QStringLiteral("Don't care where"));
  Explain(
      dont_care_,
      QStringLiteral("An expression over the equation's variables: where it holds, the sides may "
                     "agree or differ freely and the formulas are the shortest that are right on "
                     "the other rows. Enter applies it; empty: no condition."));
  condition_caption->setBuddy(dont_care_);
  // Enter applies the condition, and so does leaving the field after a change.
  connect(dont_care_, &QLineEdit::returnPressed, this, &AnswerOverviewDialog::ApplyDontCare);
  connect(dont_care_, &QLineEdit::editingFinished, this, [this] {
    const QString text = dont_care_->text();
    if (applied_ != text && refused_ != text) ApplyDontCare();
  });
  dont_care_reading_ = new FieldReading(dont_care_, work_.data());
  connect(dont_care_reading_->Action(), &QAction::triggered, this,
          &AnswerOverviewDialog::ShowDontCareReading);
  condition_line->addWidget(condition_caption);
  condition_line->addWidget(dont_care_, 1);
  column->addLayout(condition_line);
  dont_care_message_ = new QLabel(this);
  dont_care_message_->setObjectName(QStringLiteral("dontCareMessage"));
  dont_care_message_->setWordWrap(true);
  dont_care_message_->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                              Qt::TextSelectableByKeyboard);
  dont_care_message_->hide();
  column->addWidget(dont_care_message_);

  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  // No Tab stop of its own (it would show no focus): Tab goes through the controls inside,
  // and the area scrolls to the one that has the focus.
  scroll_->setFocusPolicy(Qt::NoFocus);
  column->addWidget(scroll_, 1);

  auto* bottom = new QDialogButtonBox(QDialogButtonBox::Close, this);
  picture_ = bottom->addButton(QStringLiteral("Save picture..."), QDialogButtonBox::ActionRole);
  picture_->setAccessibleName(QStringLiteral("Save picture of the Karnaugh map"));
  Explain(picture_, QStringLiteral("Saves the Karnaugh map as a PNG or SVG picture."));
  bottom->button(QDialogButtonBox::Close)->setToolTip(CloseToolTip());
  picture_->setEnabled(false);
  connect(picture_, &QPushButton::clicked, this, &AnswerOverviewDialog::SavePicture);
  connect(bottom, &QDialogButtonBox::rejected, this, &QDialog::reject);
  column->addWidget(bottom);

  poll_ = new QTimer(this);
  poll_->setInterval(BackgroundWork::kProgressPollMs);
  connect(poll_, &QTimer::timeout, this, [this] {
    const int reached = stage_reached_ ? stage_reached_->load() : -1;
    const QString text = reached < 0
                             ? QStringLiteral("Starting")
                             : FromBytes(OverviewStageText(static_cast<OverviewStage>(reached)));
    stage_->setText(text);
    progress_->setAccessibleDescription(text);
  });
}

void AnswerOverviewDialog::Follow(std::shared_ptr<const SolveResult> result,
                                  const QString& equation) {
  if (!result) return;
  if (result == followed_ && (computing_ || (pending_.isEmpty() && overview_))) return;
  // Each equation starts with the formulas of a readable size.
  if (result != current_) max_products_ = kReadableProducts;
  current_ = result;
  current_equation_ = equation;
  std::optional<DontCare> condition = CompileField(result->Names());
  if (condition) {
    Compute(std::move(result), equation, std::move(*condition), dont_care_->text());
    return;
  }
  // The condition stays in the field for the next equation; this one is computed without it.
  const QString message = DontCareMessage();
  Compute(std::move(result), equation, DontCare{}, std::nullopt);
  SetDontCareMessage(message + QStringLiteral(" This overview is computed without it."));
}

void AnswerOverviewDialog::ApplyDontCare() {
  const QString text = dont_care_->text();
  // Nothing solved yet: the condition waits for the first solve.
  if (!current_) {
    SetDontCareMessage(QString());
    return;
  }
  // A closed window computes nothing (its field loses the focus as it closes), nor does a
  // condition that is refused or already shapes the overview (being) computed.
  if (!isVisible() || refused_ == text) return;
  if (applied_ == text && followed_ == current_ && (computing_ || pending_.isEmpty())) return;
  std::optional<DontCare> condition = CompileField(current_->Names());
  if (!condition) return;
  Compute(current_, current_equation_, std::move(*condition), text);
}

void AnswerOverviewDialog::ComputeWhole() {
  if (!current_ || computing_) return;
  max_products_ = 0;
  std::optional<DontCare> condition;
  if (applied_) condition = CompileField(current_->Names());
  Compute(current_, current_equation_, condition ? std::move(*condition) : DontCare{},
          condition ? applied_ : std::nullopt);
}

std::optional<DontCare> AnswerOverviewDialog::CompileField(const std::vector<std::string>& names) {
  const QByteArray text = dont_care_->text().toUtf8();
  refused_ = dont_care_->text();
  store_.Clear();
  try {
    DontCare condition = CompileDontCare(
        std::string_view(text.constData(), static_cast<std::size_t>(text.size())), names, store_);
    store_.Clear();
    refused_.reset();
    SetDontCareMessage(QString());
    return condition;
  } catch (const std::bad_alloc&) {
    store_.Clear();
    SetDontCareMessage(QStringLiteral("The don't-care condition is too large."));
  } catch (const std::exception& failure) {
    store_.Clear();
    SetDontCareMessage(Sentence(failure.what()));
  }
  return std::nullopt;
}

void AnswerOverviewDialog::SetDontCareMessage(const QString& message) {
  dont_care_message_->setText(message);
  dont_care_message_->setVisible(!message.isEmpty());
  // A screen reader hears the message with the field.
  dont_care_->setAccessibleDescription(message);
}

void AnswerOverviewDialog::ShowDontCareReading() {
  // The icon shows only while the reading is of the field's text; a failed compile has
  // nothing more to show than the icon's tooltip.
  if (!dont_care_reading_->Current() || !dont_care_reading_->Explanation()) return;
  if (reading_dialog_) reading_dialog_->close();
  auto* dialog = new ReadingDialog(dont_care_, dont_care_reading_->Text(),
                                   *dont_care_reading_->Explanation(), this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  reading_dialog_ = dialog;
  dialog->show();
}

QString AnswerOverviewDialog::DontCareMessage() const {
  return dont_care_message_->text();
}

QString AnswerOverviewDialog::FreeRowsNote() const {
  return free_rows_ != nullptr ? free_rows_->text() : QString();
}

void AnswerOverviewDialog::Compute(std::shared_ptr<const SolveResult> result,
                                   const QString& equation, DontCare condition,
                                   std::optional<QString> applied) {
  followed_ = result;
  applied_ = std::move(applied);
  pending_ = equation;
  try {
    pending_verdict_text_ = FromBytes(VerdictText(result->AgreeingCount(), result->RowCount()));
  } catch (const std::exception&) {
    pending_verdict_text_.clear();  // a result that cannot count says so when computed
  }
  failure_.clear();
  computing_ = true;
  stage_reached_ = std::make_shared<std::atomic<int>>(-1);
  stage_->setText(QStringLiteral("Starting"));
  poll_->start();
  UpdateStatus();
  auto computed = std::make_shared<std::shared_ptr<const AnswerOverview>>();
  QPointer<AnswerOverviewDialog> self(this);
  work_->RunBeside(
      [result, computed, condition = std::move(condition), max_products = max_products_,
       reached = stage_reached_, compute = compute_overview](const WorkControl& work) {
        OverviewControl control(work);
        control.max_products = max_products;
        // The covers come first; Prove runs their proofs once they are shown.
        control.prove = false;
        control.stage = [reached](OverviewStage stage) { reached->store(static_cast<int>(stage)); };
        *computed = compute(*result, condition, control);
      },
      [self, computed, equation](const QString& error) {
        if (!self) return;
        self->computing_ = false;
        self->poll_->stop();
        if (!error.isEmpty() || !*computed) {
          self->failure_ = error.isEmpty() ? QStringLiteral("nothing was computed.") : error;
          self->UpdateStatus();
        } else {
          self->ShowOverview(*computed, equation);
          // The quick covers are shown; their proofs follow.
          if ((*computed)->Provable()) {
            self->Prove(*computed, equation);
            return;
          }
        }
        emit self->FollowEnded();
      });
}

void AnswerOverviewDialog::Prove(std::shared_ptr<const AnswerOverview> quick,
                                 const QString& equation) {
  computing_ = true;
  stage_reached_ = std::make_shared<std::atomic<int>>(static_cast<int>(OverviewStage::kProof));
  stage_->setText(FromBytes(OverviewStageText(OverviewStage::kProof)));
  poll_->start();
  UpdateStatus();
  auto proven = std::make_shared<std::shared_ptr<const AnswerOverview>>();
  QPointer<AnswerOverviewDialog> self(this);
  work_->RunBeside(
      [quick, proven, prove = prove_overview](const WorkControl& work) {
        OverviewControl control(work);
        *proven = prove(*quick, control);
      },
      [self, quick, proven, equation](const QString& error) {
        if (!self) return;
        self->computing_ = false;
        self->poll_->stop();
        // A failed proof leaves the quick covers, which are right.
        if (error.isEmpty() && *proven && self->overview_ == quick) {
          self->ShowOverview(*proven, equation);
        } else {
          self->UpdateStatus();
        }
        emit self->FollowEnded();
      });
}

void AnswerOverviewDialog::CancelFollow() {
  if (!computing_) return;
  if (work_) work_->CancelBeside();
  computing_ = false;
  poll_->stop();
  failure_.clear();
  followed_.reset();  // a later Follow of the same result computes it again
  UpdateStatus();
  emit FollowEnded();
}

void AnswerOverviewDialog::ShowOverview(std::shared_ptr<const AnswerOverview> overview,
                                        const QString& equation) {
  overview_ = std::move(overview);
  equation_ = equation;
  if (!computing_) pending_.clear();
  BuildContent();
  UpdateStatus();
}

QString AnswerOverviewDialog::Status() const {
  return status_->text();
}

QString AnswerOverviewDialog::Stage() const {
  return stage_->text();
}

void AnswerOverviewDialog::UpdateStatus() {
  QString shown = equation_;
  if (shown.isEmpty() && overview_) shown = QStringLiteral("(unnamed)");
  if (!overview_ && pending_.isEmpty()) {
    status_->setText(QStringLiteral("Nothing is solved yet."));
  } else {
    status_->setText(StatusText(shown, pending_, computing_, failure_));
  }
  const bool previous = BelongsToPrevious(shown, pending_);
  // The verdict of a new equation is known before its formulas: it stands on the progress
  // line while they are computed.
  pending_verdict_->setText(pending_verdict_text_ + QStringLiteral("."));
  pending_verdict_->setVisible(computing_ && !pending_verdict_text_.isEmpty() && previous);
  // The previous equation's formulas and map are drawn faint under the line that says so.
  if (content_ != nullptr) {
    if (previous && !faint_cover_) {
      faint_cover_ = new FaintCover(content_);
    } else if (!previous) {
      delete faint_cover_.data();
    }
  }
  stage_->setVisible(computing_);
  progress_->setVisible(computing_);
  cancel_->setVisible(computing_);
}

void AnswerOverviewDialog::BuildContent() {
  const bool first = content_ == nullptr;
  content_ = new QWidget();
  content_->setObjectName(QStringLiteral("overviewContent"));
  verdict_ = nullptr;
  form_ = nullptr;
  free_rows_ = nullptr;
  products_ = nullptr;
  map_ = nullptr;
  std::fill(std::begin(formulas_), std::end(formulas_), nullptr);
  auto* column = new QVBoxLayout(content_);
  verdict_ = new QLabel(FromBytes(overview_->Verdict()), content_);
  verdict_->setObjectName(QStringLiteral("verdict"));
  verdict_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  QFont bold = verdict_->font();
  bold.setBold(true);
  verdict_->setFont(bold);
  Explain(verdict_,
          QStringLiteral("For how many assignments of the variables the two sides agree."));
  column->addWidget(verdict_);
  if (overview_->HasDontCare()) {
    free_rows_ = new QLabel(
        FreeRowsText(FromBytes(overview_->DontCareText()), overview_->DontCareFreesRows()),
        content_);
    free_rows_->setObjectName(QStringLiteral("freeRows"));
    // A long condition wraps; a short one keeps one line, which the window's size allows for.
    free_rows_->setWordWrap(free_rows_->text().size() > kUnwrappedNote);
    free_rows_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Explain(free_rows_,
            QStringLiteral("The don't-care condition of the field above: the formulas may take "
                           "either value in its rows."));
    column->addWidget(free_rows_);
  }

  auto* grid = new QGridLayout();
  grid->setColumnStretch(1, 1);
  int line = 0;
  for (const AnswerFormula formula : kShownFormulas) {
    const int index = static_cast<int>(formula);
    const QString name = FromBytes(FormulaCaption(formula));
    // A formula of more products than the overview computes is named in its place.
    const bool known = overview_->HasFormula(formula);
    bool complete = known;
    const std::string text =
        known ? overview_->Text(formula, FormulaSyntax::kProgram, kMaxShownFormula, &complete)
              : overview_->LeftOutText(formula);
    auto* caption = new QLabel(name + QStringLiteral(":"), content_);
    auto* edit = new FormulaBox(FromBytes(text), formula, content_);
    edit->setObjectName(QStringLiteral("formula%1").arg(index));
    edit->setAccessibleName(name);
    Explain(edit, FormulaToolTip(formula));
    caption->setBuddy(edit);
    formulas_[index] = edit;
    // Our own syntax is the plain Copy; each other syntax is an entry of "Copy as".
    auto* copy = new QPushButton(QStringLiteral("Copy"), content_);
    copy->setAccessibleName(QStringLiteral("Copy %1").arg(name));
    copy->setEnabled(complete);
    Explain(copy, QStringLiteral("Copies the whole formula in this program's syntax."));
    connect(copy, &QPushButton::clicked, this,
            [this, formula] { CopyFormula(formula, FormulaSyntax::kProgram); });
    auto* copy_as = new QPushButton(QStringLiteral("Copy as"), content_);
    copy_as->setAccessibleName(QStringLiteral("Copy %1 as").arg(name));
    copy_as->setEnabled(complete);
    QStringList others;
    for (std::size_t s = 1; s < std::size(kFormulaSyntaxes); ++s) {
      others << FromBytes(kFormulaSyntaxes[s].caption);
    }
    Explain(copy_as, QStringLiteral("Copies the whole formula in another syntax: %1. Space "
                                    "opens the list.")
                         .arg(others.join(QStringLiteral(", "))));
    auto* menu = new QMenu(copy_as);
    for (std::size_t s = 1; s < std::size(kFormulaSyntaxes); ++s) {
      const FormulaSyntaxName& syntax = kFormulaSyntaxes[s];
      QAction* entry = menu->addAction(FromBytes(syntax.caption));
      entry->setObjectName(QStringLiteral("copy%1As_%2").arg(index).arg(FromBytes(syntax.name)));
      connect(entry, &QAction::triggered, this,
              [this, formula, kind = syntax.syntax] { CopyFormula(formula, kind); });
    }
    copy_as->setMenu(menu);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(copy);
    buttons->addWidget(copy_as);
    if (known && !complete) {
      auto* note =
          new QLabel(QStringLiteral("The formula has %1 characters; the first 1,000,000 are shown.")
                         .arg(CountText(overview_->Length(formula, FormulaSyntax::kProgram))),
                     content_);
      note->setWordWrap(true);
      Explain(note, QStringLiteral("Only the start of this formula is shown; Save whole "
                                   "formula... writes all of it."));
      auto* save = new QPushButton(QStringLiteral("Save whole formula..."), content_);
      save->setAccessibleName(QStringLiteral("Save whole %1 formula").arg(name));
      Explain(save, QStringLiteral("Writes the whole formula to a text file."));
      connect(save, &QPushButton::clicked, this, [this, formula] { SaveFormula(formula); });
      buttons->addWidget(save);
      grid->addWidget(note, line + 2, 1);
    }
    buttons->addStretch();
    grid->addWidget(caption, line, 0, Qt::AlignTop);
    grid->addWidget(edit, line, 1);
    grid->addLayout(buttons, line + 1, 1);
    line += 3;
  }
  column->addLayout(grid);
  // The formulas left out for their size can be computed in the background, for the equation
  // followed.
  const bool too_many = std::any_of(
      std::begin(kShownFormulas), std::end(kShownFormulas), [this](AnswerFormula formula) {
        return overview_->LeftOut(formula) == FormulaLeftOut::kTooManyProducts;
      });
  if (too_many && current_) {
    auto* whole = new QPushButton(QStringLiteral("Compute the whole formula"), content_);
    whole->setObjectName(QStringLiteral("computeWhole"));
    Explain(whole, QStringLiteral(
                       "Computes the formulas of more than %1 products too, beside the window's "
                       "other work; this may take long.")
                       .arg(CountText(kReadableProducts)));
    connect(whole, &QPushButton::clicked, this, &AnswerOverviewDialog::ComputeWhole);
    auto* row = new QHBoxLayout();
    row->addWidget(whole);
    row->addStretch();
    column->addLayout(row);
  }
  form_ =
      new QLabel(overview_->Minimal() ? QStringLiteral("Form: minimal")
                                      : QStringLiteral("Form: irredundant (not proven minimal)"),
                 content_);
  form_->setObjectName(QStringLiteral("form"));
  Explain(form_,
          QStringLiteral("Minimal: no formula of fewer products, then fewer literals, has the same "
                         "rows. Irredundant: no product can be left out, but a shorter formula may "
                         "exist."));
  column->addWidget(form_);

  const std::size_t n = overview_->Names().size();
  const bool drawn =
      n >= kMinKarnaughVariables && n <= kMaxKarnaughVariables && overview_->Minimal();
  if (drawn) {
    map_ = new KarnaughMapWidget(
        overview_->Names(), overview_->AgreeProducts(std::size_t{1} << n), content_,
        [overview = overview_](std::uint64_t row) { return overview->DontCareAt(row); });
    // The products of "agree" as the one writer writes them, split where "+" joins them.
    const QStringList written =
        FromBytes(overview_->Text(AnswerFormula::kAgree)).split(QLatin1Char('+'));
    QStringList product_texts;
    int depth = 0;
    for (const QString& piece : written) {
      if (depth > 0) {
        product_texts.back() += QLatin1Char('+') + piece;
      } else {
        product_texts << piece;
      }
      depth += static_cast<int>(piece.count(QLatin1Char('('))) -
               static_cast<int>(piece.count(QLatin1Char(')')));
    }
    auto* list = new ProductListWidget(content_);
    list->left = [this] {
      const int row = products_->currentRow();
      map_->SetHighlighted(row >= 0 ? std::optional<std::size_t>(row) : std::nullopt);
    };
    products_ = list;
    products_->setObjectName(QStringLiteral("products"));
    products_->setAccessibleName(QStringLiteral("Products of agree"));
    products_->setAccessibleDescription(
        QStringLiteral("Selecting a product highlights its loop on the Karnaugh map."));
    products_->setMouseTracking(true);
    Explain(products_,
            QStringLiteral("The products of agree, numbered as their loops on the map. Up and Down "
                           "select a product and highlight its loop, as hovering does."));
    const KarnaughColors colors = map_->Colors();
    for (std::size_t i = 0; i < map_->Products().size(); ++i) {
      QPixmap swatch(14, 14);
      swatch.fill(colors.loops[i]);
      const QString text = i < static_cast<std::size_t>(product_texts.size())
                               ? product_texts[static_cast<qsizetype>(i)]
                               : QString();
      products_->addItem(
          new QListWidgetItem(QIcon(swatch), QStringLiteral("%1  %2").arg(i + 1).arg(text)));
    }
    products_->setFixedWidth(std::max(160, products_->sizeHintForColumn(0) + 24));
    connect(products_, &QListWidget::currentRowChanged, map_, [this](int row) {
      map_->SetHighlighted(row >= 0 ? std::optional<std::size_t>(row) : std::nullopt);
    });
    connect(products_, &QListWidget::itemEntered, map_, [this](QListWidgetItem* item) {
      map_->SetHighlighted(static_cast<std::size_t>(products_->row(item)));
    });
    connect(map_, &KarnaughMapWidget::ProductHovered, products_,
            [this](std::optional<std::size_t> product) {
              if (product) products_->setCurrentRow(static_cast<int>(*product));
            });
    auto* pictures = new QHBoxLayout();
    pictures->addWidget(products_);
    pictures->addWidget(map_, 0, Qt::AlignTop);
    pictures->addStretch();
    column->addLayout(pictures);
    products_->setMaximumHeight(std::max(map_->sizeHint().height(), 120));
  } else {
    auto* no_map =
        new QLabel(QStringLiteral("The Karnaugh map is drawn for 2 to 6 variables."), content_);
    Explain(no_map,
            QStringLiteral("The formulas above hold for any number of variables; the map is drawn "
                           "for 2 to 6."));
    column->addWidget(no_map);
  }
  column->addStretch();
  picture_->setEnabled(map_ != nullptr);
  scroll_->setWidget(content_);  // deletes the content before
  // Tab goes from the condition's field down through the overview to the buttons below it.
  QWidget* previous = dont_care_;
  for (QWidget* child : content_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if ((child->focusPolicy() & Qt::TabFocus) == 0) continue;
    QWidget::setTabOrder(previous, child);
    previous = child;
  }
  QWidget::setTabOrder(previous, picture_);
  // As large as the content wants, within the screen.
  // The content whole, the line above it and the buttons below, within the screen.
  const QMargins margins = layout()->contentsMargins();
  const int spacing = std::max(0, layout()->spacing());
  const auto* buttons = findChild<QDialogButtonBox*>();
  const QSize content = content_->sizeHint();
  // The condition's line, and its message when there is one.
  int condition = dont_care_->sizeHint().height() + spacing;
  if (!dont_care_message_->isHidden()) {
    condition += dont_care_message_->heightForWidth(content.width()) + spacing;
  }
  QSize wanted(margins.left() + margins.right() + content.width() +
                   scroll_->verticalScrollBar()->sizeHint().width() + 4,
               margins.top() + margins.bottom() + std::max(status_->sizeHint().height(), 24) +
                   condition + content.height() +
                   (buttons != nullptr ? buttons->sizeHint().height() : 40) + 2 * spacing + 4);
  if (const QScreen* screen =
          this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen()) {
    wanted = wanted.boundedTo(screen->availableGeometry().size() * 0.9);
  }
  // Each overview takes the size its content needs, unless the user gave the window another.
  if (!first && size() != fitted_) user_sized_ = true;
  if (!user_sized_) {
    // Moved by the user to the left of the main window, it grows no further than its edge.
    if (beside_ && pos() != placed_at_ &&
        frameGeometry().right() < beside_->frameGeometry().left()) {
      const int frame = frameGeometry().width() - width();
      const int room =
          beside_->frameGeometry().left() - kBesideGap - frameGeometry().left() - frame;
      wanted.setWidth(std::min(wanted.width(), std::max(room, kNarrowestBeside)));
    }
    resize(wanted);
  }
  // Beside the main window it stays there as it grows, unless the user moved it.
  if (beside_ && pos() == placed_at_) PlaceBeside(beside_);
  fitted_ = size();
}

void AnswerOverviewDialog::PlaceBeside(QWidget* window) {
  beside_ = window;
  if (window == nullptr || window->screen() == nullptr) return;
  const QRect room = window->screen()->availableGeometry();
  const QRect main = window->frameGeometry();
  // A window never shown has no frame yet; the main window's is the same.
  const QWidget* framed = isVisible() ? static_cast<const QWidget*>(this) : window;
  const QRect inner = framed->geometry();
  const QRect outer = framed->frameGeometry();
  const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                       outer.right() - inner.right(), outer.bottom() - inner.bottom());
  QSize size = this->size().grownBy(frame);
  const int right_room = room.right() - main.right() - kBesideGap;
  const int left_room = main.left() - room.left() - kBesideGap;
  // To the right; to the left where only that side has room; else on the roomier side.
  const bool right =
      size.width() <= right_room || (size.width() > left_room && right_room >= left_room);
  const int side_room = right ? right_room : left_room;
  if (size.width() > side_room) {
    // Narrower, so that the main window's tables stay in view; the content scrolls.
    size.setWidth(std::max(side_room, kNarrowestBeside));
    resize(size.shrunkBy(frame));
  }
  const int x = right ? main.right() + 1 + kBesideGap : main.left() - kBesideGap - size.width();
  const int y =
      std::clamp(main.top(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height()));
  move(x, y);
  placed_at_ = pos();
}

QString AnswerOverviewDialog::Verdict() const {
  return verdict_ != nullptr ? verdict_->text() : QString();
}
QString AnswerOverviewDialog::Formula(AnswerFormula formula) const {
  const auto* box = static_cast<const FormulaBox*>(formulas_[static_cast<int>(formula)]);
  return box != nullptr ? box->Formula() : QString();
}
QString AnswerOverviewDialog::Form() const {
  return form_ != nullptr ? form_->text() : QString();
}

void AnswerOverviewDialog::CopyFormula(AnswerFormula formula, FormulaSyntax syntax) {
  if (!overview_) return;
  bool complete = true;
  const std::string text = overview_->Text(formula, syntax, kMaxShownFormula, &complete);
  if (complete) QApplication::clipboard()->setText(FromBytes(text));
}

void AnswerOverviewDialog::SaveFormula(AnswerFormula formula) {
  if (!overview_) return;
  const QString path = ask_file(QStringLiteral("Save whole formula"),
                                QStringLiteral("Text files (*.txt);;All files (*)"));
  if (path.isEmpty()) return;
  work_->Save(
      WithDefaultExtension(std::filesystem::path(QFile::encodeName(path).toStdString()), "txt"),
      overview_->Length(formula, FormulaSyntax::kProgram),
      [overview = overview_, formula](const std::function<bool(std::string_view)>& sink) {
        return overview->Write(formula, FormulaSyntax::kProgram, sink);
      });
}

void AnswerOverviewDialog::SavePicture() {
  if (map_ == nullptr) return;
  const PictureChoice choice = ask_picture();
  if (choice.path.isEmpty()) return;
  const QString path = PicturePath(choice.path, choice.svg);
  const QSize size = map_->sizeHint();
  map_->resize(size);  // a map never shown has no size of its own yet
  if (choice.svg) {
    // Drawn on the window's thread (widgets paint only there); written by the one save path.
    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    // Text as large against the cells as on screen, so that the numbers stay in their corners.
    generator.setResolution(map_->logicalDpiY());
    generator.setTitle(QStringLiteral("Karnaugh map"));
    generator.setDescription(equation_);
    map_->render(&generator);
    buffer.close();
    work_->Save(
        std::filesystem::path(QFile::encodeName(path).toStdString()),
        static_cast<BigCount>(svg.size()),
        [svg](const std::function<bool(std::string_view)>& sink) {
          return sink(std::string_view(svg.constData(), static_cast<std::size_t>(svg.size())));
        });
    return;
  }
  const int scale = std::clamp(choice.scale, 1, 4);
  QImage image(size * scale, QImage::Format_ARGB32);
  image.setDevicePixelRatio(scale);
  image.fill(map_->Colors().ground);
  map_->render(&image);
  // Encoded on the worker thread; its size is known only then.
  work_->Save(
      std::filesystem::path(QFile::encodeName(path).toStdString()), 0,
      [image](const std::function<bool(std::string_view)>& sink) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) throw std::runtime_error("Cannot encode the picture");
        return sink(std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
      });
}

}  // namespace boolequ
