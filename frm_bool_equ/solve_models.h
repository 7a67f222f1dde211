// Models over one immutable solve result: the truth table of one side and the Answer list.
// They read rows on demand and keep no per-row data; a new result is swapped in between
// beginResetModel and endResetModel. A Qt model counts rows in an int, so rowCount stops at
// INT_MAX; the views read all rows (up to 2^64) through RowSource.
#pragma once

#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <memory>
#include <optional>

#include "frm_bool_equ/background_work.h"
#include "frm_bool_equ/row_view.h"
#include "solve/solve_types.h"
#include "texts/table_text.h"

namespace boolequ {

// Column widths of a truth table, in pixels at 96 dpi.
inline constexpr int kVariableColumnWidth = 35;
inline constexpr int kResultColumnWidth = 45;

class TruthTableModel : public QAbstractTableModel, public RowSource {
  Q_OBJECT

 public:
  explicit TruthTableModel(Side side, QObject* parent = nullptr);

  // Shows the result (nullptr: no columns and no rows).
  void SetResult(std::shared_ptr<const SolveResult> result);
  const std::shared_ptr<const SolveResult>& Result() const { return result_; }
  // What the table shows, for copying and saving.
  TableText Text() const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // Captions are the names and "Result"; the size hint carries the column's width.
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  BigCount RowCount64() const override;
  QString CellText(std::uint64_t row, int column) const override;

 private:
  Side side_;
  std::shared_ptr<const SolveResult> result_;
};

// The text of an Answer line that is still being found.
inline constexpr char kPendingAnswerLine[] = "\u2026";

class AnswerListModel : public QAbstractListModel, public RowSource {
  Q_OBJECT

 public:
  explicit AnswerListModel(QObject* parent = nullptr);

  // The lines that the result cannot give at once (SolveResult::AgreeingRowAtOnce) are then
  // found beside, in a lane of their own, kRowsFoundBeside from the first one asked; they read
  // kPendingAnswerLine until they have come. Without a runner every line is found when asked.
  void SetBackground(BackgroundWork* work);
  static constexpr std::uint64_t kRowsFoundBeside = 128;

  // Shows "Answer" and the result's Answer lines (nullptr: no lines).
  void SetResult(std::shared_ptr<const SolveResult> result);
  const std::shared_ptr<const SolveResult>& Result() const { return result_; }
  TableText Text() const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // "Answer", then one line per agreeing row.
  BigCount RowCount64() const override;
  QString CellText(std::uint64_t row, int column = 0) const override;

 private:
  // Has the agreeing rows from k on found beside, unless they are being found already.
  void FindBeside(std::uint64_t k) const;

  std::shared_ptr<const SolveResult> result_;
  BackgroundWork* work_ = nullptr;
  BackgroundWork::Lane lane_ = BackgroundWork::kFirstLane;
  // The first agreeing row that the work beside finds (from there kRowsFoundBeside rows).
  mutable std::optional<std::uint64_t> finding_;
};

}  // namespace boolequ
