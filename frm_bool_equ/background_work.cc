/*
 * Runs work on std::thread workers while the window's thread keeps handling events. Run is the
 * exclusive way: busy_ admits one call at a time, and a nested event loop holds the caller until
 * the worker is joined; Save goes through it. The beside runs go through lanes_ instead: RunBeside
 * starts or parks work, the worker posts EndBeside to the window's thread, and EndBeside joins it
 * and starts what waits. Workers and window share progress and cancel flags as atomics, while
 * lanes_ itself is touched on the window's thread alone.
 */
#include "frm_bool_equ/background_work.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QStorageInfo>
#include <QTimer>
#include <QWidget>
#include <exception>
#include <iterator>
#include <new>
#include <thread>
#include <utility>

#include "frm_bool_equ/qt_text.h"
#include "m_tree/engine_error.h"

namespace boolequ {
namespace {

// Runs the work and returns the message of the exception that ended it, or nothing when it
// ended well or was cancelled.
QString RunCatching(const std::function<void(const WorkControl&)>& work,
                    const WorkControl& control) {
  // An exception that left a std::thread function would end the program through std::terminate, so
  // each one stops here.
  try {
    work(control);
  } catch (const SolveCancelled&) {
  } catch (const std::bad_alloc&) {
    // std::bad_alloc derives from std::exception, so its handler has to come before the general
    // one.
    return QString::fromLatin1(kOutOfMemoryMessage);
  } catch (const std::exception& failure) {
    return FromBytes(failure.what());
  } catch (...) {
    return QStringLiteral("The work failed unexpectedly");
  }
  return {};
}

}  // namespace

// Shared by the window's thread and one worker, which keeps a raw pointer to it. It must be joined
// before it is destroyed.
struct BackgroundWork::BesideRun {
  std::uint64_t serial = 0;
  std::function<void(const QString& error)> finished;
  std::atomic<bool> cancel{false};
  std::atomic<double> progress{0.0};
  std::atomic<bool> done{false};
  std::thread thread;
};

struct BackgroundWork::BesideLane {
  // The run whose worker has started, until its end is handled on the window's thread.
  std::unique_ptr<BesideRun> running;
  // The work that starts once the running one has stopped; empty when none waits.
  std::function<void(const WorkControl&)> work;
  std::function<void(const QString& error)> finished;
};

// Raises every cancel flag before the first join, so the workers wind down together rather than
// one after another. The joins are needed because workers still use this object and their
// BesideRun. Waiting work never starts.
BackgroundWork::~BackgroundWork() {
  for (auto& [lane, state] : lanes_) {
    if (state.running) state.running->cancel.store(true);
  }
  for (auto& [lane, state] : lanes_) {
    if (state.running) state.running->thread.join();
  }
}

// The waiting slot holds one piece of work. With calls A, B, C in quick succession, A is
// cancelled, B is overwritten before it starts, and C starts when EndBeside handles A.
void BackgroundWork::RunBeside(std::function<void(const WorkControl&)> work,
                               std::function<void(const QString& error)> finished, Lane lane) {
  BesideLane& state = lanes_[lane];
  state.work = std::move(work);
  state.finished = std::move(finished);
  if (state.running) {
    state.running->cancel.store(true);  // the new work starts when it has stopped
    return;
  }
  StartBeside(lane, state);
}

// Needs waiting work in the lane and no running one.
void BackgroundWork::StartBeside(Lane lane, BesideLane& state) {
  auto owned = std::make_unique<BesideRun>();
  BesideRun* run = owned.get();
  const std::uint64_t serial = ++beside_serial_;
  run->serial = serial;
  // Exchanging with nullptr leaves the slots surely empty, which a plain move does not promise;
  // BesideBusy and EndBeside test state.work.
  run->finished = std::exchange(state.finished, nullptr);
  std::function<void(const WorkControl&)> work = std::exchange(state.work, nullptr);
  state.running = std::move(owned);
  run->thread = std::thread([this, run, lane, serial, work = std::move(work)] {
    WorkControl control;
    control.cancel = &run->cancel;
    control.progress = [run](double done) { run->progress.store(done); };
    const QString error = RunCatching(work, control);
    // Set before the call is posted, so BesideBusy can turn false before EndBeside has run.
    run->done.store(true);
    // Queued on the window's thread; dropped when this runner is gone by then.
    QMetaObject::invokeMethod(
        this, [this, lane, serial, error] { EndBeside(lane, serial, error); },
        Qt::QueuedConnection);
  });
}

void BackgroundWork::EndBeside(Lane lane, std::uint64_t serial, const QString& error) {
  const auto found = lanes_.find(lane);
  if (found == lanes_.end()) return;
  BesideLane& state = found->second;
  // The serial ties a queued end to its own run, so it can never join a later one.
  if (!state.running || state.running->serial != serial) return;
  // Emptying the slot first lets StartBeside, or a finished callback that calls RunBeside, fill it
  // again.
  const std::unique_ptr<BesideRun> run = std::move(state.running);
  run->thread.join();
  // A cancel that came after the work ended but before this call still silences the report.
  const bool report = !run->cancel.load();
  // Work waits only when RunBeside has cancelled this run, so at most one of these two steps
  // happens.
  if (state.work) StartBeside(lane, state);
  if (report && run->finished) run->finished(error);
}

// A cancelled run no longer counts as busy, though its thread may still be winding down.
bool BackgroundWork::BesideBusy(Lane lane) const {
  const auto found = lanes_.find(lane);
  if (found == lanes_.end()) return false;
  const BesideLane& state = found->second;
  return state.work ||
         (state.running && !state.running->done.load() && !state.running->cancel.load());
}

double BackgroundWork::BesideProgress(Lane lane) const {
  const auto found = lanes_.find(lane);
  if (found == lanes_.end()) return 0.0;
  const BesideRun* run = found->second.running.get();
  return run != nullptr && !run->cancel.load() ? run->progress.load() : 0.0;
}

// Does not wait: the running slot stays filled until EndBeside, so a RunBeside right after this
// parks its work.
void BackgroundWork::CancelBeside(Lane lane) {
  const auto found = lanes_.find(lane);
  if (found == lanes_.end()) return;
  BesideLane& state = found->second;
  state.work = nullptr;
  state.finished = nullptr;
  if (state.running) state.running->cancel.store(true);
}

QString CountText(BigCount count) {
  return FromBytes(GroupedCountText(count));
}

QString SizeText(BigCount bytes) {
  static const char* const kUnits[] = {"bytes", "KiB", "MiB", "GiB", "TiB",
                                       "PiB",   "EiB", "ZiB", "YiB"};
  auto size = static_cast<double>(bytes);
  std::size_t unit = 0;
  // 1610612736 bytes are divided three times and give 1.5 GiB. The second condition keeps the
  // index inside kUnits.
  while (size >= 1024 && unit + 1 < std::size(kUnits)) {
    size /= 1024;
    ++unit;
  }
  const QString number = unit == 0 ? CountText(bytes) : QLocale().toString(size, 'f', 1);
  return QStringLiteral("%1 %2").arg(number, QLatin1String(kUnits[unit]));
}

QString CannotWriteFileMessage(const std::filesystem::path& path, const std::string& reason) {
  // Both arguments go in with one arg call, so a "%2" inside the file name is not taken for a
  // placeholder.
  return QStringLiteral("Cannot write the file '%1': %2")
      .arg(FileNameText(path), QString::fromLocal8Bit(QByteArray::fromStdString(reason)));
}

QMessageBox::StandardButton LargeSaveDefaultButton(BigCount bytes) {
  // Saves start where the file dialog starts: in the current folder.
  const qint64 free = QStorageInfo(QDir::currentPath()).bytesAvailable();
  // bytesAvailable gives -1 for an invalid storage; cast directly it would become a huge free
  // space, so it counts as 0.
  return LargeSaveDefaultsToCancel(bytes, free > 0 ? static_cast<std::uint64_t>(free) : 0)
             ? QMessageBox::Cancel
             : QMessageBox::Save;
}

BackgroundWork::BackgroundWork(QWidget* window) : QObject(window), window_(window) {}

void BackgroundWork::ReportError(const QString& message) const {
  if (hooks_.report_error) {
    hooks_.report_error(message);
    return;
  }
  QMessageBox::critical(window_, QGuiApplication::applicationDisplayName(), message);
}

bool BackgroundWork::ConfirmLargeFile(BigCount bytes) const {
  if (hooks_.confirm_large_file) return hooks_.confirm_large_file(bytes);
  const QString text = QStringLiteral("The file will take %1 (%2 bytes).\nSave it?")
                           .arg(SizeText(bytes), CountText(bytes));
  return QMessageBox::question(window_, QGuiApplication::applicationDisplayName(), text,
                               QMessageBox::Save | QMessageBox::Cancel,
                               LargeSaveDefaultButton(bytes)) == QMessageBox::Save;
}

// Ignored when idle, so Cancelled() keeps describing the last run.
void BackgroundWork::Cancel() {
  if (busy_) cancel_.store(true);
}

QString BackgroundWork::Run(const QString& label,
                            const std::function<void(const WorkControl&)>& work) {
  if (busy_) return {};
  busy_ = true;
  cancel_.store(false);
  std::atomic<double> fraction{0.0};
  WorkControl control;
  control.cancel = &cancel_;
  control.progress = [&fraction](double done) { fraction.store(done); };

  QEventLoop loop;
  std::atomic<bool> done{false};
  QString error;
  // The captures by reference stay valid because the worker is joined before this function
  // returns.
  std::thread worker([&] {
    error = RunCatching(work, control);
    done.store(true);
    // Queued, because a quit called before exec has no effect; a posted one waits until the loop
    // runs.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  emit Started();

  QElapsedTimer elapsed;
  elapsed.start();
  QPointer<QProgressDialog> dialog;
  QTimer poll;
  poll.setInterval(kProgressPollMs);
  connect(&poll, &QTimer::timeout, this, [&] {
    if (!dialog && elapsed.elapsed() >= kProgressDelayMs && !done.load()) {
      dialog = new QProgressDialog(label, QStringLiteral("Cancel"), 0, kProgressSteps, window_);
      dialog->setWindowModality(Qt::WindowModal);
      // Progress can reach the maximum before the work ends; the dialog must not close or reset
      // itself then.
      dialog->setAutoClose(false);
      dialog->setAutoReset(false);
      dialog->setMinimumDuration(0);
      connect(dialog, &QProgressDialog::canceled, this, &BackgroundWork::Cancel);
      dialog->show();
    }
    if (dialog) dialog->setValue(static_cast<int>(fraction.load() * kProgressSteps));
  });
  poll.start();
  // If the worker ends after this test, its posted quit ends the loop.
  if (!done.load()) loop.exec();
  // The loop also ends when the application quits; the work is then stopped.
  if (!done.load()) cancel_.store(true);
  worker.join();
  poll.stop();
  delete dialog.data();
  // Cleared after the join, so a new run never shares cancel_ with an old worker.
  busy_ = false;
  return error;
}

bool BackgroundWork::Save(const std::filesystem::path& path, BigCount bytes,
                          const ContentWriter& write, bool confirmed) {
  if (busy_) return false;
  if (!confirmed && bytes > kMaxUnaskedSaveBytes && !ConfirmLargeFile(bytes)) {
    return false;
  }
  // Failures arrive two ways: as text from SaveFile or as an exception's message from Run. Both
  // end up here.
  std::string reason;
  const QString error = Run(QStringLiteral("Saving..."), [&](const WorkControl& control) {
    reason = SaveFile(path, bytes, write, control, open_);
  });
  if (!error.isEmpty()) reason = Bytes(error);
  // No reason means saved or cancelled, and the flag tells which.
  if (reason.empty()) return !Cancelled();
  ReportError(CannotWriteFileMessage(path, reason));
  return false;
}

}  // namespace boolequ
