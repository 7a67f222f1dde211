// The questions and messages that the window and its dialogs put to the user, and the
// overview's computations, as one set of hooks that the window's runner keeps
// (BackgroundWork::Hooks): tests replace them through BackgroundWork::SetHooks. A hook left
// empty keeps the asking window's own dialog (or computation).
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "overview/answer_overview.h"
#include "overview/dont_care.h"
#include "solve/big_count.h"
#include "solve/solve_types.h"
#include "texts/explain_side.h"

class QLineEdit;

namespace boolequ {

// How a picture of the map is saved: the file, PNG or SVG, and a PNG's scale.
struct PictureChoice {
  QString path;  // empty cancels
  bool svg = false;
  int scale = 1;  // 1 to 4
};

// Each hook starts empty (initialised so that a caller names only the hooks it sets).
struct DialogHooks {
  // Computes an overview on the working thread (AnswerOverview::Compute by default).
  using ComputeOverview = std::function<std::shared_ptr<const AnswerOverview>(
      const SolveResult& result, const DontCare& condition, const OverviewControl& control)>;
  // Runs the proofs of an overview computed without them on the working thread
  // (AnswerOverview::Proven by default).
  using ProveOverview = std::function<std::shared_ptr<const AnswerOverview>(
      const AnswerOverview& quick, const OverviewControl& control)>;

  // The main window and the runner's saves.
  // Shows the message of a failed solve or save.
  std::function<void(const QString& message)> report_error{};
  // A copy of `rows` rows is too large for the clipboard: returns whether to save them as CSV
  // instead.
  std::function<bool(BigCount rows)> offer_save_instead{};
  // Asks for the file to save a CSV into; an empty name cancels.
  std::function<QString()> ask_csv_file{};
  // A CSV save of more than kMaxUnaskedCsvRows rows, or of more than kMaxUnaskedSaveBytes
  // bytes, would write `bytes` bytes: returns whether to go on.
  std::function<bool(BigCount rows, BigCount bytes)> confirm_large_save{};
  // Any other save would write more than kMaxUnaskedSaveBytes bytes: returns whether to go on.
  std::function<bool(BigCount bytes)> confirm_large_file{};
  // Shows "How this side is read" for `text`, the field's text that the explanation was made
  // from (a non-modal ReadingDialog, one per field, by default).
  std::function<void(QLineEdit* field, const QString& text,
                     std::shared_ptr<const SideExplanation> explanation)>
      show_explanation{};

  // The "Answer overview" window.
  // Asks for the name of a file to save a whole formula into (caption, filter); an empty name
  // cancels.
  std::function<QString(const QString& caption, const QString& filter)> ask_formula_file{};
  // Asks where and how to save the map's picture.
  std::function<PictureChoice()> ask_picture{};
  ComputeOverview compute_overview{};
  ProveOverview prove_overview{};

  // The "From a truth table" dialog: asks for the CSV file to open; an empty name cancels.
  std::function<QString()> ask_table_file{};

  // Takes the hooks that `hooks` sets; the others stay.
  void Take(DialogHooks hooks);
};

}  // namespace boolequ
