// Makes the picture of the main window in docs/: a seeded game of a few turns with the Dutch
// word list, each turn laid with its best move, the next rack drawn and its best moves listed,
// the last laid turn selected. Run under a display (scripts/screenshot.sh uses xvfb-run).
// With two more names, the same evening's answers dialog and ranking window as well: four
// players' slips to every laid turn, the pictures taken after the main window's; with two more,
// the room display full screen with twelve players, its clock running and then stopped.
//   rasterbok_screenshot PROGRAM_FOLDER OUTPUT.png [TURNS [ANSWERS.png RANKING.png [ROOM.png ROOM_STOP.png]]]
#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/analysis.h"
#include "engine/optimised_draw.h"
#include "engine/wordlist.h"
#include "files/settings_file.h"
#include "files/wordlist_file.h"
#include "platform/qt_platform.h"
#include "ui/answers_dialog.h"
#include "ui/main_window.h"
#include "ui/ranking_window.h"
#include "ui/room_display.h"
#include "ui/turn_list.h"

namespace {

using namespace rasterbok;

// The slip of a move: word, column letter, row, direction.
std::string Slip(const Move& move) {
  return move.word + " " + static_cast<char>(move.column) + std::to_string(move.row) + (move.horizontal ? "h" : "v");
}

bool Save(QWidget& widget, const char* path) {
  if (widget.grab().save(QString::fromLocal8Bit(path))) return true;
  std::fprintf(stderr, "cannot write %s\n", path);
  return false;
}

// Four players answer every laid turn: one finds each top, one the second move, one is scored by
// hand, one writes a word that is not in the list. Then the answers of the last laid turn and
// the ranking are pictured.
int PictureEvening(MainWindow& window, GameState& state, const Settings& settings,
                   const std::vector<BestMoveList>& moves, const char* answersPath, const char* rankingPath) {
  Evening& evening = window.Players();
  for (const char* name : {"Anna", "Bert", "Cas", "Dirk"}) evening.AddPlayer(name);
  window.EveningChanged();
  for (int turn = 0; turn < static_cast<int>(moves.size()); ++turn) {
    const BestMoveList& list = moves[static_cast<std::size_t>(turn)];
    evening.SetAnswer(state, settings, 0, turn, Slip(list.front()));
    evening.SetAnswer(state, settings, 1, turn, Slip(list.size() > 1 ? list[1] : list.front()));
    evening.SetAnswer(state, settings, 2, turn, "=" + std::to_string(list.front().score / 2 + turn));
    evening.SetAnswer(state, settings, 3, turn, "QWERTY H8h");
  }
  window.EveningChanged();
  const int last = static_cast<int>(moves.size()) - 1;
  AnswersDialog answers(evening, state, settings, last, {}, &window);
  answers.show();
  static_cast<void>(QTest::qWaitForWindowExposed(&answers));
  QTest::qWait(100);
  if (!Save(answers, answersPath)) return 1;
  answers.hide();
  window.Command(CommandRanking, false);
  static_cast<void>(QTest::qWaitForWindowExposed(window.Ranking()));
  QTest::qWait(100);
  return Save(*window.Ranking(), rankingPath) ? 0 : 1;
}

// Eight more players for the room: twelve in all, some with long names, answering every turn.
void AddRoomPlayers(MainWindow& window, GameState& state, const Settings& settings,
                    const std::vector<BestMoveList>& moves) {
  Evening& evening = window.Players();
  const char* names[] = {"Annelies de Smet-Vander", "Els", "Jean-Pierre Vandenbroucke-Delacroix", "Fien",
                         "Geert Van Hoorebeke", "Hanne", "Ilse Verstraete", "Jo"};
  for (const char* name : names) evening.AddPlayer(name);
  for (int turn = 0; turn < static_cast<int>(moves.size()); ++turn) {
    const BestMoveList& list = moves[static_cast<std::size_t>(turn)];
    for (int p = 0; p < 8; ++p) {
      const Move& move = list[static_cast<std::size_t>((p + turn) % static_cast<int>(list.size()))];
      evening.SetAnswer(state, settings, static_cast<std::size_t>(4 + p), turn, Slip(move));
    }
  }
  window.EveningChanged();
}

bool SaveRoom(RoomDisplay& room, const char* path) {
  room.update();
  QTest::qWait(200);
  return Save(room, path);
}

// The room display full screen (scripts/screenshot.sh runs it on a 1920 × 1080 screen), twelve players, the
// next turn's clock running; then after F3, the clock stopped before its end.
int PictureRoomDisplay(MainWindow& window, GameState& state, const Settings& settings,
                       const std::vector<BestMoveList>& moves, const char* path, const char* stoppedPath) {
  window.Ranking()->hide();
  AddRoomPlayers(window, state, settings, moves);
  window.Command(CommandRoomDisplay, false);
  RoomDisplay& room = *window.Room();
  QScreen* screen = QGuiApplication::primaryScreen();
  room.setGeometry(screen->geometry());
  if (!room.isFullScreen()) room.ToggleFullScreen();
  room.setGeometry(screen->geometry());  // without a window manager nobody else sizes it
  static_cast<void>(QTest::qWaitForWindowExposed(&room));
  window.Command(CommandClockKey, false);  // the clock of the drawn rack starts
  if (!SaveRoom(room, path)) return 1;
  window.Command(CommandClockKey, false);  // and is stopped before its end
  return SaveRoom(room, stoppedPath) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PROGRAM_FOLDER OUTPUT.png [TURNS]\n", argv[0]);
    return 2;
  }
  using namespace rasterbok;
  const std::filesystem::path folder = argv[1];
  const int turns = argc > 3 ? std::stoi(argv[3]) : 4;

  auto words = std::make_shared<WordList>();
  if (LoadWordList(folder / "comp.trie", *words) != WordListError::None) {
    std::fprintf(stderr, "no word list in %s\n", folder.string().c_str());
    return 1;
  }
  GameState state;
  InitGameState(state, words);
  Settings settings;
  UiState ui;
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  ApplyDefaultFonts(settings, screen.width(), screen.height() - 20);
  UpdateBagLineHeight(settings);

  QtPlatform platform;
  MainWindow window(state, settings, ui, platform, 20260313);  // the same game every time
  std::vector<BestMoveList> laidMoves;
  for (int turn = 0; turn < turns; ++turn) {
    DrawNextTurn(state, settings);
    if (state.bestMoves.empty()) break;
    laidMoves.push_back(state.bestMoves);
    const Move& best = state.bestMoves.front();
    Turn& laid = state.turns[static_cast<std::size_t>(turn)];
    laid.word = best.word;
    laid.row = best.row;
    laid.column = ColumnNumber(static_cast<char>(best.column));
    laid.horizontal = best.horizontal;
    StandardRefresh(state, settings);
  }
  DrawNextTurn(state, settings);
  window.FillBestMoveList();
  window.setGeometry(screen);
  window.showMaximized();
  static_cast<void>(QTest::qWaitForWindowExposed(&window));
  QTest::qWait(300);  // the layout runs 100 ms after the last size change
  window.TurnList()->SelectRow(turns - 1);
  window.BestMoveList()->setCurrentIndex(0);
  QTest::qWait(100);
  if (!Save(window, argv[2])) return 1;
  if (argc <= 5 || laidMoves.empty()) return 0;
  if (const int failed = PictureEvening(window, state, settings, laidMoves, argv[4], argv[5])) return failed;
  return argc > 7 ? PictureRoomDisplay(window, state, settings, laidMoves, argv[6], argv[7]) : 0;
}
