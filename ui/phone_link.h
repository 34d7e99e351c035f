// The window's side of the phones' server: owns it, and brings what it reports from the network
// thread to the window's thread as queued calls, where the window's handlers run. Keeps what
// "Telefoons" shows (the seats, the refusals) and the room's record for the recovery copy.
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/phone_server.h"
#include "session/join_code.h"

namespace rasterbok {

class PhoneLink final : public QObject, private PhoneServerEvents {
  Q_OBJECT

 public:
  // The handlers run on the window's thread. random: the system's when none is given.
  explicit PhoneLink(QObject* owner, RandomSource* random = nullptr);
  ~PhoneLink() override;

  // The answers in order of arrival: all that came while the window's thread was busy, at once.
  std::function<void(const std::vector<RoomOutput::Answer>&)> answersArrived;

  // Starts on exactly that address and port; "" or why not, in Dutch.
  std::string Start(const PhoneServerSetup& setup);
  // From port on, the next one while the port is taken (at most tries ports): "" or why not.
  std::string StartFrom(PhoneServerSetup setup, int tries);
  void Stop();
  bool Running() const { return server_.Running(); }
  const std::string& Address() const { return address_; }

  PhoneServer& Server() { return server_; }
  const std::vector<SeatView>& Seats() const { return seats_; }
  const std::vector<Refusal>& Refusals() const { return refusals_; }
  const RoomRecord& Record() const { return record_; }

 Q_SIGNALS:
  // The seats, the refusals or whether it runs changed.
  void roomChanged();

 private:
  void AnswersArrived(std::vector<RoomOutput::Answer> answers) override;
  void RoomChanged(RoomRecord record, std::vector<SeatView> seats) override;
  void RefusalsChanged(std::vector<Refusal> refusals) override;
  void DeliverAnswers();

  std::unique_ptr<RandomSource> ownRandom_;
  PhoneServer server_;
  std::string address_;
  std::vector<SeatView> seats_;
  std::vector<Refusal> refusals_;
  RoomRecord record_;
  // Answers from the network thread not yet handed to the window. One queued call is on its way
  // while any wait: a room's answers in a burst are stored, shown and copied once, not once each.
  std::mutex pendingMutex_;
  std::vector<RoomOutput::Answer> pendingAnswers_;
};

// The machine's own IPv4 addresses, dotted, loopback last.
std::vector<std::string> OwnIpv4Addresses();

}  // namespace rasterbok
