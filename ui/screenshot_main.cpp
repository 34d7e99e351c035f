// Makes the picture of the main window in docs/: a seeded game of a few turns with the Dutch
// word list, each turn laid with its best move, the next rack drawn and its best moves listed,
// the last laid turn selected. Run under a display (scripts/screenshot.sh uses xvfb-run).
//   rasterbok_screenshot PROGRAM_FOLDER OUTPUT.png [TURNS]
#include <QApplication>
#include <QComboBox>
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
#include "platform/qt_platform.h"
#include "ui/main_window.h"
#include "ui/turn_list.h"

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
  for (int turn = 0; turn < turns; ++turn) {
    DrawNextTurn(state, settings);
    if (state.bestMoves.empty()) break;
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
  QTest::qWaitForWindowExposed(&window);
  QTest::qWait(300);  // the layout runs 100 ms after the last size change
  window.TurnList()->SelectRow(turns - 1);
  window.BestMoveList()->setCurrentIndex(0);
  QTest::qWait(100);
  if (!window.grab().save(QString::fromLocal8Bit(argv[2]))) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
