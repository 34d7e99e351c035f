#include "engine/work_pool.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/replay_check.h"
#include "engine/spin_wait.h"

namespace rasterbok {
namespace {

// The automatic game draws again soon after a draw: a pool thread looks for the next task a while
// before it sleeps; the caller of Wait looks for the threads to finish a while before it sleeps.
constexpr std::chrono::microseconds NextTaskSpin{1000};
constexpr std::chrono::microseconds PoolDoneSpin{200};

}  // namespace

struct DrawThreadPool::Threads {
  void Serve();

  std::mutex mutex;
  std::condition_variable taskReady;
  std::condition_variable taskDone;
  // Changed under mutex; the counters are atomic so that a waiting thread may look at them
  // without it.
  std::function<void()> task;
  std::atomic<std::uint64_t> generation{0};  // one more for every task started
  std::atomic<int> running{0};               // threads still in the current task
  std::atomic<bool> quit{false};
  std::vector<std::thread> threads;
};

DrawThreadPool::DrawThreadPool(int threads) : threads_(std::make_unique<Threads>()) {
  Threads& pool = *threads_;
  for (int i = 0; i < threads; ++i) {
    try {
      pool.threads.emplace_back([&pool] { pool.Serve(); });
    } catch (...) {
      break;  // the system refuses more threads: work with those that did start
    }
  }
}

DrawThreadPool::~DrawThreadPool() {
  {
    std::lock_guard lock(threads_->mutex);
    threads_->quit = true;
  }
  threads_->taskReady.notify_all();
  for (std::thread& thread : threads_->threads) thread.join();
}

int DrawThreadPool::Size() const { return static_cast<int>(threads_->threads.size()); }

void DrawThreadPool::Start(std::function<void()> task) {
  Threads& pool = *threads_;
  {
    std::lock_guard lock(pool.mutex);
#if RASTERBOK_CHECK_INVARIANTS
    AssertPrecondition(pool.running == 0, "DrawThreadPool::Start before the task started last was waited for");
#endif
    pool.task = std::move(task);
    ++pool.generation;
    pool.running = Size();
  }
  pool.taskReady.notify_all();
}

void DrawThreadPool::Wait() {
  Threads& pool = *threads_;
  SpinFor(PoolDoneSpin, [&] { return pool.running.load() == 0; });
  std::unique_lock lock(pool.mutex);
  pool.taskDone.wait(lock, [&] { return pool.running == 0; });
}

void DrawThreadPool::Threads::Serve() {
  std::uint64_t served = 0;
  for (;;) {
    SpinFor(NextTaskSpin, [&] { return quit.load() || generation.load() != served; });
    std::function<void()> current;
    {
      std::unique_lock lock(mutex);
      taskReady.wait(lock, [&] { return quit || generation != served; });
      if (quit) return;
      served = generation;
      current = task;
    }
    current();
    {
      std::lock_guard lock(mutex);
      --running;
    }
    taskDone.notify_all();
  }
}

}  // namespace rasterbok
