/*
 * Runs work on worker threads in two ways and saves files through the first. Run blocks its caller
 * but spins a nested event loop, so the window keeps repainting and can raise the cancel flag;
 * Save puts a size question before it and an error message after it. RunBeside returns at once and
 * reports later through a call queued to the window's thread. In both, the worker and the window
 * share only atomics while the work runs, and stopping is cooperative: a flag is raised and the
 * thread is then joined.
 */
#include "frm_bool_equ/background_work.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <exception>
#include <iterator>
#include <new>
#include <thread>

#include "m_tree/engine_error.h"

namespace boolequ {
namespace {

constexpr int kProgressDelayMs = 500;
constexpr int kProgressSteps = 1000;
constexpr int kPollMs = 50;

// Runs the work and returns the message of the exception that ended it, or nothing when it
// ended well or was cancelled.
QString RunCatching(const std::function<void(const WorkControl&)>& work,
                    const WorkControl& control) {
  // An exception that left a thread's function would end the program, so each one is turned into a
  // message here. std::bad_alloc must be caught before std::exception, its base, or its own what()
  // text would be shown instead. A cancel falls through to the empty return, so callers can tell
  // it from success only by the cancel flag.
  try {
    work(control);
  } catch (const SolveCancelled&) {
  } catch (const std::bad_alloc&) {
    return QString::fromLatin1(kOutOfMemoryMessage);
  } catch (const std::exception& failure) {
    return QString::fromStdString(failure.what());
  } catch (...) {
    return QStringLiteral("The work failed unexpectedly");
  }
  return {};
}

}  // namespace

// The state of one run beside, shared by its worker and the window's thread. It lives on the heap
// so that its address holds while the vector grows, and its thread must be joined before it is
// freed.
struct BackgroundWork::BesideRun {
  std::uint64_t serial = 0;
  std::atomic<bool> cancel{false};
  std::atomic<double> progress{0.0};
  std::atomic<bool> done{false};
  std::thread thread;
};

BackgroundWork::~BackgroundWork() {
  // All flags are raised before the first join, so the runs wind down together. The joins also
  // keep this object alive for workers that still use it to queue their report.
  for (const auto& run : beside_) run->cancel.store(true);
  for (const auto& run : beside_) run->thread.join();
}

void BackgroundWork::RunBeside(std::function<void(const WorkControl&)> work,
                               std::function<void(const QString& error)> finished) {
  CancelBeside();
  ReapBeside();
  auto owned = std::make_unique<BesideRun>();
  BesideRun* run = owned.get();
  const std::uint64_t serial = ++beside_serial_;
  run->serial = serial;
  beside_.push_back(std::move(owned));
  run->thread =
      std::thread([this, run, serial, work = std::move(work), finished = std::move(finished)] {
        WorkControl control;
        control.cancel = &run->cancel;
        control.progress = [run](double done) { run->progress.store(done); };
        const QString error = RunCatching(work, control);
        // Set before the report is queued, so BesideBusy() is already false when `finished` is
        // called.
        run->done.store(true);
        // Queued on the window's thread; dropped when this runner is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, serial, error, finished] {
              // The run may have been joined and freed by now: it is known by its serial.
              const bool report = !beside_.empty() && beside_.back()->serial == serial &&
                                  !beside_.back()->cancel.load();
              // `report` is worked out before this point because `finished` may itself call
              // RunBeside and change the list.
              ReapBeside();
              if (report) finished(error);
            },
            Qt::QueuedConnection);
      });
}

bool BackgroundWork::BesideBusy() const {
  // A cancelled run counts as not busy at once, even while its thread is still winding down.
  return !beside_.empty() && !beside_.back()->done.load() && !beside_.back()->cancel.load();
}

double BackgroundWork::BesideProgress() const {
  return beside_.empty() ? 0.0 : beside_.back()->progress.load();
}

void BackgroundWork::CancelBeside() {
  for (const auto& run : beside_) run->cancel.store(true);
}

void BackgroundWork::ReapBeside() {
  // The newest run stays until a newer one comes: its report may still be on its way, and
  // it is known as the newest by being last.
  if (beside_.size() < 2) return;
  const auto older_end = std::prev(beside_.end());
  // With runs 1 (ended), 2 (still working) and 3 (newest), run 1 is joined and freed, while 2
  // waits for a later call. Runs that have not ended are skipped, so the window's thread does not
  // wait for their work.
  beside_.erase(std::remove_if(beside_.begin(), older_end,
                               [](const std::unique_ptr<BesideRun>& run) {
                                 if (!run->done.load()) return false;
                                 run->thread.join();
                                 return true;
                               }),
                older_end);
}

QString CountText(BigCount count) {
  if (count <= ~std::uint64_t{0}) return QLocale().toString(static_cast<qulonglong>(count));
  return QString::fromStdString(BigCountText(count));
}

QString SizeText(BigCount bytes) {
  static const char* const kUnits[] = {"bytes", "KiB", "MiB", "GiB", "TiB",
                                       "PiB",   "EiB", "ZiB", "YiB"};
  auto size = static_cast<double>(bytes);
  std::size_t unit = 0;
  // 1,610,612,736 bytes are divided three times, giving 1.5 and "GiB". The second condition stops
  // at the last unit, so larger sizes just show a larger number of YiB.
  while (size >= 1024 && unit + 1 < std::size(kUnits)) {
    size /= 1024;
    ++unit;
  }
  const QString number = unit == 0 ? CountText(bytes) : QLocale().toString(size, 'f', 1);
  return QStringLiteral("%1 %2").arg(number, QLatin1String(kUnits[unit]));
}

QString CannotWriteFileMessage(const std::filesystem::path& path, const std::string& reason) {
  // Both values go into one arg() call, so a "%2" inside the path is not taken for a placeholder.
  return QStringLiteral("Cannot write the file '%1': %2")
      .arg(QFile::decodeName(QByteArray::fromStdString(path.string())),
           QString::fromLocal8Bit(QByteArray::fromStdString(reason)));
}

BackgroundWork::BackgroundWork(QWidget* window) : QObject(window), window_(window) {
  dialogs_.report_error = [this](const QString& message) {
    QMessageBox::critical(window_, QGuiApplication::applicationDisplayName(), message);
  };
  dialogs_.confirm_large_file = [this](BigCount bytes) {
    const QString text = QStringLiteral("The file will take %1 (%2 bytes).\nSave it?")
                             .arg(SizeText(bytes), CountText(bytes));
    return QMessageBox::question(window_, QGuiApplication::applicationDisplayName(), text,
                                 QMessageBox::Save | QMessageBox::Cancel,
                                 QMessageBox::Save) == QMessageBox::Save;
  };
}

void BackgroundWork::Cancel() {
  // Ignored when idle, so a late request cannot change what Cancelled() says about the last run.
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
  // The worker uses this function's locals by reference, so every way out below must pass the
  // join. `error` needs no lock because it is read only after that join.
  std::thread worker([&] {
    error = RunCatching(work, control);
    done.store(true);
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  emit Started();

  QElapsedTimer elapsed;
  elapsed.start();
  QPointer<QProgressDialog> dialog;
  QTimer poll;
  poll.setInterval(kPollMs);
  connect(&poll, &QTimer::timeout, this, [&] {
    // Work that ends within the first half second shows no dialog. A fraction of 0.25 sets the bar
    // to 250 of 1000.
    if (!dialog && elapsed.elapsed() >= kProgressDelayMs && !done.load()) {
      dialog = new QProgressDialog(label, QStringLiteral("Cancel"), 0, kProgressSteps, window_);
      dialog->setWindowModality(Qt::WindowModal);
      // Without these two settings, progress reaching 1.0 would reset and hide the dialog while
      // the work may still be finishing.
      dialog->setAutoClose(false);
      dialog->setAutoReset(false);
      dialog->setMinimumDuration(0);
      connect(dialog, &QProgressDialog::canceled, this, &BackgroundWork::Cancel);
      dialog->show();
    }
    if (dialog) dialog->setValue(static_cast<int>(fraction.load() * kProgressSteps));
  });
  poll.start();
  // A handler of Started may run events and use up the queued quit before this loop begins; the
  // check keeps exec() from then waiting for a quit that has already passed.
  if (!done.load()) loop.exec();
  // The loop also ends when the application quits; the work is then stopped.
  if (!done.load()) cancel_.store(true);
  worker.join();
  poll.stop();
  // The pointer is null when the work ended before a dialog was due, and deleting null does
  // nothing.
  delete dialog.data();
  busy_ = false;
  return error;
}

bool BackgroundWork::Save(const std::filesystem::path& path, BigCount bytes,
                          const ContentWriter& write, bool confirmed) {
  if (busy_) return false;
  if (!confirmed && bytes > kMaxUnaskedSaveBytes && !dialogs_.confirm_large_file(bytes)) {
    return false;
  }
  std::string reason;
  const QString error = Run(QStringLiteral("Saving..."), [&](const WorkControl& control) {
    reason = SaveFile(path, bytes, write, control, open_);
  });
  // An exception's message takes the place of any reason returned by SaveFile, since the
  // assignment inside the work did not complete.
  if (!error.isEmpty()) reason = error.toStdString();
  // No reason means either success or a cancel, so the flag of the run just ended decides, and a
  // cancel shows no error message.
  if (reason.empty()) return !Cancelled();
  dialogs_.report_error(CannotWriteFileMessage(path, reason));
  return false;
}

}  // namespace boolequ
