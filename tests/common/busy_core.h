// A core that another program keeps busy, as on a shared desktop: pins the calling thread (and
// the threads it starts) to one of the cores it may run on, and spins a thread on that core
// until the object goes, when the calling thread may run on its former cores again.
#pragma once

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <thread>

namespace boolequ {

class BusyCore {
 public:
  BusyCore() {
    pthread_getaffinity_np(pthread_self(), sizeof(former_), &former_);
    int core = 0;
    while (core < CPU_SETSIZE && !CPU_ISSET(core, &former_)) ++core;
    CPU_ZERO(&one_);
    CPU_SET(core, &one_);
    pthread_setaffinity_np(pthread_self(), sizeof(one_), &one_);
    spinner_ = std::thread([this] {
      spinning_ = true;
      while (!stop_.load(std::memory_order_relaxed)) {
      }
    });
    while (!spinning_) std::this_thread::yield();
  }
  ~BusyCore() {
    stop_ = true;
    spinner_.join();
    pthread_setaffinity_np(pthread_self(), sizeof(former_), &former_);
  }
  BusyCore(const BusyCore&) = delete;
  BusyCore& operator=(const BusyCore&) = delete;

 private:
  cpu_set_t former_;
  cpu_set_t one_;
  std::atomic<bool> spinning_{false};
  std::atomic<bool> stop_{false};
  std::thread spinner_;  // inherits the one core of the thread that makes it
};

}  // namespace boolequ
