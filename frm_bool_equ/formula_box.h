// A formula of the answer overview in a read-only box that wraps only between its terms and
// grows with its text up to a number of lines, then scrolls.
#pragma once

#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QString>
#include <utility>
#include <vector>

#include "overview/answer_overview.h"

namespace boolequ {

// Where a formula may wrap: after the operator that joins its terms ("+" between products,
// "*" between the sums of a product of sums), outside parentheses. A term longer than a line
// may also wrap after the operators that join its own parts (the "*" of a product, the "+"
// inside a sum), and a part longer than a line anywhere. Nothing else breaks: the break
// opportunities that the text's own characters give (after ")" before "+", say) are joined.
class FormulaBreaks {
 public:
  FormulaBreaks(QString formula, AnswerFormula kind);

  const QString& Formula() const { return formula_; }
  std::size_t TermCount() const { return terms_.size(); }

  // The terms wider than `width` pixels in `metrics`.
  std::vector<bool> LongTerms(const QFontMetricsF& metrics, qreal width) const;
  // The formula with its break marks: after each term, and inside the long terms after
  // each of their parts; every other break opportunity joined.
  QString Marked(const std::vector<bool>& long_terms) const;

 private:
  QChar TermJoint() const { return product_of_sums_ ? QLatin1Char('*') : QLatin1Char('+'); }
  QChar PartJoint() const { return product_of_sums_ ? QLatin1Char('+') : QLatin1Char('*'); }

  QString formula_;
  bool product_of_sums_;
  std::vector<std::pair<qsizetype, qsizetype>> terms_;  // start and length
};

// A read-only formula that wraps between its terms (FormulaBreaks) and grows with its text up
// to kMaxFormulaLines lines; copies leave the break marks out.
class FormulaBox : public QPlainTextEdit {
 public:
  FormulaBox(const QString& formula, AnswerFormula kind, QWidget* parent);

  // The formula without its break marks.
  QString Formula() const { return breaks_.Formula(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  QMimeData* createMimeDataFromSelection() const override;

 private:
  // Lays out the start of the text at the box's width and takes as many lines as it needs.
  void FitHeight(int text_width);

  FormulaBreaks breaks_;
  std::vector<bool> long_terms_;  // the terms that wrap inside, as the text is marked now
};

}  // namespace boolequ
