// A short busy wait before a sleep: waking a sleeping thread takes longer than many of the draw's
// analyses, so a thread that waits for something looks for it a while first.
#pragma once

#include <chrono>
#include <thread>

namespace rasterbok {

// Yields until done() holds or `limit` has passed; returns whether it holds.
template <typename Done>
bool SpinFor(std::chrono::microseconds limit, Done&& done) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::yield();
  }
  return true;
}

}  // namespace rasterbok
