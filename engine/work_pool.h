// Worker threads kept from one piece of parallel work to the next (the automatic game makes them
// once for the whole game rather than once per turn). The threads, their atomics and their sleeps
// stay in work_pool.cpp: a user of the pool sees only Start and Wait.
#pragma once

#include <functional>
#include <memory>

namespace rasterbok {

// More threads than this gain nothing on any machine the program runs on, and a wild setting
// must not try to start thousands.
constexpr int MaxWorkThreads = 256;

class DrawThreadPool {
 public:
  // Starts up to `threads` threads, fewer when the system refuses more.
  explicit DrawThreadPool(int threads);
  ~DrawThreadPool();
  DrawThreadPool(const DrawThreadPool&) = delete;
  DrawThreadPool& operator=(const DrawThreadPool&) = delete;

  int Size() const;
  // Runs task on every thread of the pool and returns at once; task must not throw. The task
  // before must have been waited for.
  void Start(std::function<void()> task);
  // Waits until every thread has returned from the task that Start gave it.
  void Wait();

 private:
  struct Threads;
  std::unique_ptr<Threads> threads_;
};

}  // namespace rasterbok
