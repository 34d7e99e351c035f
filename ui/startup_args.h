// What start-up reads from outside before any window exists: the command line (turn count,
// switches, games to load) and where the program runs from (the colour file: files/colour_file.h). Pure functions of
// their input, without Qt.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rasterbok {

// The turn count after the arguments (those after the program name), starting from current:
// an argument longer than six characters whose characters from the seventh on are all decimal
// digits sets it when that number lies in 11..50; a later argument overrides an earlier one.
// Numbers of more than nine digits are ignored.
int TurnCountFromArguments(const std::vector<std::string>& arguments, int current);

// The arguments joined by single spaces: the text the switches are searched in.
std::string CommandLineText(const std::vector<std::string>& arguments);

struct StartupSwitches {
  bool bestOnly = false;      // "/beste"
  bool checkSound = false;    // "/checksound"
  bool blankStays = false;    // "/blancoblijft"
  bool showMore = false;      // "/showmore"
  friend bool operator==(const StartupSwitches&, const StartupSwitches&) = default;
};

// Case-sensitive substring search of each switch anywhere in the command line.
StartupSwitches SwitchesFromCommandLine(std::string_view commandLine);

// Whether one argument is exactly "/zaal": the room display opens at start.
bool RoomDisplayFromArguments(const std::vector<std::string>& arguments);

// "/telefoons=ADRES:POORT" (a whole argument; the last one counts): the phones' server starts at
// once on exactly that IPv4 address and port. fault says in words what is wrong with an argument
// that cannot be read (the address and port are then empty).
struct PhonesSwitch {
  std::string address;  // dotted IPv4
  std::uint16_t port = 0;
  std::string fault;
  friend bool operator==(const PhonesSwitch&, const PhonesSwitch&) = default;
};
std::optional<PhonesSwitch> PhonesFromArguments(const std::vector<std::string>& arguments);

// The paths of the arguments that begin with "/laad=", in order.
std::vector<std::string> GamesToLoad(const std::vector<std::string>& arguments);

// Where the program runs from, as the folder check decides it.
enum class FolderCheck {
  RunHere,       // in the program folder on a fixed drive
  SelfInstall,   // anywhere else: the installer runs and the program ends
  CannotRun,     // Windows only: a program path without a drive letter
};

// Windows rules on the program file's path: without a backslash after its first character
// nothing is checked (RunHere); a path whose second character is not ':' cannot run; otherwise
// the folder (the drive root keeps its backslash) must be "c:\rasterbok" in any case, on a
// fixed drive (fixedDrive: what the system says of the path's drive).
FolderCheck WindowsFolderCheck(std::string_view modulePath, bool fixedDrive);
// The folder part of a Windows program path, as the working directory.
std::string WindowsProgramFolder(std::string_view modulePath);

// Elsewhere: the folder of the program file must be the program folder (the same folder, links
// resolved) and lie on a fixed drive.
FolderCheck PosixFolderCheck(const std::filesystem::path& modulePath, const std::filesystem::path& programFolder,
                             bool fixedDrive);

}  // namespace rasterbok
