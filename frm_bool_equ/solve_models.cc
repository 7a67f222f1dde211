/*
 * Feeds a solve result to Qt views as two kinds of model: a truth table of one side and the list
 * of agreeing rows. Both compute each cell on demand in CellText, which takes 64-bit row numbers,
 * while data serves the int rows that Qt can address. The answer list may find its rows on a
 * worker: CellText returns a pending line, FindBeside looks the rows up, and dataChanged makes the
 * views ask again.
 */
#include "frm_bool_equ/solve_models.h"

#include <QPointer>
#include <QSize>
#include <algorithm>
#include <limits>

#include "frm_bool_equ/qt_text.h"

namespace boolequ {

namespace {

int CappedRowCount(BigCount rows) {
  // The minimum is taken before the cast: 4,294,967,296 rows become 2,147,483,647, where a bare
  // cast would not keep the value.
  return static_cast<int>(std::min<BigCount>(rows, std::numeric_limits<int>::max()));
}

}  // namespace

TruthTableModel::TruthTableModel(Side side, QObject* parent)
    : QAbstractTableModel(parent), side_(side) {}

void TruthTableModel::SetResult(std::shared_ptr<const SolveResult> result) {
  // The reset encloses the change because a new result may alter both the row count and the
  // columns.
  beginResetModel();
  result_ = std::move(result);
  endResetModel();
}

TableText TruthTableModel::Text() const {
  if (!result_) return {};
  return TableText(result_, side_ == Side::kLeft ? ShownList::kLeftTable : ShownList::kRightTable);
}

int TruthTableModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return CappedRowCount(RowCount64());
}

BigCount TruthTableModel::RowCount64() const {
  return result_ ? result_->RowCount() : 0;
}

QString TruthTableModel::CellText(std::uint64_t row, int column) const {
  if (!result_ || column < 0 || row >= result_->RowCount()) return {};
  const auto variable = static_cast<std::size_t>(column);
  // With 3 variables, columns 0 to 2 are the variables, column 3 is the side's value, and column 4
  // is refused here.
  if (variable > result_->VariableCount()) return {};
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
      return is_result ? QString::fromLatin1(kResultCaption) : FromBytes(result_->Names()[section]);
    case Qt::SizeHintRole:
      return QSize(is_result ? kResultColumnWidth : kVariableColumnWidth, 0);
    default:
      return {};
  }
}

AnswerListModel::AnswerListModel(QObject* parent) : QAbstractListModel(parent) {}

void AnswerListModel::SetBackground(BackgroundWork* work) {
  work_ = work;
  // Without a background, CellText finds each row during the call.
  if (work_ != nullptr) lane_ = work_->NewLane();
}

void AnswerListModel::SetResult(std::shared_ptr<const SolveResult> result) {
  beginResetModel();
  // The search under way is for the old result; finding_ must go too, or it could hold back a
  // search in the new one.
  if (finding_ && work_ != nullptr) work_->CancelBeside(lane_);
  finding_.reset();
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
  // One more for the heading in row 0, so answer k stands in row k + 1.
  return result_ ? result_->AgreeingCount() + 1 : 0;
}

QString AnswerListModel::CellText(std::uint64_t row, int column) const {
  if (!result_ || column != 0 || row >= RowCount64()) return {};
  if (row == 0) return QString::fromLatin1(kAnswerHeading);
  const std::uint64_t k = row - 1;
  if (work_ != nullptr && !result_->AgreeingRowAtOnce(k)) {
    FindBeside(k);
    return FromBytes(kPendingAnswerLine);
  }
  return FromBytes(AnswerLine(*result_, k));
}

void AnswerListModel::FindBeside(std::uint64_t k) const {
  // A search under way covers kRowsFoundBeside rows from *finding_ on. The first comparison comes
  // before the subtraction, which is unsigned and would wrap for a smaller k.
  if (finding_ && k >= *finding_ && k - *finding_ < kRowsFoundBeside) return;
  finding_ = k;
  // The result keeps the run of rows that it found last (the first row costs a count per
  // variable, each next one a few short searches), so the lines in sight read at once.
  const QPointer<AnswerListModel> self(const_cast<AnswerListModel*>(this));
  // The job shares ownership of the result, so SetResult can replace it meanwhile.
  work_->RunBeside(
      [result = result_, k](const WorkControl& control) {
        const BigCount count = result->AgreeingCount();
        for (std::uint64_t i = 0; i < kRowsFoundBeside && BigCount{k + i} < count; ++i) {
          control.CheckCancel();
          result->AgreeingRow(k + i);
        }
      },
      [self](const QString& /*error*/) {
        if (!self) return;
        // Cleared before dataChanged: views then call CellText again, and a row still not at hand
        // must be able to start a new search.
        self->finding_.reset();
        const int rows = self->rowCount();
        if (rows > 0) emit self->dataChanged(self->index(0), self->index(rows - 1));
      },
      lane_);
}

}  // namespace boolequ
