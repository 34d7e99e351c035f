/*
 * Shows a phone server's state in a dialog and passes the user's choices on. Starting, stopping
 * and a change of rule go out through the handlers in PhonesDialogActions, while freeing a seat
 * goes straight to the server. Refresh rebuilds what is shown from the PhoneLink, both after a
 * click on the start button and whenever roomChanged is emitted. The widgets hold no state of
 * their own that matters, apart from the chosen address, port and rule and the text of the last
 * failed start.
 */
#include "ui/phones_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/phone_link.h"

namespace rasterbok {
namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

std::string SeatLine(const SeatView& seat) {
  if (!seat.claimed) return seat.player + ": vrij";
  return seat.player + (seat.connected ? ": bezet, verbonden" : ": bezet, niet verbonden");
}

// "20:15:07 192.168.1.23 (Anna) Geweigerd: ...": the moment is the server's own steady clock,
// shown as minutes and seconds since it started.
std::string RefusalLine(const Refusal& refusal) {
  // A value of 3725000 gives 3725 seconds, shown as 62:05: there is no hours part, so the minutes
  // run on past 59.
  const long long seconds = refusal.at / 1000;
  char moment[32];
  std::snprintf(moment, sizeof moment, "%lld:%02lld", seconds / 60, seconds % 60);
  std::string line = std::string(moment) + "  " + refusal.address;
  if (!refusal.player.empty()) line += " (" + refusal.player + ")";
  return line + "  " + refusal.text;
}

}  // namespace

std::string AnswerRuleText(AnswerRule rule) {
  return rule == AnswerRule::FirstIsFinal ? "Het eerste antwoord is definitief" : "Het laatste antwoord voor de stop telt";
}
std::string AnswerRuleKeyword(AnswerRule rule) { return rule == AnswerRule::FirstIsFinal ? "eerste" : "laatste"; }
// Reads back what AnswerRuleKeyword writes. The match is exact, so "Eerste" with a capital gives
// LastBeforeStop, as does an empty text.
AnswerRule AnswerRuleFromKeyword(const std::string& keyword) {
  return keyword == "eerste" ? AnswerRule::FirstIsFinal : AnswerRule::LastBeforeStop;
}

PhonesDialog::PhonesDialog(PhoneLink& link, AnswerRule rule, PhonesDialogActions actions, QWidget* owner)
    : QDialog(owner), link_(link), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("phonesDialog"));
  setWindowTitle(QStringLiteral("Telefoons"));
  auto* outer = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  addresses_ = new QComboBox(this);
  for (const std::string& address : OwnIpv4Addresses()) addresses_->addItem(Text(address));
  form->addRow(QStringLiteral("&Adres:"), addresses_);
  port_ = new QSpinBox(this);
  port_->setRange(1, 65535);
  port_->setValue(FirstPhonePort);
  form->addRow(QStringLiteral("&Poort:"), port_);
  rule_ = new QComboBox(this);
  // The order of this list fixes the row numbers: row 0 is LastBeforeStop and row 1 is
  // FirstIsFinal. The line below and the ruleChosen connection rely on it, so a change of order
  // must be made in all three places.
  for (AnswerRule choice : {AnswerRule::LastBeforeStop, AnswerRule::FirstIsFinal}) rule_->addItem(Text(AnswerRuleText(choice)));
  rule_->setCurrentIndex(rule == AnswerRule::FirstIsFinal ? 1 : 0);
  form->addRow(QStringLiteral("&Regel:"), rule_);
  outer->addLayout(form);
  startStop_ = new QPushButton(this);
  outer->addWidget(startStop_);
  status_ = new QLabel(this);
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  outer->addWidget(status_);
  outer->addWidget(new QLabel(QStringLiteral("Plaatsen:"), this));
  seats_ = new QListWidget(this);
  outer->addWidget(seats_);
  freeSeat_ = new QPushButton(QStringLiteral("Plaats &vrijgeven"), this);
  outer->addWidget(freeSeat_);
  outer->addWidget(new QLabel(QStringLiteral("Geweigerd (nieuwste eerst):"), this));
  refusals_ = new QListWidget(this);
  outer->addWidget(refusals_);
  auto* close = new QPushButton(QStringLiteral("Sluiten"), this);
  outer->addWidget(close);

  connect(startStop_, &QPushButton::clicked, this, &PhonesDialog::StartOrStop);
  connect(freeSeat_, &QPushButton::clicked, this, &PhonesDialog::FreeSelectedSeat);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  // Connected only after the starting rule is selected, so opening the dialog does not report that
  // rule as a new choice.
  connect(rule_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (actions_.ruleChosen) actions_.ruleChosen(index == 1 ? AnswerRule::FirstIsFinal : AnswerRule::LastBeforeStop);
  });
  connect(&link_, &PhoneLink::roomChanged, this, &PhonesDialog::Refresh);
  resize(560, 620);
  Refresh();
}

// One button does both, and the link's state at the moment of the click decides which. A handler
// that is not set is skipped.
void PhonesDialog::StartOrStop() {
  if (link_.Running()) {
    if (actions_.stop) actions_.stop();
    fault_.clear();
  } else if (actions_.start) {
    fault_ = actions_.start(addresses_->currentText().toStdString(), static_cast<std::uint16_t>(port_->value()));
  }
  // Needed although roomChanged also refreshes: a signal emitted during the start handler comes
  // before its result is in fault_, so only this call shows the reason for a failure.
  Refresh();
}

void PhonesDialog::FreeSelectedSeat() {
  const int row = seats_->currentRow();
  const std::vector<SeatView>& seats = link_.Seats();
  // The button is enabled while the server runs, whatever is selected, so the checks are made
  // here. The row is -1 without a selection. It serves as an index into Seats() because Refresh
  // adds the lines in that order.
  if (row < 0 || static_cast<std::size_t>(row) >= seats.size() || !seats[static_cast<std::size_t>(row)].claimed) return;
  link_.Server().FreeSeat(seats[static_cast<std::size_t>(row)].player);
}

void PhonesDialog::Refresh() {
  const bool running = link_.Running();
  startStop_->setText(running ? QStringLiteral("&Stoppen") : QStringLiteral("&Starten"));
  addresses_->setEnabled(!running);
  port_->setEnabled(!running);
  if (running) {
    // The server may run on another port than the one asked for, as when StartFrom moves from 8080
    // to 8081; the field then takes over the real one.
    port_->setValue(link_.Server().Port());
    const int shown = addresses_->findText(Text(link_.Address()));
    if (shown >= 0) addresses_->setCurrentIndex(shown);
    // Both texts go into one arg call, so a percent sign in the first cannot be taken for the
    // place of the second.
    status_->setText(QStringLiteral("Telefoons openen %1 (code %2)")
                         .arg(Text(link_.Server().JoinAddress()), Text(link_.Server().Code())));
  } else {
    status_->setText(fault_.empty() ? QStringLiteral("De server staat uit.") : Text(fault_));
  }
  // Clearing the list drops the selection, so the row is remembered first. It is restored by
  // number, not by player, and left unset when the new list is too short.
  const int selected = seats_->currentRow();
  seats_->clear();
  for (const SeatView& seat : link_.Seats()) seats_->addItem(Text(SeatLine(seat)));
  if (selected >= 0 && selected < seats_->count()) seats_->setCurrentRow(selected);
  freeSeat_->setEnabled(running);
  refusals_->clear();
  for (const Refusal& refusal : link_.Refusals()) refusals_->addItem(Text(RefusalLine(refusal)));
}

}  // namespace rasterbok
