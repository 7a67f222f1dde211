// Work on the engine that Ctrl+C stops. The work runs on a thread of its own, given a cancel
// flag, while the calling thread waits without the GIL; every kSignalPoll it takes the GIL
// back and runs Python's signal handlers (PyErr_CheckSignals). When a handler raises
// (KeyboardInterrupt on Ctrl+C), the flag goes up, the work stops at its next look at the flag
// (the engine looks every few milliseconds), and the handler's exception propagates once the
// work's thread has ended. Python runs signal handlers on the main thread only: work called
// from another thread runs to its end. The work's own exceptions propagate unchanged.
#pragma once

#include <pybind11/pybind11.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

#include "solve/work_control.h"

namespace boolequ::python {

inline constexpr std::chrono::milliseconds kSignalPoll{20};

// Returns work(control), the control's cancel flag raised by Ctrl+C. Call with the GIL held;
// the work must not touch Python objects.
template <typename Work>
std::invoke_result_t<Work&, const WorkControl&> RunInterruptibly(Work work) {
  using Value = std::invoke_result_t<Work&, const WorkControl&>;
  std::atomic<bool> cancel{false};
  WorkControl control;
  control.cancel = &cancel;
  std::optional<Value> value;
  std::exception_ptr failure;
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  // Declared last, so it is joined before anything that it uses goes away.
  std::jthread worker([&] {
    try {
      value.emplace(work(control));
    } catch (...) {
      failure = std::current_exception();
    }
    const std::lock_guard<std::mutex> lock(mutex);
    done = true;
    finished.notify_one();
  });
  for (;;) {
    bool stopped = false;
    {
      const pybind11::gil_scoped_release release;
      std::unique_lock<std::mutex> lock(mutex);
      stopped = finished.wait_for(lock, kSignalPoll, [&done] { return done; });
    }
    if (stopped) break;
    if (PyErr_CheckSignals() != 0) {
      pybind11::error_already_set interruption;  // takes the handler's exception
      cancel.store(true, std::memory_order_relaxed);
      {
        const pybind11::gil_scoped_release release;
        worker.join();
      }
      throw interruption;
    }
  }
  worker.join();
  if (failure) std::rethrow_exception(failure);
  return std::move(*value);
}

}  // namespace boolequ::python
