// The control of one long piece of work, below any user interface: a cancel flag, a progress
// hook and a deadline. Both engines, the overview, the cover search, the explanation and the
// saves take it and check it through its one checker, CheckCancel.
#pragma once

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <optional>

namespace boolequ {

// Thrown by work whose cancel flag was raised; it is not an EngineError and shows no message.
class SolveCancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "Solve cancelled"; }
};

struct WorkControl {
  // Checked often (at least every few milliseconds of work); when raised the work throws
  // SolveCancelled.
  const std::atomic<bool>* cancel = nullptr;
  // Raised by the work's own caller when the work is no longer needed (another engine
  // finished first); it stops the work as the cancel flag does.
  const std::atomic<bool>* superseded = nullptr;
  // Called now and then with the fraction done, from 0 to 1, on the working thread.
  std::function<void(double)> progress;
  // Work that can give up part of its task does so once this time has passed (each says
  // what it gives up); none: never.
  std::optional<std::chrono::steady_clock::time_point> deadline;

  bool Cancelled() const {
    return (cancel != nullptr && cancel->load(std::memory_order_relaxed)) ||
           (superseded != nullptr && superseded->load(std::memory_order_relaxed));
  }
  // Throws SolveCancelled when the cancel flag is raised.
  void CheckCancel() const {
    if (Cancelled()) throw SolveCancelled();
  }
  bool PastDeadline() const { return deadline && std::chrono::steady_clock::now() > *deadline; }
  void Report(double fraction) const {
    if (progress) progress(fraction);
  }
};

}  // namespace boolequ
