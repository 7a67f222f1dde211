// The "From a truth table" dialog: a truth table pasted as CSV (or opened from a file, such as
// one written by Save as CSV) becomes its minimal sum of products, which goes into the left or
// the right expression field as an edit that Undo takes back. The table is read and minimised
// beside the window's work through the window's runner, with its progress and Cancel in the
// dialog.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <string>

#include "frm_bool_equ/background_work.h"
#include "frm_bool_equ/dialog_work.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace boolequ {

// A formula longer than this many characters is shown cut; it is put into a field whole.
inline constexpr int kMaxShownTableFormula = 1'000'000;
// An opened file longer than this many bytes is read but not shown in the table box.
inline constexpr qsizetype kMaxShownTableText = 1'000'000;

class FromTableDialog : public QDialog {
  Q_OBJECT

 public:
  // Formulas go into `left` and `right`; the work runs through `work`.
  FromTableDialog(QLineEdit* left, QLineEdit* right, BackgroundWork& work,
                  QWidget* parent = nullptr);

  // The box that takes the pasted table.
  QPlainTextEdit* TableBox() const { return table_; }
  // Asks for a CSV file (through the runner's ask_table_file hook when it is set) and shows
  // the formula of its table, once read.
  void Open();
  // Reads the table (the opened file's, or the box's when edited since) and shows its formula,
  // or why it is no table, once read; a new reading replaces the one being made.
  void ShowFormula();
  // Whether the dialog's work (reading a file, computing a formula) runs.
  bool Busy() const;
  DialogWork* Progress() const { return progress_; }
  // The formula as shown, and the line above it ("Sum of products (minimal):") or the message
  // of a table that cannot be read.
  QString Formula() const;
  QString Status() const;
  // Puts the whole formula into the field in place of its text; Undo takes it back.
  void PutInto(QLineEdit* field);
  QPushButton* LeftButton() const { return put_left_; }
  QPushButton* RightButton() const { return put_right_; }

 private:
  void SetFormula(const std::string& formula, const QString& status);
  // The CSV file to open: the runner's hook when it is set, else the dialog's own question.
  QString AskTableFile();

  QLineEdit* left_;
  QLineEdit* right_;
  QPointer<BackgroundWork> work_;  // the window's runner may go before the dialog
  DialogWork* progress_;
  QPlainTextEdit* table_;
  QLabel* status_;
  QPlainTextEdit* formula_;
  QPushButton* put_left_;
  QPushButton* put_right_;
  std::string opened_;  // the opened file's bytes, until the box is edited
  std::string whole_;   // the formula, whole
};

// Shows the window's one "From a truth table" dialog, making it first when there is none.
FromTableDialog* ShowFromTableDialog(QWidget* window, QLineEdit* left, QLineEdit* right,
                                     BackgroundWork& work);

}  // namespace boolequ
