// What a piece of work has had of the machine, however its cores are shared: the processor
// time of one thread, and the cores that this process may run on.
#pragma once

#include <time.h>

#include <chrono>
#include <cstddef>

namespace boolequ {

// The processor time of one thread, readable from any thread while that thread lives.
class ThreadCpuClock {
 public:
  // The clock of the calling thread.
  static ThreadCpuClock OfThisThread();
  // The processor time the thread has had since it started.
  std::chrono::nanoseconds Now() const;

 private:
  explicit ThreadCpuClock(clockid_t clock) : clock_(clock) {}
  clockid_t clock_;
};

// One thread per core that this process may run on (the cores that its affinity leaves it,
// as taskset or a container sets it), at least one.
std::size_t UsableCores();

}  // namespace boolequ
