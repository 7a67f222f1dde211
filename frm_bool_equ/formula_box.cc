#include "frm_bool_equ/formula_box.h"

#include <QMimeData>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>

#include "frm_bool_equ/focus_frame.h"

namespace boolequ {
namespace {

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

QString WithoutBreaks(QString text) {
  return text.remove(kBreak).remove(kJoin);
}

}  // namespace

FormulaBreaks::FormulaBreaks(QString formula, AnswerFormula kind)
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

std::vector<bool> FormulaBreaks::LongTerms(const QFontMetricsF& metrics, qreal width) const {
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

QString FormulaBreaks::Marked(const std::vector<bool>& long_terms) const {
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

FormulaBox::FormulaBox(const QString& formula, AnswerFormula kind, QWidget* parent)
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

void FormulaBox::resizeEvent(QResizeEvent* event) {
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

void FormulaBox::paintEvent(QPaintEvent* event) {
  QPlainTextEdit::paintEvent(event);
  QPainter painter(viewport());
  DrawFocusFrame(painter, *this, *viewport());
}

void FormulaBox::focusInEvent(QFocusEvent* event) {
  QPlainTextEdit::focusInEvent(event);
  viewport()->update();
}

void FormulaBox::focusOutEvent(QFocusEvent* event) {
  QPlainTextEdit::focusOutEvent(event);
  viewport()->update();
}

QMimeData* FormulaBox::createMimeDataFromSelection() const {
  auto* data = new QMimeData;
  data->setText(WithoutBreaks(textCursor().selectedText()));
  return data;
}

void FormulaBox::FitHeight(int text_width) {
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

}  // namespace boolequ
