// A main window over a small game for the window tests: the Nieuw letter table, a few words,
// the default fonts of a 1280 × 1024 screen and a bag line of 24 pixels.
#pragma once

#include <QImage>
#include <QStringList>
#include <QTableWidget>

#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/game_state.h"
#include "engine/settings.h"
#include "files/settings_file.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/wordlists.h"
#include "ui/main_window.h"
#include "ui/ranking_window.h"
#include "ui/shortcuts.h"
#include "ui/ui_state.h"

namespace rasterbok {

class WindowTest : public ::testing::Test {
 protected:
  WindowTest() {
    InitGameState(state_, MakeWordList({"aap", "kaas", "kees", "pees", "paas", "ka", "es", "sap"}));
    ApplyDefaultFonts(settings_, 1280, 1024);
    settings_.bagLineHeight = 24;
  }

  MainWindow& Window() {
    if (!window_) {
      window_ = std::make_unique<MainWindow>(state_, settings_, ui_, platform_, drawSeed_);
      // The file dialogs answer from fileAnswers_ (then cancel) and are recorded; an answer of
      // several files has one a line.
      window_->SetFileDialogRunner([this](const GameFileDialogRequest& request) {
        fileDialogs_.push_back(request);
        if (fileAnswers_.empty()) return QStringList();
        const QString answer = fileAnswers_.front();
        fileAnswers_.erase(fileAnswers_.begin());
        return answer.split(QLatin1Char('\n'));
      });
    }
    return *window_;
  }

  // Shows the window at 1200 × 800, laid out, with the program's keys installed as the program
  // installs them, for the tests that drive it through the keyboard.
  void ShowWithShortcuts() {
    MainWindow& window = Window();
    window.resize(1200, 800);
    window.show();
    ui_.clientWidth = 1200;
    ui_.clientHeight = 800;
    window.LayoutMainWindow();
    shortcuts_.AddTable(100, MainAccelerators(), [this](int command, Qt::KeyboardModifiers modifiers) {
      Window().Command(command, modifiers.testFlag(Qt::AltModifier));
    });
    shortcuts_.Install();
  }

  // The window at 1200 × 800 laid out, painted without its controls.
  QImage Paint() {
    MainWindow& window = Window();
    window.resize(1200, 800);
    ui_.clientWidth = 1200;
    ui_.clientHeight = 800;
    window.LayoutMainWindow();
    QImage image(1200, 800, QImage::Format_RGB32);
    image.fill(Qt::white);
    window.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
  }

  // The rows the ranking window shows, cell by cell (F12 made it).
  std::vector<QStringList> RankingShown() {
    std::vector<QStringList> rows;
    QTableWidget* table = Window().Ranking()->Table();
    for (int row = 0; row < table->rowCount(); ++row) {
      QStringList cells;
      for (int column = 0; column < table->columnCount(); ++column) cells << table->item(row, column)->text();
      rows.push_back(cells);
    }
    return rows;
  }

  std::uint32_t drawSeed_ = 20260313;  // the same racks in every run
  GameState state_;
  Settings settings_;
  UiState ui_;
  ScriptedPlatform platform_;
  std::vector<GameFileDialogRequest> fileDialogs_;
  std::vector<QString> fileAnswers_;
  std::unique_ptr<MainWindow> window_;
  ApplicationShortcuts shortcuts_;  // filled by ShowWithShortcuts
};

}  // namespace rasterbok
