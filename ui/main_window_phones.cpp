// The main window's side of the phones' server (Ctrl+F8, "/telefoons="): it starts and stops it,
// tells it the players, the clock and the laid turn's judged results, and stores the answers that
// arrive as the evening's answers, exactly as typed slips are stored.
#include <QString>

#include "files/phone_room_file.h"
#include "files/preferences_file.h"
#include "platform/ansi_text.h"
#include "session/phone_evening.h"
#include "ui/answers_dialog.h"
#include "ui/main_window.h"
#include "ui/phone_link.h"
#include "ui/phones_dialog.h"
#include "ui/ranking_window.h"
#include "ui/room_display.h"

namespace rasterbok {
namespace {

// While the clock runs the phones hear its time this often (in its seconds), besides at every
// start and stop: their own count runs between.
constexpr int PhoneClockEverySeconds = 5;
// "Telefoons" tries the port shown and then the next ones while they are taken.
constexpr int PhonePortTries = 20;

}  // namespace

// Creates the link on the first call and returns the same one afterwards; the window is its Qt
// parent and so deletes it. The other methods test phones_ for null instead of calling this, so a
// game without phones never creates a link.
PhoneLink& MainWindow::PhoneSide() {
  if (phones_ == nullptr) {
    phones_ = new PhoneLink(this);
    phones_->answersArrived = [this](const std::vector<RoomOutput::Answer>& answers) { PhoneAnswersArrived(answers); };
    connect(phones_, &PhoneLink::roomChanged, this, [this] {
      ShowPhonesInRanking();
      ShowPhonesOnRoomDisplay();
      WriteRecoveryIfChanged();  // a seat taken or freed, the server started or stopped
    });
    // The stored rule is read once, when the link is made; a missing preference is passed on as an
    // empty keyword. Later choices reach phoneRule_ through the dialog's ruleChosen.
    const std::optional<std::string> rule = ReadPreferencesFile(ui_.programFolder).Get(PhoneRuleKey);
    phoneRule_ = AnswerRuleFromKeyword(rule.value_or(""));
  }
  return *phones_;
}

// Returns the fault's text, empty on success. A server already running is stopped first, so a
// failed start leaves none running. With exactPort just the given port is tried; a restore record
// hands the seats of an earlier room to the new server.
std::string MainWindow::StartPhones(const std::string& address, std::uint16_t port, bool exactPort,
                                    std::optional<RoomRecord> restore) {
  PhoneLink& link = PhoneSide();
  link.Stop();
  // The server and phonePlayers_ begin with the same names, because TellPhonesPlayers later sends
  // just the differences from this list.
  phonePlayers_ = PlayerNames(evening_);
  PhoneServerSetup setup{address, port, phoneRule_, phonePlayers_, std::move(restore)};
  const std::string fault = exactPort ? link.Start(setup) : link.StartFrom(setup, PhonePortTries);
  if (fault.empty()) {
    // A server just started has been told no results. Without the reset, TellPhonesResults would
    // find them equal to those sent to the previous server and send nothing.
    publishedResults_.reset();
    TellPhonesClock();
    TellPhonesResults();
  }
  return fault;
}

void MainWindow::StopPhones() {
  if (phones_ != nullptr) phones_->Stop();
  ShowPhonesInRanking();
}

// True as long as the player's cell still holds the text that PhoneAnswersArrived stored for that
// turn. The lookup goes by name, so phoneAnswers_ has to follow every renaming.
bool MainWindow::AnswerFromPhone(std::size_t player, int turn) const {
  if (player >= evening_.Players().size()) return false;
  const Player& shown = evening_.Players()[player];
  const auto answers = phoneAnswers_.find(shown.name);
  if (answers == phoneAnswers_.end()) return false;
  const auto answer = answers->second.find(turn);
  // Typed over by the game master: the cell is no longer the phone's.
  return answer != answers->second.end() && answer->second == AnswerCell(shown, turn);
}

void MainWindow::OpenPhonesDialog() {
  PhoneLink& link = PhoneSide();
  PhonesDialogActions actions;
  actions.start = [this](const std::string& address, std::uint16_t port) { return StartPhones(address, port, false); };
  actions.stop = [this] { StopPhones(); };
  actions.ruleChosen = [this](AnswerRule rule) {
    phoneRule_ = rule;
    phones_->Server().SetRule(rule);
    // The file is read afresh before one key is set, so its other preferences are written back
    // with their present values.
    Preferences preferences = ReadPreferencesFile(ui_.programFolder);
    preferences.Set(PhoneRuleKey, AnswerRuleKeyword(rule));
    WritePreferencesFile(ui_.programFolder, preferences);  // not kept: the choice holds for this run
  };
  PhonesDialog dialog(link, phoneRule_, std::move(actions), this);
  dialog.exec();
}

void MainWindow::PhoneAnswersArrived(const std::vector<RoomOutput::Answer>& answers) {
  bool stored = false;
  for (const RoomOutput::Answer& answer : answers) {
    const std::vector<Player>& players = evening_.Players();
    const auto found = std::find_if(players.begin(), players.end(), [&](const Player& p) { return p.name == answer.player; });
    // An answer is dropped when its player is no longer in the evening or its turn lies outside
    // the game: with a turnCount of 20, turns 0 to 19 pass.
    if (found == players.end() || answer.turn < 0 || answer.turn >= std::min(state_.turnCount, MaxTurns)) continue;
    const std::string text = CellText(QString::fromStdString(answer.text));
    evening_.SetAnswer(state_, settings_, static_cast<std::size_t>(found - players.begin()), answer.turn, text);
    // The same converted text goes to the evening and to phoneAnswers_. Keeping the raw text here
    // would make AnswerFromPhone take a converted cell for one typed over.
    phoneAnswers_[answer.player][answer.turn] = text;
    stored = true;
  }
  if (!stored) return;
  if (rankingWindow_ != nullptr) rankingWindow_->Refill(evening_);
  ShowPhonesInRanking();
  RoomDisplayFollows();
  WriteRecoveryIfChanged();  // at once: an answer from a phone is never typed again
}

void MainWindow::TellPhonesClock() {
  if (phones_ == nullptr || !phones_->Running()) return;
  ClockState clock;
  clock.turn = AnswersTurn(state_, -1);
  clock.rack = RackTilesOf(state_, settings_.blankSymbol);
  clock.running = ui_.ClockRunning();
  // Seconds become milliseconds: 90 gives 90000, a negative count gives 0, and so does a stopped
  // clock. The cast comes before the multiplication, so the product is computed in RoomMillis.
  clock.millisLeft = clock.running ? static_cast<RoomMillis>(std::max(ui_.clockSeconds, 0)) * 1000 : 0;
  phones_->Server().SetClock(std::move(clock));
  // Each message restarts the count, so one sent at a start or stop also postpones the next
  // periodic one.
  phoneClockSeconds_ = 0;
}

void MainWindow::PhoneClockTick() {
  if (++phoneClockSeconds_ >= PhoneClockEverySeconds) TellPhonesClock();
}

void MainWindow::TellPhonesResults() {
  if (phones_ == nullptr || !phones_->Running()) return;
  const RoomContent content = RoomContentOf(state_, ui_);
  if (!content.showLaidMove) return;  // nothing of the turn before its move is laid
  TurnResults results = PhoneResultsOf(evening_, content.lastLaidTurn);
  // PhonesFollow may come here without the results having changed; an equal set is not published
  // again.
  if (publishedResults_ && SameResults(*publishedResults_, results)) return;
  publishedResults_ = results;
  phones_->Server().PublishResults(std::move(results));
}

// Compares the evening's names with those last told and passes on each difference. The checks on
// running guard just the server calls: phoneAnswers_ follows renamings and removals without a
// server too.
void MainWindow::TellPhonesPlayers() {
  std::vector<std::string> names = PlayerNames(evening_);
  for (const PlayerListChange& change : PlayerListChanges(phonePlayers_, names)) {
    const bool running = phones_ != nullptr && phones_->Running();
    switch (change.kind) {
      case PlayerListChange::Kind::Added:
        if (running) phones_->Server().PlayerAdded(change.to);
        break;
      case PlayerListChange::Kind::Renamed:
        if (running) phones_->Server().PlayerRenamed(change.from, change.to);
        // The answers move to the new name as they are; left under the old one, AnswerFromPhone
        // would no longer find them.
        if (auto node = phoneAnswers_.extract(change.from)) {
          node.key() = change.to;
          phoneAnswers_.insert(std::move(node));
        }
        break;
      case PlayerListChange::Kind::Removed:
        if (running) phones_->Server().PlayerRemoved(change.from);
        phoneAnswers_.erase(change.from);
        break;
      case PlayerListChange::Kind::Replaced:
        if (running) phones_->Server().SetPlayers(names);
        break;
    }
  }
  // Moved only after the loop, which may still hand the whole list to SetPlayers. It is the basis
  // of the next comparison.
  phonePlayers_ = std::move(names);
}

// The players go first, so that the server knows a new or changed name before results that mention
// it arrive.
void MainWindow::PhonesFollow() {
  TellPhonesPlayers();
  TellPhonesResults();
  ShowPhonesInRanking();
}

void MainWindow::PhonesNewGame() {
  // Answers are kept by turn number, so an old answer to turn 3 would otherwise count as one to
  // turn 3 of the new game.
  phoneAnswers_.clear();
  publishedResults_.reset();
  if (phones_ != nullptr && phones_->Running()) phones_->Server().NewGame();
  TellPhonesClock();
}

void MainWindow::ShowPhonesInRanking() {
  if (rankingWindow_ == nullptr) return;
  std::string line;
  std::set<std::string> arrived;
  // Without a running server and clock, the line and the set stay empty and are still passed on,
  // replacing what the ranking was given before.
  if (phones_ != nullptr && phones_->Running() && ui_.ClockRunning()) {
    // The same call gives TellPhonesClock its turn, so the count concerns the turn the phones are
    // answering.
    const int turn = AnswersTurn(state_, -1);
    for (const auto& [player, answers] : phoneAnswers_) {
      if (answers.count(turn) > 0) arrived.insert(player);
    }
    const auto claimed = std::count_if(phones_->Seats().begin(), phones_->Seats().end(),
                                       [](const SeatView& seat) { return seat.claimed; });
    // With answers from 3 players and 5 claimed seats this reads "Telefoons: 3 van 5".
    line = "Telefoons: " + std::to_string(arrived.size()) + " van " + std::to_string(claimed);
  }
  rankingWindow_->ShowPhones(evening_, line, arrived);
}

void MainWindow::ShowPhonesOnRoomDisplay() {
  if (roomDisplay_ == nullptr) return;
  const bool running = phones_ != nullptr && phones_->Running();
  roomDisplay_->ShowPhones(running ? QString::fromStdString(phones_->Server().JoinAddress()) : QString(),
                           running ? QString::fromStdString(phones_->Server().Code()) : QString());
}

// Holds what RestartPhonesFromCopy needs to open the same room again: address, port, code, and
// each seat's player and token. Empty when no server runs.
std::string MainWindow::PhoneRecoveryText() const {
  if (phones_ == nullptr || !phones_->Running()) return {};
  PhoneServer& server = phones_->Server();
  PhoneRoomCopy copy{phones_->Address(), server.Port(), server.Code(), {}};
  for (const RoomRecord::Seat& seat : phones_->Record().seats) copy.seats.push_back({seat.player, seat.token});
  return PhoneRoomText(copy);
}

void MainWindow::RestartPhonesFromCopy() {
  const std::optional<PhoneRoomCopy> copy = ReadPhoneRoomCopy(ui_.programFolder);
  if (!copy) return;
  RoomRecord record{copy->code, {}};
  for (const PhoneRoomCopy::Seat& seat : copy->seats) record.seats.push_back({seat.player, seat.token});
  // The exact port is required here: phones that joined before look for the room at the old
  // address and port, and would not find it on a neighbouring one.
  const std::string fault = StartPhones(copy->address, copy->port, true, std::move(record));
  if (!fault.empty()) {
    platform_.ShowMessage({Utf8ToAnsi(fault), "Rasterbok probleem", MessageIcon::Exclamation, MessageButtons::Ok, true});
  }
}

}  // namespace rasterbok
