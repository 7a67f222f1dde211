// The work of one dialog beside the main window's work, with its progress inside the dialog.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "frm_bool_equ/background_work.h"
#include "solve/work_control.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace boolequ {

// The work of one dialog, run beside the window's other work in a lane of the dialog's own,
// and its progress inside the dialog: once the work has taken half a second, this widget
// shows what is being done, a bar and Cancel; it is hidden otherwise. Nothing of it holds the
// main window.
class DialogWork : public QWidget {
  Q_OBJECT

 public:
  // The work runs through `work`, the window's runner; `parent` is the dialog.
  DialogWork(BackgroundWork& work, QWidget* parent);
  ~DialogWork() override;

  // Runs `work` on a worker thread in the dialog's lane, cancelling the dialog's earlier work.
  // `finished` is called on the window's thread when it has ended, with the message of the
  // exception that ended it or nothing (as BackgroundWork::Run gives it); never after a
  // cancel, nor once the dialog is gone. The work must own what it reads: it may outlive the
  // dialog until it sees the cancel.
  void Run(const QString& label, std::function<void(const WorkControl&)> work,
           std::function<void(const QString& error)> finished);
  // Whether the dialog's work runs.
  bool Busy() const { return busy_; }
  // Stops the dialog's work; its `finished` is not called.
  void Cancel();

  QLabel* Label() const { return label_; }
  QPushButton* CancelButton() const { return cancel_; }

 signals:
  // The work has ended, failed or been cancelled.
  void Ended();

 private:
  void Poll();
  void End();

  QPointer<BackgroundWork> work_;  // the window's runner may go before the dialog
  BackgroundWork::Lane lane_;
  bool busy_ = false;
  QElapsedTimer elapsed_;
  QTimer* poll_;
  QLabel* label_;
  QProgressBar* bar_;
  QPushButton* cancel_;
};

}  // namespace boolequ
