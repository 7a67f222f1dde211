// The "Answer overview" dialog: the verdict, the three formulas (each with Copy, "Copy as
// LaTeX" and, when it is too long to show, a way to save the whole) and, for 2 to 6
// variables, the Karnaugh map of the agreement with the products of "agree" as loops.
#pragma once

#include <QDialog>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "frm_bool_equ/background_work.h"
#include "overview/answer_overview.h"
#include "overview/karnaugh_layout.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace boolequ {

// Formulas longer than this many bytes are shown cut, with a note.
inline constexpr std::size_t kMaxShownFormula = 1'000'000;

// Draws the Karnaugh map(s): agreeing cells marked "1" on a tinted ground, the others "0",
// each product of "agree" as a coloured loop (open where it wraps around an edge).
class KarnaughMapWidget : public QWidget {
  Q_OBJECT

 public:
  // `products` is the minimal "agree" cover; names 2 to 6.
  KarnaughMapWidget(const std::vector<std::string>& names, std::vector<Cube> products,
                    QWidget* parent = nullptr);

  const KarnaughLayout& Layout() const { return layout_; }
  const std::vector<Cube>& Products() const { return products_; }
  // Whether the cell shows an agreeing row.
  bool Agrees(std::uint64_t row) const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect MapRect(std::size_t map) const;  // the cells of one map

  KarnaughLayout layout_;
  std::vector<Cube> products_;
};

class AnswerOverviewDialog : public QDialog {
  Q_OBJECT

 public:
  // Saves run through `work` (the window's runner); without one the dialog has its own.
  AnswerOverviewDialog(std::shared_ptr<const AnswerOverview> overview, QWidget* parent = nullptr,
                       BackgroundWork* work = nullptr);

  // Asks for the name of a file to save into (caption, filter); an empty name cancels.
  // Tests replace it.
  std::function<QString(const QString&, const QString&)> ask_file;

  QString Verdict() const;
  QString Formula(AnswerFormula formula) const;  // as shown (cut when too long)
  QString Form() const;
  KarnaughMapWidget* Map() const { return map_; }  // null without a map

  // Copies the whole formula to the clipboard (when it is shown whole).
  void CopyFormula(AnswerFormula formula, FormulaSyntax syntax);
  // Asks for a file and writes the whole formula in the background, with progress and Cancel.
  void SaveFormula(AnswerFormula formula);
  // Asks for a file and writes the map as PNG in the background.
  void SavePicture();
  // The runner of the dialog's saves.
  BackgroundWork& Work() const { return *work_; }

 private:
  std::shared_ptr<const AnswerOverview> overview_;
  BackgroundWork* work_;
  QLabel* verdict_;
  QLabel* form_;
  QPlainTextEdit* formulas_[3];
  KarnaughMapWidget* map_ = nullptr;
};

}  // namespace boolequ
