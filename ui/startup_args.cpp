#include "ui/startup_args.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace rasterbok {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

}  // namespace

int TurnCountFromArguments(const std::vector<std::string>& arguments, int current) {
  for (const std::string& argument : arguments) {
    if (argument.size() <= 6) continue;
    const std::string_view digits = std::string_view(argument).substr(6);
    if (!std::all_of(digits.begin(), digits.end(), IsDigit) || digits.size() > 9) continue;
    std::uint32_t number = 0;
    for (char c : digits) number = number * 10 + static_cast<std::uint32_t>(c - '0');
    if (number >= 11 && number <= 50) current = static_cast<int>(number);
  }
  return current;
}

std::string CommandLineText(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += ' ';
    line += argument;
  }
  return line;
}

StartupSwitches SwitchesFromCommandLine(std::string_view commandLine) {
  const auto has = [&](std::string_view text) { return commandLine.find(text) != std::string_view::npos; };
  StartupSwitches switches;
  switches.bestOnly = has("/beste");
  switches.checkSound = has("/checksound");
  switches.blankStays = has("/blancoblijft");
  switches.showMore = has("/showmore");
  return switches;
}

bool RoomDisplayFromArguments(const std::vector<std::string>& arguments) {
  return std::find(arguments.begin(), arguments.end(), "/zaal") != arguments.end();
}

std::vector<std::string> GamesToLoad(const std::vector<std::string>& arguments) {
  std::vector<std::string> games;
  for (const std::string& argument : arguments) {
    if (argument.rfind("/laad=", 0) == 0) games.push_back(argument.substr(6));
  }
  return games;
}

FolderCheck WindowsFolderCheck(std::string_view modulePath, bool fixedDrive) {
  const std::size_t lastBackslash = modulePath.rfind('\\');
  if (lastBackslash == std::string_view::npos || lastBackslash == 0) return FolderCheck::RunHere;
  if (modulePath.size() < 2 || modulePath[1] != ':') return FolderCheck::CannotRun;
  if (!EqualsIgnoringCase(WindowsProgramFolder(modulePath), "c:\\rasterbok") || !fixedDrive) {
    return FolderCheck::SelfInstall;
  }
  return FolderCheck::RunHere;
}

std::string WindowsProgramFolder(std::string_view modulePath) {
  const std::size_t lastBackslash = modulePath.rfind('\\');
  if (lastBackslash == std::string_view::npos || lastBackslash == 0) return std::string(modulePath);
  if (lastBackslash == 2) return std::string(modulePath.substr(0, 3));
  return std::string(modulePath.substr(0, lastBackslash));
}

FolderCheck PosixFolderCheck(const std::filesystem::path& modulePath, const std::filesystem::path& programFolder,
                             bool fixedDrive) {
  std::error_code error;
  const bool same = std::filesystem::equivalent(modulePath.parent_path(), programFolder, error);
  return same && !error && fixedDrive ? FolderCheck::RunHere : FolderCheck::SelfInstall;
}

}  // namespace rasterbok
