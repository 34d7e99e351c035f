// The user interface's own values for the whole run: what start-up read from the command line
// and the colour file, the main window's sizes and selection, and the clock. The program owns
// one; tests make their own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "files/colour_file.h"
#include "files/settings_file.h"
#include "ui/dialog_position.h"
#include "ui/startup_args.h"

namespace rasterbok {

// Version number of the list controls in the form major × 65536 + minor; the program's lists
// have every feature that the version 4.70 behaviour (0x00040046) relies on.
constexpr std::uint32_t ListControlsVersion = 0x00060000;
constexpr std::uint32_t ListControlsVersion470 = 0x00040046;

// What the main window is doing: waiting for the user, running the clock (only the clock's own
// commands act then), or running long work (nothing acts until it ends).
enum class WindowMode { Idle, ClockRunning, LongWork };

struct UiState {
  // From start-up.
  bool bestOnly = false;      // "/beste"
  bool checkSound = false;    // "/checksound"
  bool showMore = false;      // "/showmore"
  ColourFile colours;         // notFound and found colours of the word check
  std::uint32_t commonControlsVersion = ListControlsVersion;
  std::filesystem::path modulePath;     // the running program file
  std::filesystem::path programFolder;  // comp.trie, settings, sounds, colours
  std::string wordListAddress;
  bool withoutRecoveryCopy = false;     // another program runs with the same program folder
  SettingsEnvironment settingsEnvironment;  // what SaveSettings needs (the turn list once it exists)

  // The main window.
  int selectedTurn = -1;        // selected row of the turn list, -1 none
  std::string turnEntryTitle;   // caption of the next turn entry dialog
  DialogPosition turnEntryPosition;  // where the turn entry dialog last closed
  bool bigRack = false;         // Alt held at the last draw or clock command
  int cellWidth = 0;            // board square, from the last paint
  int cellHeight = 0;
  int topMargin = 0;            // from the last layout
  int clientWidth = 0;          // from the last size change
  int clientHeight = 0;

  WindowMode mode = WindowMode::Idle;
  bool ClockRunning() const { return mode == WindowMode::ClockRunning; }

  // The clock.
  int clockSeconds = 0;
  bool clockRanOut = false;  // the last clock ran to its end (not stopped with F3)
};

}  // namespace rasterbok
