/*
 * Drives one dialog's background work and its progress display. Run starts the work in lane_
 * together with the poll timer, and Poll reveals the widget and moves the bar. Completion and
 * Cancel both pass through End, which resets the state and emits Ended.
 */
#include "frm_bool_equ/dialog_work.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <utility>

namespace boolequ {

DialogWork::DialogWork(BackgroundWork& work, QWidget* parent)
    : QWidget(parent), work_(&work), lane_(work.NewLane()) {
  setObjectName(QStringLiteral("dialogWork"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  label_ = new QLabel(this);
  bar_ = new QProgressBar(this);
  bar_->setRange(0, BackgroundWork::kProgressSteps);
  bar_->setTextVisible(false);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  layout->addWidget(label_);
  layout->addWidget(bar_, 1);
  layout->addWidget(cancel_);
  label_->setBuddy(bar_);
  poll_ = new QTimer(this);
  poll_->setInterval(BackgroundWork::kProgressPollMs);
  connect(poll_, &QTimer::timeout, this, &DialogWork::Poll);
  connect(cancel_, &QPushButton::clicked, this, &DialogWork::Cancel);
  hide();
}

DialogWork::~DialogWork() {
  if (busy_ && work_) work_->CancelBeside(lane_);
}

void DialogWork::Run(const QString& label, std::function<void(const WorkControl&)> work,
                     std::function<void(const QString& error)> finished) {
  if (!work_) return;
  label_->setText(label);
  bar_->setAccessibleName(label);
  bar_->setValue(0);
  busy_ = true;
  elapsed_.start();
  poll_->start();
  // The guard turns the callback into a no-op once this widget is destroyed.
  QPointer<DialogWork> self(this);
  work_->RunBeside(
      std::move(work),
      [self, finished = std::move(finished)](const QString& error) {
        if (!self) return;
        // End comes first, so busy_ is already false when finished runs and a Run started from
        // there is not undone.
        self->End();
        if (finished) finished(error);
      },
      lane_);
}

void DialogWork::Cancel() {
  if (!busy_) return;
  if (work_) work_->CancelBeside(lane_);
  // A cancelled run gets no finished callback, so the state is reset here.
  End();
}

void DialogWork::Poll() {
  if (!work_) return;
  // Waiting for the delay keeps short work from flashing the bar.
  if (isHidden() && elapsed_.elapsed() >= BackgroundWork::kProgressDelayMs) show();
  bar_->setValue(static_cast<int>(work_->BesideProgress(lane_) * BackgroundWork::kProgressSteps));
}

void DialogWork::End() {
  busy_ = false;
  poll_->stop();
  hide();
  emit Ended();
}

}  // namespace boolequ
