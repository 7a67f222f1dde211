// The window's one background runner: every computation and every save of the window and its
// dialogs runs through it on a worker thread, while the window's event loop goes on. The
// window's own work shows a progress dialog and Cancel when it takes longer than half a
// second; a dialog's work runs beside it (DialogWork, dialog_work.h), with its progress
// inside the dialog, so the main window takes typing all along.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "frm_bool_equ/dialog_hooks.h"
#include "frm_bool_equ/save_file.h"
#include "solve/big_count.h"
#include "solve/work_control.h"

#include <QMessageBox>

class QWidget;

namespace boolequ {

// The default answer of the question before a large save: Cancel when the file is larger than
// 1 GB or than the free space of the current folder (LargeSaveDefaultsToCancel), else Save.
QMessageBox::StandardButton LargeSaveDefaultButton(BigCount bytes);

class BackgroundWork : public QObject {
  Q_OBJECT

 public:
  // Work shows its progress once it has taken this long, in steps of this many, read this
  // often.
  static constexpr int kProgressDelayMs = 500;
  static constexpr int kProgressSteps = 1000;
  static constexpr int kProgressPollMs = 50;

  // Progress dialogs and message boxes are shown over `window`.
  explicit BackgroundWork(QWidget* window);
  ~BackgroundWork() override;

  // The hooks that replace the dialogs of the window and its dialogs, which all read them
  // here; an empty one keeps the asking window's own.
  const DialogHooks& Hooks() const { return hooks_; }
  // Replaces the hooks that `hooks` sets, keeping the others (tests replace dialogs so).
  void SetHooks(DialogHooks hooks) { hooks_.Take(std::move(hooks)); }
  // Shows the message of a failure over the window (or passes it to the report_error hook).
  void ReportError(const QString& message) const;
  // Asks whether to write a file of `bytes` bytes (or the confirm_large_file hook does).
  bool ConfirmLargeFile(BigCount bytes) const;
  // Replaces the way saves open their part files (tests make the file system fail).
  void SetOpenPartFile(OpenPartFile open) { open_ = std::move(open); }

  // Whether work is running.
  bool Busy() const { return busy_; }

  // Runs `work` on a worker thread with a control whose cancel flag Cancel (or the progress
  // dialog's Cancel) raises and whose progress the dialog shows, and returns when it has
  // ended. Returns the message of the exception that ended the work ("Out of memory" for
  // std::bad_alloc), or nothing when it ended well or was cancelled (SolveCancelled).
  // Refused (returning nothing at once) while other work runs.
  QString Run(const QString& label, const std::function<void(const WorkControl&)>& work);
  // Whether the last run was cancelled.
  bool Cancelled() const { return cancel_.load(); }

  // The work beside runs in lanes, one kind of work each: a run cancels only the run before
  // it in its own lane. The overview computes in the first lane; NewLane gives another.
  using Lane = std::uint32_t;
  static constexpr Lane kFirstLane = 0;
  Lane NewLane() { return ++last_lane_; }

  // Runs `work` on a worker thread beside the window's other work, with no dialog and
  // without holding the window: its owner shows BesideProgress() and may CancelBeside().
  // A new run in a lane cancels the one before, which then reports nothing, and starts once
  // that one has stopped: a lane runs one worker at a time, so cancelled work never piles
  // up. `finished` is called on the window's thread when the work has ended, with the
  // message of the exception that ended it (as Run returns it) or nothing; never after a
  // cancel.
  void RunBeside(std::function<void(const WorkControl&)> work,
                 std::function<void(const QString& error)> finished, Lane lane = kFirstLane);
  // Whether work of the lane runs beside or waits to, and how far it has come (0 to 1).
  bool BesideBusy(Lane lane = kFirstLane) const;
  double BesideProgress(Lane lane = kFirstLane) const;
  // Cancels the lane's work, running or waiting.
  void CancelBeside(Lane lane = kFirstLane);

  // Saves `bytes` bytes of content to `path` through SaveFile: asks first when they are more
  // than kMaxUnaskedSaveBytes (unless `confirmed`), then writes in the background with
  // progress and Cancel; a failure is reported as "Cannot write the file 'PATH': REASON".
  // Returns whether the file was saved.
  bool Save(const std::filesystem::path& path, BigCount bytes, const ContentWriter& write,
            bool confirmed = false);

 public slots:
  // Asks the running work to stop.
  void Cancel();

 signals:
  // The worker of a run has started.
  void Started();

 private:
  struct BesideRun;
  struct BesideLane;
  // Starts the lane's waiting work on a worker thread.
  void StartBeside(Lane lane, BesideLane& state);
  // On the window's thread once the worker of run `serial` has ended: joins it, reports it
  // unless it was cancelled, and starts the work that waits in its lane.
  void EndBeside(Lane lane, std::uint64_t serial, const QString& error);

  QWidget* window_;
  std::map<Lane, BesideLane> lanes_;
  Lane last_lane_ = kFirstLane;
  std::uint64_t beside_serial_ = 0;
  DialogHooks hooks_;
  OpenPartFile open_ = OpenForWriting;
  bool busy_ = false;
  std::atomic<bool> cancel_{false};
};

// The message of a failed save: "Cannot write the file 'PATH': REASON".
QString CannotWriteFileMessage(const std::filesystem::path& path, const std::string& reason);

// A count as the window's texts write it: grouped when it has more than four digits
// (GroupedCountText).
QString CountText(BigCount count);
// A size in bytes with a binary unit and one decimal ("1.5 GiB").
QString SizeText(BigCount bytes);

}  // namespace boolequ
