/*
 * Presents a shared, constant solve result as Qt models: one side's truth table, and the list of
 * answers under a heading. SetResult swaps the result within a model reset, and what the views ask
 * for afterwards is computed from it cell by cell, so no rows are stored here. Qt's int row counts
 * are capped, while RowCount64 and CellText work with the full row numbers. Without a result, the
 * models are empty.
 */
#include "frm_bool_equ/solve_models.h"

#include <QSize>
#include <algorithm>
#include <limits>

namespace boolequ {

namespace {

// The minimum is taken as a BigCount before narrowing, so 2^64 rows become 2,147,483,647 instead
// of wrapping round.
int CappedRowCount(BigCount rows) {
  return static_cast<int>(std::min<BigCount>(rows, std::numeric_limits<int>::max()));
}

}  // namespace

TruthTableModel::TruthTableModel(Side side, QObject* parent)
    : QAbstractTableModel(parent), side_(side) {}

void TruthTableModel::SetResult(std::shared_ptr<const SolveResult> result) {
  // Views drop their indexes and cached counts on a reset, so the result may change only between
  // these two calls.
  beginResetModel();
  result_ = std::move(result);
  endResetModel();
}

TableText TruthTableModel::Text() const {
  if (!result_) return {};
  return TableText(result_, side_ == Side::kLeft ? ShownList::kLeftTable : ShownList::kRightTable);
}

int TruthTableModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and cells of a flat table have no rows below them.
  if (parent.isValid()) return 0;
  return CappedRowCount(RowCount64());
}

BigCount TruthTableModel::RowCount64() const {
  return result_ ? result_->RowCount() : 0;
}

QString TruthTableModel::CellText(std::uint64_t row, int column) const {
  // The column's sign is checked before the cast below, which would turn -1 into a huge index.
  if (!result_ || column < 0 || row >= result_->RowCount()) return {};
  const auto variable = static_cast<std::size_t>(column);
  if (variable > result_->VariableCount()) return {};
  // The variables come first and the side's value last: with 3 variables, columns 0 to 2 show
  // variables, column 3 the value, and column 4 is refused above.
  const bool value = variable < result_->VariableCount() ? result_->VariableValue(row, variable)
                                                         : result_->Value(side_, row);
  return QString::fromLatin1(BoolToDigit(value));
}

int TruthTableModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid() || !result_) return 0;
  return static_cast<int>(result_->VariableCount()) + 1;
}

QVariant TruthTableModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || !result_) return {};
  return CellText(static_cast<std::uint64_t>(index.row()), index.column());
}

QVariant TruthTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || !result_ || section < 0 || section >= columnCount()) {
    return {};
  }
  const bool is_result = static_cast<std::size_t>(section) == result_->VariableCount();
  switch (role) {
    case Qt::DisplayRole:
      return is_result ? QString::fromLatin1(kResultCaption)
                       : QString::fromStdString(result_->Names()[section]);
    case Qt::SizeHintRole:
      // Only the width is set by the model; the height is given as 0.
      return QSize(is_result ? kResultColumnWidth : kVariableColumnWidth, 0);
    default:
      return {};
  }
}

AnswerListModel::AnswerListModel(QObject* parent) : QAbstractListModel(parent) {}

void AnswerListModel::SetResult(std::shared_ptr<const SolveResult> result) {
  beginResetModel();
  result_ = std::move(result);
  endResetModel();
}

TableText AnswerListModel::Text() const {
  if (!result_) return {};
  return TableText(result_, ShownList::kAnswerList);
}

int AnswerListModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return CappedRowCount(RowCount64());
}

QVariant AnswerListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || !result_) return {};
  return CellText(static_cast<std::uint64_t>(index.row()), index.column());
}

BigCount AnswerListModel::RowCount64() const {
  // The heading takes a row of its own, so a result with no agreeing rows still has one row.
  return result_ ? result_->AgreeingCount() + 1 : 0;
}

QString AnswerListModel::CellText(std::uint64_t row, int column) const {
  if (!result_ || column != 0 || row >= RowCount64()) return {};
  if (row == 0) return QString::fromLatin1(kAnswerHeading);
  // Row 0 is the heading, so row 1 shows answer 0.
  return QString::fromStdString(AnswerLine(*result_, row - 1));
}

}  // namespace boolequ
