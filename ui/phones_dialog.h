// "Telefoons" (Ctrl+F8): the phones' server. One of the machine's own IPv4 addresses (loopback
// last) and a port (8080, else the next free one, as shown once it runs), started and stopped;
// while it runs the address a phone opens, the seats (a claimed one freed with "Plaats
// &vrijgeven"), and the refusals, newest first. The answer rule is kept in voorkeuren.txt by the
// window.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

#include "session/room.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace rasterbok {

class PhoneLink;

inline constexpr std::uint16_t FirstPhonePort = 8080;

// The rule's shown text and its value in voorkeuren.txt.
std::string AnswerRuleText(AnswerRule rule);
std::string AnswerRuleKeyword(AnswerRule rule);
AnswerRule AnswerRuleFromKeyword(const std::string& keyword);  // the default for anything unknown

struct PhonesDialogActions {
  std::function<std::string(const std::string& address, std::uint16_t port)> start;  // "" or why not
  std::function<void()> stop;
  std::function<void(AnswerRule)> ruleChosen;
};

class PhonesDialog final : public QDialog {
  Q_OBJECT

 public:
  PhonesDialog(PhoneLink& link, AnswerRule rule, PhonesDialogActions actions, QWidget* owner);

  QComboBox* AddressList() const { return addresses_; }
  QSpinBox* PortField() const { return port_; }
  QPushButton* StartButton() const { return startStop_; }
  QLabel* StatusLabel() const { return status_; }
  QComboBox* RuleList() const { return rule_; }
  QListWidget* SeatList() const { return seats_; }
  QPushButton* FreeSeatButton() const { return freeSeat_; }
  QListWidget* RefusalList() const { return refusals_; }

  void StartOrStop();
  void FreeSelectedSeat();
  void Refresh();

 private:
  PhoneLink& link_;
  PhonesDialogActions actions_;
  QComboBox* addresses_ = nullptr;
  QSpinBox* port_ = nullptr;
  QPushButton* startStop_ = nullptr;
  QLabel* status_ = nullptr;
  QComboBox* rule_ = nullptr;
  QListWidget* seats_ = nullptr;
  QPushButton* freeSeat_ = nullptr;
  QListWidget* refusals_ = nullptr;
  std::string fault_;  // why the last start failed
};

}  // namespace rasterbok
