/*
 * Keeps an explanation in step with a field's text. An edit drops the reading under way through
 * Hold and restarts the pause through Follow; the timeout calls Start, whose worker result arrives
 * in Take, as do readings made elsewhere. Current compares the field with text_ and so decides
 * both whether the icon may show and whether a new reading is needed.
 */
#include "frm_bool_equ/field_reading.h"

#include <QAction>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <string>

#include "frm_bool_equ/qt_text.h"
#include "m_tree/tree_store.h"

namespace boolequ {
namespace {

// Diagnostics listed in the tooltip of a field's warning icon; the dialog shows them all.
constexpr std::size_t kMaxToolTipDiagnostics = 12;

}  // namespace

ExplainOptions ReadingOptions(const WorkControl& control, char decimal_separator) {
  ExplainOptions options(control);
  options.max_lines = kMaxExplanationLines;
  options.decimal_separator = decimal_separator;
  return options;
}

QString ReadingToolTip(const SideExplanation& explanation) {
  if (explanation.diagnostics.empty()) return FromBytes(RewriteSentence(explanation));
  return FromBytes(DiagnosticSummary(explanation, kMaxToolTipDiagnostics));
}

FieldReading::FieldReading(QLineEdit* field, BackgroundWork* work)
    : QObject(field), field_(field), work_(work) {
  if (work_) lane_ = work_->NewLane();
  action_ = field->addAction(field->style()->standardIcon(QStyle::SP_MessageBoxWarning),
                             QLineEdit::TrailingPosition);
  action_->setText(FromBytes(ExplainTitle()));
  action_->setVisible(false);
  pause_ = new QTimer(this);
  pause_->setSingleShot(true);
  pause_->setInterval(kReadingPauseMs);
  connect(pause_, &QTimer::timeout, this, &FieldReading::Start);
  connect(field, &QLineEdit::textChanged, this, &FieldReading::Edited);
  Follow();
}

FieldReading::~FieldReading() {
  Hold();
}

bool FieldReading::Current() const {
  // Texts of different lengths, as most edits leave them, differ at once.
  return read_ && field_->text() == text_;
}

bool FieldReading::Pending() const {
  return pause_->isActive() || running_;
}

void FieldReading::Take(const QString& text, std::shared_ptr<const SideExplanation> explanation,
                        const QString& failure) {
  // With neither an explanation nor a message there is no result, and the reading at hand stays.
  if (!explanation && failure.isEmpty()) return;
  read_ = true;
  text_ = text;
  explanation_ = std::move(explanation);
  failure_ = explanation_ ? QString() : failure;
  // A reading of some other text must not stop the one that is due for the field's present text.
  if (Current()) Hold();
  Show();
  emit Read();
}

void FieldReading::Hold() {
  pause_->stop();
  if (running_ && work_) work_->CancelBeside(lane_);
  // Reset here rather than in the callback, so that Follow can start the pause again right after a
  // cancel.
  running_ = false;
}

void FieldReading::Follow() {
  // Hides the icon as soon as the text departs from the reading, and brings it back without a new
  // reading if the edit is undone.
  Show();
  // An empty field is not read while typing: it waits for its text (an empty condition is
  // none).
  if (!Current() && !running_ && !field_->text().isEmpty()) pause_->start();
}

void FieldReading::ReadNow() {
  if (Current() || running_) return;
  // Otherwise the timer would fire later and start the same reading again.
  pause_->stop();
  Start();
}

void FieldReading::Edited() {
  // The reading being made is of an older text.
  Hold();
  Follow();
}

void FieldReading::Start() {
  if (!work_ || Current()) return;
  // The worker gets a copy of the text and never touches the field.
  const QString text = field_->text();
  // Shared by both callbacks: the worker fills it and the window's thread reads it. If ExplainSide
  // throws, it stays null and Take receives the error message instead.
  auto made = std::make_shared<std::shared_ptr<const SideExplanation>>();
  QPointer<FieldReading> self(this);
  running_ = true;
  work_->RunBeside(
      [text, made, decimal_separator = decimal_separator_](const WorkControl& control) {
        const std::string bytes = Bytes(text);
        TreeStore store;  // the window's store belongs to its solve
        *made = std::make_shared<const SideExplanation>(
            ExplainSide(bytes, store, ReadingOptions(control, decimal_separator)));
      },
      [self, text, made](const QString& error) {
        if (!self) return;
        // Cleared before Take, which may call Hold; that would otherwise cancel the lane for work
        // that has already ended.
        self->running_ = false;
        self->Take(text, *made, error);
      },
      lane_);
}

void FieldReading::Show() {
  QString tip;
  if (Current()) tip = explanation_ ? ReadingToolTip(*explanation_) : failure_;
  action_->setToolTip(tip);
  action_->setVisible(!tip.isEmpty());
}

}  // namespace boolequ
