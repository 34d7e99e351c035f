// An evening as a program plays it in the tests that start the program as a child process: the
// program started, two players, two turns laid, answers to both; and what such an evening holds,
// as text.
#pragma once

#include <QLineEdit>
#include <QTest>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "files/game_file.h"
#include "files/players_file.h"
#include "session/evening.h"
#include "tests/support/scripted_platform.h"
#include "tests/ui/dialog_test_support.h"
#include "ui/answers_dialog.h"
#include "ui/main_window.h"
#include "ui/players_dialog.h"
#include "ui/program.h"
#include "ui/turn_list.h"

namespace rasterbok::testing {

// The program started from folder as the user starts it, with the start-up arguments given, the
// platform scripted; nullptr when it ended before its window.
inline std::unique_ptr<Program> StartProgram(ScriptedPlatform& platform, const std::filesystem::path& folder,
                                             std::vector<std::string> arguments = {}) {
  platform.programPath = ScriptedPlatform::ProgramIn(folder);
  auto program =
      std::make_unique<Program>(platform, ProgramSetup{std::move(arguments), folder, "http://127.0.0.1:9/s/KVL/comp.trie"});
  if (program->Start()) return nullptr;
  return program;
}

// What the game and the players hold: the game text and the players text.
inline std::string EveningText(Program& program) {
  return GameText(program.State(), program.Options(), {}) + "--\n" +
         PlayersFileText(program.Window()->Players().Players(), program.State().turnCount);
}

inline void PressKey(Program& program, Qt::Key key) { QTest::keyClick(program.Window()->TurnList(), key); }

inline void PlayEvening(Program& program, const std::array<const char*, 2>& names = {"Anna", "Bert"}) {
  WhenModalOpens<PlayersDialog> add([&names](PlayersDialog& dialog) {
    for (const char* name : names) {
      QTest::keyClicks(dialog.NameField(), QString::fromLatin1(name));
      QTest::keyClick(dialog.NameField(), Qt::Key_Return);
    }
    dialog.accept();
  });
  PressKey(program, Qt::Key_F6);
  for (int turn = 0; turn < 2; ++turn) {
    PressKey(program, Qt::Key_F5);
    PressKey(program, Qt::Key_F3);
    PressKey(program, Qt::Key_F4);
    WhenModalOpens<AnswersDialog> answer([turn](AnswersDialog& dialog) {
      QTest::keyClicks(dialog.AnswerField(0), QStringLiteral("=%1").arg(10 + turn));
      QTest::keyClick(dialog.AnswerField(0), Qt::Key_Return);
      QTest::keyClicks(dialog.AnswerField(1), QStringLiteral("QQ H8h"));
      QTest::keyClick(dialog.AnswerField(1), Qt::Key_Return);
      dialog.reject();
    });
    PressKey(program, Qt::Key_F8);
  }
}

}  // namespace rasterbok::testing
