// The reading of an expression field that follows its text as it is typed: after a short
// pause in typing, the text is explained beside the window's other work, in a lane of its own
// that each newer edit cancels, and a warning icon inside the field shows when the explanation
// has something to say (diagnostics, or a rewrite into this program's syntax) or when the text
// does not compile. The icon's tooltip lists the diagnostics' plain sentences, or the
// compile's message.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

#include "frm_bool_equ/background_work.h"
#include "solve/work_control.h"
#include "texts/explain_side.h"

class QAction;
class QLineEdit;
class QTimer;

namespace boolequ {

// The pause in typing after which a field's text is read.
inline constexpr int kReadingPauseMs = 400;

// How much of a side the explanations show (as much as "How this side is read" shows),
// checking `control` for a cancel, the side compiled with the decimal separator.
ExplainOptions ReadingOptions(const WorkControl& control, char decimal_separator);
// Lines of each tree and of the token list that "How this side is read" shows.
inline constexpr std::size_t kMaxExplanationLines = 20000;

// The tooltip of a field's warning icon: the diagnostics' plain sentences (the first few),
// or the sentence on the rewrite when there are none; empty when the side reads as written.
QString ReadingToolTip(const SideExplanation& explanation);

class FieldReading : public QObject {
  Q_OBJECT

 public:
  // Adds the hidden warning icon at the end of `field`, which owns this reading; the
  // explanations run through `work`, in a lane of their own.
  FieldReading(QLineEdit* field, BackgroundWork* work);
  ~FieldReading() override;

  QLineEdit* Field() const { return field_; }
  // The warning icon: a click triggers it.
  QAction* Action() const { return action_; }

  // The reading at hand: the text it was made of, and its explanation or, when the text does
  // not compile, the compile's message. Nothing before the first reading.
  const QString& Text() const { return text_; }
  const std::shared_ptr<const SideExplanation>& Explanation() const { return explanation_; }
  const QString& Failure() const { return failure_; }
  // Whether the reading at hand is of the field's text.
  bool Current() const;
  // Whether a reading of the field's text is due after the pause or being made.
  bool Pending() const;

  // Takes a reading made elsewhere (by a solve, or when asked for) of `text`: its
  // explanation, or the message of its failed compile when there is none. The icon shows it
  // while the field holds that text, and a reading of that text that is due is dropped.
  void Take(const QString& text, std::shared_ptr<const SideExplanation> explanation,
            const QString& failure = QString());
  // Stops the reading that is due or being made (a solve is about to read the side).
  void Hold();
  // Reads the field's text after the pause, unless the reading at hand is of it or the field
  // is empty.
  void Follow();
  // Reads the field's text at once (even when empty), unless the reading at hand is of it or
  // is being made.
  void ReadNow();
  // The decimal separator of the readings made from now on ("." until set); the reading at
  // hand stays.
  void SetDecimalSeparator(char decimal_separator) { decimal_separator_ = decimal_separator; }

 signals:
  // A reading has arrived, made here or taken from elsewhere; the icon shows it.
  void Read();

 private:
  void Edited();
  void Start();
  void Show();

  QLineEdit* field_;
  QPointer<BackgroundWork> work_;  // the window's runner may go before the field
  BackgroundWork::Lane lane_ = BackgroundWork::kFirstLane;
  QAction* action_;
  QTimer* pause_;
  bool running_ = false;
  bool read_ = false;  // whether a reading is at hand
  char decimal_separator_ = '.';
  QString text_;
  std::shared_ptr<const SideExplanation> explanation_;
  QString failure_;
};

}  // namespace boolequ
