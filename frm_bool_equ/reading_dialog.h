// "How this side is read" for newcomers: what matters first, in plain words (what the side is
// read as, one sentence per problem with its hint, and the rewrite of other tools' notations
// with a button that puts it into the field), then the engine's stages and tokens under
// "Details". Non-modal: the field stays in reach while it is open, and the dialog follows the
// field's later readings.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include "texts/explain_side.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace boolequ {

class ReadingDialog : public QDialog {
  Q_OBJECT

 public:
  // Explains `text`, the text of `field` that `explanation` was made from.
  ReadingDialog(QLineEdit* field, const QString& text, const SideExplanation& explanation,
                QWidget* parent = nullptr);

  // Shows the explanation of `text`, a later text of the field, in place of the one shown;
  // the details stay open or closed as they were.
  void Follow(const QString& text, const SideExplanation& explanation);
  // The field's text that the dialog explains.
  const QString& Text() const { return text_; }

  // The plain part: "This side is read as: ...", then the sentences on problems and hints.
  QLabel* ReadAs() const { return read_as_; }
  QLabel* Problems() const { return problems_; }
  // The sentence on the rewrite and its button; nullptr when the side needs no rewrite.
  QLabel* RewriteText() const { return rewrite_text_; }
  QPushButton* RewriteButton() const { return rewrite_button_; }
  // The expander and the stages and tokens it shows.
  QToolButton* DetailsButton() const { return details_button_; }
  QPlainTextEdit* Details() const { return details_; }

  // Puts the rewrite into the field as an edit of its own, so Ctrl+Z in the field brings the
  // text back; only while the field holds the text explained.
  void Rewrite();

 private:
  void FieldChanged();
  // Builds the dialog's content for the explanation of text_.
  void Fill(const SideExplanation& explanation);

  QPointer<QLineEdit> field_;
  QWidget* content_ = nullptr;
  bool details_open_ = false;
  QString text_;
  QString rewrite_;
  QLabel* read_as_ = nullptr;
  QLabel* problems_ = nullptr;
  QLabel* rewrite_text_ = nullptr;
  QPushButton* rewrite_button_ = nullptr;
  QToolButton* details_button_ = nullptr;
  QPlainTextEdit* details_ = nullptr;
};

}  // namespace boolequ
