#include "solve/thread_clock.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <thread>

namespace boolequ {

ThreadCpuClock ThreadCpuClock::OfThisThread() {
  clockid_t clock;
  // Without a clock of its own the thread is measured by the wall clock, which only ever
  // gives it more time than it had.
  if (pthread_getcpuclockid(pthread_self(), &clock) != 0) clock = CLOCK_MONOTONIC;
  return ThreadCpuClock(clock);
}

std::chrono::nanoseconds ThreadCpuClock::Now() const {
  timespec now{};
  clock_gettime(clock_, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

std::size_t UsableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof(cores), &cores) == 0) {
    return std::max(1, CPU_COUNT(&cores));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace boolequ
