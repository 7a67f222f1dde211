/*
 * Turns truth-table text, pasted or loaded from a CSV file, into a sum of products that a button
 * puts into either expression field. Open reads a file in the background and then calls
 * ShowFormula, which reads and minimises the table in the background too; both hand their result
 * through a shared object to a callback that updates the widgets. The text has two sources:
 * opened_ holds a loaded file's bytes until the box is edited, and from then on the box counts.
 * SetFormula alone changes whole_, the status line, the shown formula and the state of the two
 * buttons, so they stay in step.
 */
#include "frm_bool_equ/from_table_dialog.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <stdexcept>
#include <string>

#include "frm_bool_equ/window_texts.h"
#include "texts/table_reader.h"

namespace boolequ {

// The dialog keeps left and right as plain pointers and does not own them, so the fields must
// still exist when a put button is pressed.
FromTableDialog::FromTableDialog(QLineEdit* left, QLineEdit* right, BackgroundWork& work,
                                 QWidget* parent)
    : QDialog(parent), left_(left), right_(right), progress_(new DialogWork(work, this)) {
  setWindowTitle(QStringLiteral("From a truth table"));
  setObjectName(QStringLiteral("FromTableDialog"));
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(
      QStringLiteral("Paste a truth table as CSV, or open one: a first line of variable names and "
                     "a last result column, then one row per line, 0 or 1 for each variable and "
                     "0, 1 or - (either) for the result. Rows left out are 0."),
      this);
  intro->setWordWrap(true);
  layout->addWidget(intro);
  table_ = new QPlainTextEdit(this);
  table_->setObjectName(QStringLiteral("table"));
  table_->setAccessibleName(QStringLiteral("Truth table"));
  table_->setToolTip(
      QStringLiteral("The truth table as CSV: variable names and a result column on the first "
                     "line, then a row a line. The Answer list's copy or CSV file reads too."));
  table_->setPlaceholderText(QStringLiteral("A,B,Result\n0,0,1\n1,1,-"));
  table_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Tab moves on to the next control instead of being typed, so the box can be left by keyboard.
  table_->setTabChangesFocus(true);
  intro->setBuddy(table_);
  layout->addWidget(table_, 2);

  auto* read_row = new QHBoxLayout;
  auto* open = new QPushButton(QStringLiteral("Open..."), this);
  auto* show = new QPushButton(QStringLiteral("Show formula"), this);
  show->setDefault(true);
  open->setToolTip(
      QStringLiteral("Opens a CSV file, such as one saved by a table's or the Answer list's "
                     "Save as CSV."));
  show->setToolTip(QStringLiteral("Reads the table and shows its minimal sum of products."));
  read_row->addWidget(open);
  read_row->addStretch();
  read_row->addWidget(show);
  layout->addLayout(read_row);

  layout->addWidget(progress_);
  status_ = new QLabel(this);
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(status_);
  formula_ = new QPlainTextEdit(this);
  formula_->setObjectName(QStringLiteral("formula"));
  formula_->setAccessibleName(QStringLiteral("Formula"));
  formula_->setToolTip(
      QStringLiteral("The table's formula in this program's syntax, ready to put into a field."));
  formula_->setReadOnly(true);
  formula_->setTabChangesFocus(true);
  layout->addWidget(formula_, 1);

  auto* put_row = new QHBoxLayout;
  put_left_ = new QPushButton(QStringLiteral("Put into left side"), this);
  put_right_ = new QPushButton(QStringLiteral("Put into right side"), this);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  put_left_->setToolTip(
      QStringLiteral("Puts the whole formula into the left-hand field; Ctrl+Z there takes it "
                     "back."));
  put_right_->setToolTip(
      QStringLiteral("Puts the whole formula into the right-hand field; Ctrl+Z there takes it "
                     "back."));
  close->setToolTip(CloseToolTip());
  put_row->addWidget(put_left_);
  put_row->addWidget(put_right_);
  put_row->addStretch();
  put_row->addWidget(close);
  layout->addLayout(put_row);
  // Starts without a formula, which disables both put buttons. It has to come after status_,
  // formula_ and the buttons are made, since SetFormula uses them all.
  SetFormula({}, {});
  resize(520, 420);

  ask_file = [this] {
    return QFileDialog::getOpenFileName(this, QStringLiteral("Open truth table"), QString(),
                                        QStringLiteral("CSV files (*.csv);;All files (*)"));
  };
  connect(open, &QPushButton::clicked, this, &FromTableDialog::Open);
  connect(show, &QPushButton::clicked, this, &FromTableDialog::ShowFormula);
  connect(put_left_, &QPushButton::clicked, this, [this] { PutInto(left_); });
  connect(put_right_, &QPushButton::clicked, this, [this] { PutInto(right_); });
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  // An edit of the box makes it the table again.
  connect(table_, &QPlainTextEdit::textChanged, this, [this] { opened_.clear(); });
}

void FromTableDialog::Open() {
  const QString path = ask_file();
  // An empty path means that the question was cancelled: box, formula and status stay as they are.
  if (path.isEmpty()) return;
  // Shared by the reading and the callback, so the buffer lives until both are done with it.
  auto bytes = std::make_shared<std::string>();
  progress_->Run(
      QStringLiteral("Reading the truth table..."),
      [file = QFile::encodeName(path).toStdString(), bytes](const WorkControl&) {
        *bytes = ReadTableFile(file);
      },
      [this, path, bytes](const QString& error) {
        // A failed read clears the formula and shows the reason; the table box and opened_ keep
        // what they had.
        if (!error.isEmpty()) {
          SetFormula({}, error);
          return;
        }
        // A file of exactly 1,000,000 bytes is still shown. One byte more puts a note with path
        // and size into the box instead; either way the bytes themselves go into opened_ below.
        if (static_cast<qsizetype>(bytes->size()) <= kMaxShownTableText) {
          table_->setPlainText(
              QString::fromUtf8(bytes->data(), static_cast<qsizetype>(bytes->size())));
        } else {
          // Both values go into one arg() call, so a "%2" inside the path is not taken for a place
          // marker.
          table_->setPlainText(
              QStringLiteral("(%1: %2, too long to show)").arg(path, SizeText(bytes->size())));
        }
        opened_ = std::move(*bytes);  // after the box's change, which clears it
        ShowFormula();
      });
}

// The text is taken at the moment of the call, so an edit made while the formula is computed does
// not change that result. An empty opened_ stands for no file, so the box is read then.
void FromTableDialog::ShowFormula() {
  struct Made {
    std::string formula;
    QString status;
  };
  // The job fills this object and the callback reads it afterwards. The job itself touches no
  // widget, since widgets belong to the window's thread.
  auto made = std::make_shared<Made>();
  progress_->Run(
      QStringLiteral("Computing the formula of the truth table..."),
      [text = opened_.empty() ? table_->toPlainText().toStdString() : opened_,
       made](const WorkControl& work) {
        const TruthTable table = ReadTableCsv(text, work);
        OverviewControl control(work);
        const auto overview = TableOverview(table, control);
        made->formula = overview->Text(AnswerFormula::kAgree);
        made->status =
            QStringLiteral("Sum of products (%1):")
                .arg(QString::fromUtf8(overview->FormText().data(),
                                       static_cast<qsizetype>(overview->FormText().size())));
      },
      [this, made](const QString& error) {
        if (!error.isEmpty()) {
          SetFormula({}, error);
        } else {
          SetFormula(made->formula, made->status);
        }
      });
}

bool FromTableDialog::Busy() const {
  return progress_->Busy();
}

// An error arrives as an empty formula with its message as the status, which also disables both
// buttons. The whole formula is kept for PutInto even when the box shows only its beginning.
void FromTableDialog::SetFormula(const std::string& formula, const QString& status) {
  whole_ = formula;
  status_->setText(status);
  const bool cut = formula.size() > static_cast<std::size_t>(kMaxShownTableFormula);
  formula_->setPlainText(QString::fromUtf8(
      formula.data(), cut ? kMaxShownTableFormula : static_cast<qsizetype>(formula.size())));
  if (cut) {
    // The arg() calls apply to the added text alone, so a percent sign in the status passes
    // through unchanged.
    status_->setText(status + QStringLiteral(" %1 characters, shown cut after the first %2")
                                  .arg(CountText(formula.size()))
                                  .arg(CountText(kMaxShownTableFormula)));
  }
  put_left_->setEnabled(!formula.empty());
  put_right_->setEnabled(!formula.empty());
}

QString FromTableDialog::Formula() const {
  return formula_->toPlainText();
}

QString FromTableDialog::Status() const {
  return status_->text();
}

void FromTableDialog::PutInto(QLineEdit* field) {
  // Without a formula the field keeps its text instead of being emptied.
  if (whole_.empty() || field == nullptr) return;
  // Replacing the selection with insert() keeps the edit on the field's undo stack.
  field->selectAll();
  field->insert(QString::fromUtf8(whole_.data(), static_cast<qsizetype>(whole_.size())));
}

FromTableDialog* ShowFromTableDialog(QWidget* window, QLineEdit* left, QLineEdit* right,
                                     BackgroundWork& work) {
  // The search by type keeps the dialog to one for each window. Closing hides it without deleting
  // it, so a later call finds its table and formula again; left, right and work count only when it
  // is first made.
  auto* dialog = window->findChild<FromTableDialog*>();
  if (dialog == nullptr) {
    dialog = new FromTableDialog(left, right, work, window);
    dialog->setWindowFlag(Qt::Window);
  }
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
  return dialog;
}

}  // namespace boolequ
