// The main window's side of a prepared game ("<naam>.simultaan"): opening one for playing, F5
// dealing its next rack, and the commands that would make the room's game differ from the
// organiser's refused. What may be laid and dealt is the model's (PreparedPlay); the window holds
// only the dealt turns, so nothing of a later turn reaches the screen or any file it writes.
#include <QComboBox>
#include <QInputDialog>

#include <algorithm>
#include <cctype>

#include "engine/analysis.h"
#include "engine/turn_editing.h"
#include "files/failure_reason.h"
#include "files/players_file.h"
#include "files/preferences_file.h"
#include "files/prepared_game.h"
#include "files/room_result.h"
#include "session/merged_ranking.h"
#include "platform/ansi_text.h"
#include "session/evening.h"
#include "ui/best_move_browser.h"
#include "ui/main_window.h"
#include "ui/ranking_window.h"
#include "ui/turn_list.h"

namespace rasterbok {
namespace {

// The preference that holds the club's name of the room's results.

std::string LowerExtension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

void TellProblem(Platform& platform, const std::string& text) {
  platform.ShowMessage({Utf8ToAnsi(text), "Rasterbok probleem", MessageIcon::Exclamation, MessageButtons::Ok, true});
}

// Whether two turns hold the same rack and move (the scores are the analysis's).
bool SameEntry(const Turn& a, const Turn& b) {
  return a.rack == b.rack && a.word == b.word && a.row == b.row && a.column == b.column && a.horizontal == b.horizontal;
}

// "<bestand> telt N beurten; dit programma toont er M. Start het met /beurtN om ze te spelen."
std::string PreparedTurnCountText(const std::string& fileName, int preparedTurns, int runningTurns) {
  return fileName + " telt " + std::to_string(preparedTurns) + " beurten; dit programma toont er " +
         std::to_string(runningTurns) + ". Start het met /beurt" + std::to_string(preparedTurns) + " om ze te spelen.";
}

}  // namespace

bool MainWindow::IsPreparedGamePath(const std::string& path) { return LowerExtension(path) == PreparedGameExtension; }
bool MainWindow::IsRoomResultPath(const std::string& path) { return LowerExtension(path) == RoomResultExtension; }

void MainWindow::LoadPreparedGame(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  const auto problem = [this](const std::string& text) { TellProblem(platform_, text); };
  PreparedGame game;
  if (const std::string message = ReadPreparedGameFile(path, name, game); !message.empty()) {
    problem(message);
    return;
  }
  auto play = std::make_unique<PreparedPlay>(std::move(game));
  if (!play->FitsTurnCount(state_.turnCount)) {
    problem(PreparedTurnCountText(name, play->TurnCount(), state_.turnCount));
    return;
  }
  const std::optional<std::string> wordList = FileSha256(ui_.programFolder / "comp.trie");
  if ((!wordList || !play->SameWordList(*wordList)) &&
      platform_.ShowMessage({OtherWordListQuestion, "Rasterbok", MessageIcon::Question, MessageButtons::YesNoDefaultNo,
                             true}) != MessageAnswer::Yes) {
    return;
  }
  // A new game in the organiser's letter table; the players stay, their answers go.
  bestMoveList_->clear();
  if (!prepared_) ownLetters_ = state_.letterTable;
  state_.letterTable = play->Letters();
  NewGame(state_, settings_);
  evening_.ClearAnswers();
  // The phones play on in it as after "&Nieuw": what they answered or were told before is gone.
  PhonesNewGame();
  gamePath_.clear();
  preparedPath_ = path;
  prepared_ = std::move(play);
  MarkSaved(false);
  FillBestMoveList();
  EveningChanged();
  update();
}

void MainWindow::ResumePreparedGame(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  PreparedGame game;
  std::string message = ReadPreparedGameFile(path, name, game);
  int dealt = 0;
  while (message.empty() && dealt < state_.turnCount && !state_.turns[static_cast<std::size_t>(dealt)].rack.empty()) {
    const Turn& played = state_.turns[static_cast<std::size_t>(dealt)];
    const bool same = dealt < static_cast<int>(game.turns.size()) &&
                      ConvertTypedRack(game.turns[static_cast<std::size_t>(dealt)].rack, settings_.blankSymbol) == played.rack;
    if (!same) message = "De herstelde partij is niet die van " + name;
    ++dealt;
  }
  if (!message.empty()) {
    TellProblem(platform_, message + "; ze gaat verder als gewone partij.");
    return;
  }
  // The scores follow the organiser's letter table, whatever the settings hold.
  ownLetters_ = state_.letterTable;
  if (state_.letterTable != game.letters) {
    state_.letterTable = game.letters;
    StandardRefresh(state_, settings_);
    FillBestMoveList();
  }
  preparedPath_ = path;
  prepared_ = std::make_unique<PreparedPlay>(std::move(game), dealt);
}

void MainWindow::DealPreparedTurn(bool altDown) {
  ui_.bigRack = altDown;
  ClearSquareMoveLists(state_);
  state_.bestMoves.clear();
  state_.currentRackText.clear();
  const int turn = AnalyseTurns(state_, settings_);
  if (turn >= state_.turnCount) return;
  // A turn dealt and not yet laid keeps its rack; only the next turn is dealt anew.
  if (turn >= prepared_->DealtCount()) {
    if (turn > prepared_->DealtCount()) return;
    const std::optional<std::string> rack = prepared_->DealNext();
    if (!rack) return;  // every prepared turn is dealt
    state_.turns[static_cast<std::size_t>(turn)].rack = ConvertTypedRack(*rack, settings_.blankSymbol);
  }
  platform_.MessageBeep(SystemSound::Simple);
  platform_.MessageBeep(SystemSound::Asterisk);
  ClearSquareMoveLists(state_);
  state_.bestMoves.clear();
  AnalyseTurns(state_, settings_);
  state_.currentRackText = state_.turns[static_cast<std::size_t>(turn)].rack;
  turnList_->SelectRow(turn);
  FillBestMoveList();
  ToggleClock();
}

bool MainWindow::RefusedInPreparedGame() {
  if (!prepared_) return false;
  platform_.ShowMessage({NotInPreparedGameMessage, "Rasterbok", MessageIcon::Exclamation, MessageButtons::Ok, true});
  return true;
}

void MainWindow::KeepPreparedMoves(const std::function<void()>& command) {
  if (!prepared_) {
    command();
    return;
  }
  const std::vector<Turn> before = GameTurns(state_);
  command();
  const std::vector<Turn> after = GameTurns(state_);
  std::string refusal;
  for (std::size_t t = 0; t < after.size() && t < before.size() && refusal.empty(); ++t) {
    if (SameEntry(after[t], before[t])) continue;
    const int turn = static_cast<int>(t);
    const std::optional<Turn> prepared = prepared_->DealtTurn(turn);
    const bool sameRack = prepared && ConvertTypedRack(prepared->rack, settings_.blankSymbol) == after[t].rack;
    if (!sameRack) {
      refusal = NotThePreparedMoveMessage;
    } else if (IsTurnLaid(after[t])) {
      refusal = prepared_->CheckMove(turn, after[t].word, after[t].row, after[t].column, after[t].horizontal);
    } else if (!after[t].word.empty()) {
      refusal = NotThePreparedMoveMessage;
    }
  }
  if (refusal.empty()) return;
  for (std::size_t t = 0; t < before.size() && t < state_.turns.size(); ++t) state_.turns[t] = before[t];
  StandardRefresh(state_, settings_);
  FillBestMoveList();
  update();
  platform_.ShowMessage({Utf8ToAnsi(refusal), "Rasterbok", MessageIcon::Exclamation, MessageButtons::Ok, true});
}

void MainWindow::LayPreparedMove() {
  // The turn the best-move list is of, as F4 of an ordinary game lays into.
  const int turn = BestMoveTargetTurn(state_);
  const std::optional<Turn> prepared = prepared_->DealtTurn(turn);
  if (!prepared || !IsTurnLaid(*prepared) || turn >= state_.turnCount) {
    platform_.MessageBeep(SystemSound::Simple);
    return;
  }
  Turn& laid = state_.turns[static_cast<std::size_t>(turn)];
  laid.word = prepared->word;
  laid.row = prepared->row;
  laid.column = prepared->column;
  laid.horizontal = prepared->horizontal;
  laid.score = -1;
  // The list keeps the moves of this turn, as after F4 of an ordinary game.
  const int current = state_.currentTurn;
  rasterbok::BestMoveList scratch;
  AnalyseTurns(state_, settings_, scratch);
  state_.currentTurn = current;
  state_.currentRackText.clear();
  update();
}

void MainWindow::SaveRoomResult() {
  const auto problem = [this](const std::string& text) { TellProblem(platform_, text); };
  // Without a program folder nothing is kept: the name is asked at every save.
  Preferences preferences = ui_.programFolder.empty() ? Preferences() : ReadPreferencesFile(ui_.programFolder);
  std::string club = preferences.Get(ClubKey).value_or(std::string());
  if (!IsValidPlayerName(club)) {
    bool given = false;
    const QString answer = QInputDialog::getText(this, QStringLiteral("Rasterbok"),
                                                 QStringLiteral("Naam van de club voor de uitslag van deze zaal:"),
                                                 QLineEdit::Normal, QString(), &given);
    club = answer.trimmed().toStdString();
    if (!given || !IsValidPlayerName(club)) {
      problem("Zonder geldige naam van de club is de uitslag van deze zaal niet bewaard");
      return;
    }
    preferences.Set(ClubKey, club);
    if (!ui_.programFolder.empty()) {
      if (const int error = WritePreferencesFile(ui_.programFolder, preferences); error != 0) {
        problem("Kan " + std::string(PreferencesFileName) + " niet bewaren: " + FailureReason(error));
      }
    }
  }
  const RoomResult result{club, prepared_->GameSha256(), evening_.Players()};
  const std::filesystem::path path = RoomResultPath(preparedPath_, club);
  if (const int error = WriteRoomResultFile(path, result, prepared_->TurnCount()); error != 0) {
    problem("Kan " + path.filename().string() + " niet bewaren: " + FailureReason(error));
  }
}

void MainWindow::ShowMergedRanking(const std::vector<std::string>& paths) {
  const auto problem = [this](const std::string& text) { TellProblem(platform_, text); };
  std::vector<RoomResult> rooms;
  for (const std::string& path : paths) {
    const std::string name = std::filesystem::path(path).filename().string();
    RoomResult room;
    if (const std::string message = ReadRoomResultFile(path, name, room); !message.empty()) {
      problem(message);
      return;
    }
    if (room.gameSha256 != prepared_->GameSha256()) {
      problem(name + " hoort bij een andere partij");
      return;
    }
    const auto same = std::find_if(rooms.begin(), rooms.end(), [&room](const RoomResult& r) { return r.club == room.club; });
    if (same != rooms.end()) {
      const std::string first = std::filesystem::path(paths[static_cast<std::size_t>(same - rooms.begin())]).filename().string();
      problem(name + ": de club " + room.club + " staat al in " + first);
      return;
    }
    rooms.push_back(std::move(room));
  }
  // Judged on the room's own game, which holds the prepared moves of the dealt turns and nothing
  // of a later one: the ranking as it stands after the turns played here.
  if (!Busy()) evening_.Follow(state_, settings_);
  const MergedRanking merged = MergeRooms(state_, settings_, rooms);
  if (rankingWindow_ == nullptr || !rankingWindow_->isVisible()) ToggleRankingWindow();
  rankingWindow_->ShowMerged(merged, evening_.Revision());
}

}  // namespace rasterbok
