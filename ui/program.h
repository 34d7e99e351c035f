// The program from start to end: reads the command line and the colour file, checks where it
// runs from (and hands over to the self-installer when that is not the program folder), loads
// the word list and the settings, shows the main window maximised with the application-wide
// keys, loads the games named on the command line and runs the event loop.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/game_state.h"
#include "engine/settings.h"
#include "files/native_file.h"
#include "platform/platform.h"
#include "ui/ui_state.h"

class QTranslator;
class QWidget;

namespace rasterbok {

// Qt's own texts in Dutch (the file dialogs, the text fields' menus, the standard buttons): loads
// qtbase_nl.qm into translator from "translations" beside the program, where an installation
// that carries it puts it, else from the system's Qt translations. Returns the file loaded, empty
// when neither is there (Qt's texts then stay English).
std::filesystem::path LoadQtDutchTranslation(QTranslator& translator, const std::filesystem::path& programDirectory);

class ApplicationShortcuts;
class MainWindow;

struct ProgramSetup {
  std::vector<std::string> arguments;   // after the program's name
  std::filesystem::path programFolder;  // see ProgramFolder (ui/startup_args.h)
  std::string wordListAddress;          // see WordListAddress (install/wordlist_address.h)
};

class Program {
 public:
  Program(Platform& platform, ProgramSetup setup);
  ~Program();

  // Everything before the event loop. Returns the exit code when the program ends before it
  // (after the installer, or without a word list); nothing when the window is up.
  std::optional<int> Start();
  // The event loop; its result is the program's exit code.
  int Run();

  // Loads one game named by "/laad="; the main window's LoadGameFile unless a test puts
  // another here.
  std::function<void(Program& program, const std::string& path)> loadGame;
  // Told when the main window exists, before it is shown (the platform's owner window).
  std::function<void(QWidget* window)> mainWindowCreated;

  GameState& State() { return state_; }
  Settings& Options() { return settings_; }
  UiState& Ui() { return ui_; }
  MainWindow* Window() { return window_.get(); }

 private:
  std::optional<int> StartUp();
  void ReadColourFile();
  std::optional<int> CheckProgramFolder();
  std::optional<int> TakeProgramFolder();
  bool LoadWords();
  void InitSettingsForScreen();

  Platform& platform_;
  ProgramSetup setup_;
  GameState state_;
  Settings settings_;
  UiState ui_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<ApplicationShortcuts> shortcuts_;
  FileHandle programFolderLock_;  // held for the whole run
};

}  // namespace rasterbok
