// The server's owner in the net suite: what the server tells it on the network thread is
// gathered, and the test waits, bounded, until what it expects is there.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "net/phone_server.h"

namespace rasterbok {

struct GatheredEvents {
  std::vector<RoomOutput::Answer> answers;
  RoomRecord record;
  std::vector<SeatView> seats;
  std::vector<Refusal> refusals;
};

class TestOwner final : public PhoneServerEvents {
 public:
  void AnswersArrived(std::vector<RoomOutput::Answer> answers) override {
    Change([&] { gathered_.answers.insert(gathered_.answers.end(), answers.begin(), answers.end()); });
  }
  void RoomChanged(RoomRecord record, std::vector<SeatView> seats) override {
    Change([&] {
      gathered_.record = std::move(record);
      gathered_.seats = std::move(seats);
    });
  }
  void RefusalsChanged(std::vector<Refusal> refusals) override {
    Change([&] { gathered_.refusals = std::move(refusals); });
  }

  // Waits until check holds of what was gathered, at most 30 seconds; whether it came to hold.
  template <typename Check>
  bool Await(Check check) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return check(gathered_); });
  }

 private:
  template <typename Work>
  void Change(Work work) {
    {
      std::lock_guard lock(mutex_);
      work();
    }
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  GatheredEvents gathered_;
};

}  // namespace rasterbok
