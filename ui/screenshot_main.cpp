// Makes the picture of the main window in docs/: a seeded game of a few turns with the Dutch
// word list, each turn laid with its best move, the next rack drawn and its best moves listed,
// the last laid turn selected. Run under a display (scripts/screenshot.sh uses xvfb-run).
// With two more names, the same evening's answers dialog and ranking window as well: five
// players' slips to every laid turn, the pictures taken after the main window's; with two more,
// the room display full screen with twelve players, its clock running and then stopped; with two
// more, the printed ranking of the five as a PDF file and the game saved as a web page with its
// result page beside it (made before the room's players join).
//   rasterbok_screenshot PROGRAM_FOLDER OUTPUT.png [TURNS [ANSWERS.png RANKING.png [ROOM.png
//                        ROOM_STOP.png [RANKING.pdf PAGE.html]]]]
#include <QApplication>
#include <QComboBox>
#include <QPixmap>
#include <QPrinter>
#include <QScreen>
#include <QTest>

#include <cctype>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

#include "engine/analysis.h"
#include "engine/optimised_draw.h"
#include "engine/wordlist.h"
#include "files/result_page.h"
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

// Five players answer every laid turn: one finds each top, one the second move, one is scored by
// hand, one writes a word that is not in the list (in the last turn the top one row lower, which
// is refused at length), one types the top in lower case in the last turn. Then the answers of
// the last laid turn and the ranking beside the main window are pictured.
int PictureEvening(MainWindow& window, GameState& state, const Settings& settings,
                   const std::vector<BestMoveList>& moves, const char* answersPath, const char* rankingPath) {
  Evening& evening = window.Players();
  for (const char* name : {"Anna", "Bert", "Cas", "Dirk", "Eva"}) evening.AddPlayer(name);
  window.EveningChanged();
  const int last = static_cast<int>(moves.size()) - 1;
  for (int turn = 0; turn <= last; ++turn) {
    const BestMoveList& list = moves[static_cast<std::size_t>(turn)];
    evening.SetAnswer(state, settings, 0, turn, Slip(list.front()));
    evening.SetAnswer(state, settings, 1, turn, Slip(list.size() > 1 ? list[1] : list.front()));
    evening.SetAnswer(state, settings, 2, turn, "=" + std::to_string(list.front().score / 2 + turn));
    Move lower = list.front();
    lower.row = lower.row < 15 ? lower.row + 1 : lower.row - 1;
    evening.SetAnswer(state, settings, 3, turn, turn == last ? Slip(lower) : "QWERTY H8h");
    std::string typed = Slip(list.front());
    for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    evening.SetAnswer(state, settings, 4, turn, turn == last ? typed : Slip(list.front()));
  }
  window.EveningChanged();
  AnswersDialog answers(evening, state, settings, last, {}, &window);
  answers.show();
  static_cast<void>(QTest::qWaitForWindowExposed(&answers));
  QTest::qWait(100);
  if (!Save(answers, answersPath)) return 1;
  answers.hide();
  window.Command(CommandRanking, false);
  static_cast<void>(QTest::qWaitForWindowExposed(window.Ranking()));
  QTest::qWait(300);
  // The screen as the game master sees it: the ranking over the lower right of the main window.
  const QPixmap screen = window.screen()->grabWindow(0);
  if (screen.save(QString::fromLocal8Bit(rankingPath))) return 0;
  std::fprintf(stderr, "cannot write %s\n", rankingPath);
  return 1;
}

// The ranking printed into a PDF file, and the game saved as one web page with its result page.
int PrintAndPublish(MainWindow& window, const GameState& state, const Settings& settings, const char* pdfPath,
                    const char* pagePath) {
  window.SetRankingPrinterChooser([pdfPath](QPrinter& printer, QWidget*) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromLocal8Bit(pdfPath));
    return PrinterChoice::Chosen;
  });
  window.PrintRanking();
  const ResultPageHeading heading{"clubavond", CalendarDate{2027, 1, 4}};
  if (SaveGameWithPlayers(state, settings, pagePath, false, window.Players().Players(), heading) != 0) {
    std::fprintf(stderr, "cannot write %s\n", pagePath);
    return 1;
  }
  return 0;
}

// Seven more players for the room: twelve in all, some with long names, answering every turn.
void AddRoomPlayers(MainWindow& window, GameState& state, const Settings& settings,
                    const std::vector<BestMoveList>& moves) {
  Evening& evening = window.Players();
  const char* names[] = {"Annelies de Smet-Vander", "Jean-Pierre Vandenbroucke-Delacroix", "Fien",
                         "Geert Van Hoorebeke", "Hanne", "Ilse Verstraete", "Jo"};
  const std::size_t first = evening.Players().size();
  for (const char* name : names) evening.AddPlayer(name);
  for (int turn = 0; turn < static_cast<int>(moves.size()); ++turn) {
    const BestMoveList& list = moves[static_cast<std::size_t>(turn)];
    for (std::size_t p = 0; p < std::size(names); ++p) {
      const Move& move = list[(p + static_cast<std::size_t>(turn)) % list.size()];
      evening.SetAnswer(state, settings, first + p, turn, Slip(move));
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
  if (argc <= 7) return 0;
  // The printed ranking and the result page of the five, before the room's players join.
  if (argc > 9) {
    if (const int failed = PrintAndPublish(window, state, settings, argv[8], argv[9])) return failed;
  }
  return PictureRoomDisplay(window, state, settings, laidMoves, argv[6], argv[7]);
}
