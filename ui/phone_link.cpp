/*
 * Carries a phone server's reports across threads and keeps the state a window reads back. Answers
 * gather in a list under a mutex, with one queued call to empty it; the seats, the room record and
 * the refusals travel inside queued calls of their own. Those calls run on the object's own
 * thread, so what they change takes no lock. Start and Stop reset the shown state and emit
 * roomChanged, the cue to read it again.
 */
#include "ui/phone_link.h"

#include <QHostAddress>
#include <QNetworkInterface>

#include <algorithm>

namespace rasterbok {
namespace {

RandomSource& Chosen(RandomSource* given, std::unique_ptr<RandomSource>& own) {
  if (given != nullptr) return *given;
  own = std::make_unique<SystemRandomSource>();
  return *own;
}

}  // namespace

// ownRandom_ must stay declared before server_: Chosen fills it while server_ is being built, and
// it is destroyed after the server.
PhoneLink::PhoneLink(QObject* owner, RandomSource* random)
    : QObject(owner), server_(*this, Chosen(random, ownRandom_)) {}

// The server ends its thread first: no event is reported after this.
PhoneLink::~PhoneLink() { server_.Stop(); }

std::string PhoneLink::Start(const PhoneServerSetup& setup) {
  std::string fault = server_.Start(setup);
  address_ = fault.empty() ? setup.address : std::string();
  // Clearing after the server has started loses nothing when called on this object's thread: a
  // report from the new run is still queued behind this call.
  seats_.clear();
  refusals_.clear();
  Q_EMIT roomChanged();
  return fault;
}

std::string PhoneLink::StartFrom(PhoneServerSetup setup, int tries) {
  std::string fault;
  // From port 8080 with 3 tries this asks for 8080, 8081 and 8082 at most, and it never goes past
  // 65535.
  for (int attempt = 0; attempt < tries; ++attempt, ++setup.port) {
    fault = Start(setup);
    // Only a taken port is worth the next one; any other reason holds for every port.
    if (fault.empty() || fault.find("in gebruik") == std::string::npos || setup.port == 65535) break;
  }
  return fault;
}

void PhoneLink::Stop() {
  server_.Stop();
  address_.clear();
  seats_.clear();
  Q_EMIT roomChanged();
}

// Called on the network thread: only copies travel on, to this object's thread.
void PhoneLink::AnswersArrived(std::vector<RoomOutput::Answer> answers) {
  bool delivering = false;
  {
    const std::lock_guard lock(pendingMutex_);
    // Looked at before the insert: a list that already holds answers has a call on its way. If 2
    // answers and then 3 arrive before that call runs, only the first batch queues one, and it
    // delivers all 5.
    delivering = !pendingAnswers_.empty();
    pendingAnswers_.insert(pendingAnswers_.end(), std::make_move_iterator(answers.begin()),
                           std::make_move_iterator(answers.end()));
  }
  if (!delivering) QMetaObject::invokeMethod(this, [this] { DeliverAnswers(); }, Qt::QueuedConnection);
}

void PhoneLink::DeliverAnswers() {
  std::vector<RoomOutput::Answer> answers;
  {
    const std::lock_guard lock(pendingMutex_);
    // The swap empties the list under the lock, and the handler runs after it, so a slow handler
    // does not hold up the network thread.
    answers.swap(pendingAnswers_);
  }
  if (answersArrived && !answers.empty()) answersArrived(answers);
}

void PhoneLink::RoomChanged(RoomRecord record, std::vector<SeatView> seats) {
  QMetaObject::invokeMethod(
      this,
      [this, record = std::move(record), seats = std::move(seats)]() mutable {
        if (!server_.Running()) return;  // from before a stop
        record_ = std::move(record);
        seats_ = std::move(seats);
        Q_EMIT roomChanged();
      },
      Qt::QueuedConnection);
}

void PhoneLink::RefusalsChanged(std::vector<Refusal> refusals) {
  QMetaObject::invokeMethod(
      this,
      [this, refusals = std::move(refusals)]() mutable {
        refusals_ = std::move(refusals);
        Q_EMIT roomChanged();
      },
      Qt::QueuedConnection);
}

// Loopback goes last, so the first entry is one another device may reach, if there is one. An
// address found on two interfaces is listed once.
std::vector<std::string> OwnIpv4Addresses() {
  std::vector<std::string> addresses;
  std::vector<std::string> loopback;
  for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
    if (address.protocol() != QAbstractSocket::IPv4Protocol) continue;
    std::vector<std::string>& list = address.isLoopback() ? loopback : addresses;
    const std::string text = address.toString().toStdString();
    if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
  }
  addresses.insert(addresses.end(), loopback.begin(), loopback.end());
  return addresses;
}

}  // namespace rasterbok
