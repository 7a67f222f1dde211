/*
 * Guards the process-wide separator with a mutex, a count of held leases and a condition variable.
 * The constructor waits until the separator matches or no lease is held, and the destructor counts
 * down and wakes the waiters.
 */
#include "python/separator_lease.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "m_tree/number_text.h"
#include "solve/work_control.h"

namespace boolequ::python {
namespace {

// How often a waiting lease looks at its cancel flag.
constexpr std::chrono::milliseconds kCancelPoll{10};

struct Leases {
  std::mutex mutex;
  std::condition_variable released;
  int held = 0;  // leases of the engine's present separator
};

Leases& TheLeases() {
  static Leases leases;
  return leases;
}

}  // namespace

SeparatorLease::SeparatorLease(char separator, const WorkControl& control) {
  Leases& leases = TheLeases();
  std::unique_lock<std::mutex> lock(leases.mutex);
  while (leases.held > 0 && DecimalSeparator() != separator) {
    // A throw here leaves the count untouched, as no destructor runs for an unfinished lease.
    control.CheckCancel();
    leases.released.wait_for(lock, kCancelPoll);
  }
  // Changed only at zero, so no lease holder sees its separator switch.
  if (leases.held == 0) SetDecimalSeparator(separator);
  ++leases.held;
}

SeparatorLease::~SeparatorLease() {
  Leases& leases = TheLeases();
  const std::lock_guard<std::mutex> lock(leases.mutex);
  if (--leases.held == 0) leases.released.notify_all();
}

}  // namespace boolequ::python
