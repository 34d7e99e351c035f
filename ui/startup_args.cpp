/*
 * Reads the start-up choices out of the command line and decides from the program's path whether
 * it may run where it is. Each reader goes over the arguments by itself and passes over what it
 * does not recognise, so their order of calls is free and one argument can count for several of
 * them. Only the POSIX folder check asks the file system; the rest is plain text work.
 */
#include "ui/startup_args.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>

namespace rasterbok {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// std::tolower is undefined for negative values, which a plain char above 127 can have; hence the
// cast to unsigned char.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The lengths are compared first because std::equal takes b's length on trust and would read past
// its end.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

}  // namespace

int TurnCountFromArguments(const std::vector<std::string>& arguments, int current) {
  for (const std::string& argument : arguments) {
    // Exactly six characters would leave an empty rest, which all_of accepts as all digits.
    if (argument.size() <= 6) continue;
    const std::string_view digits = std::string_view(argument).substr(6);
    // Nine digits reach at most 999999999, which fits 32 bits; a tenth could wrap round into the
    // valid range.
    if (!std::all_of(digits.begin(), digits.end(), IsDigit) || digits.size() > 9) continue;
    std::uint32_t number = 0;
    for (char c : digits) number = number * 10 + static_cast<std::uint32_t>(c - '0');
    // The first six characters are never looked at: "abcdef15" gives 15, while "abcdef51" is out
    // of range and keeps the count reached so far.
    if (number >= 11 && number <= 50) current = static_cast<int>(number);
  }
  return current;
}

// No quotes are added, so an argument that contains spaces can no longer be told from several
// arguments.
std::string CommandLineText(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += ' ';
    line += argument;
  }
  return line;
}

StartupSwitches SwitchesFromCommandLine(std::string_view commandLine) {
  // A switch is also found inside a longer word or a path: "/bestemming" sets bestOnly.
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

namespace {

// A decimal number of 1..max digits without sign or leading zero (except "0"), up to limit.
std::optional<std::uint32_t> Number(std::string_view text, std::size_t maxDigits, std::uint32_t limit) {
  // The length limit comes before the sum, so with the 3 and 5 digits used here the number cannot
  // overflow.
  if (text.empty() || text.size() > maxDigits || !std::all_of(text.begin(), text.end(), IsDigit)) return std::nullopt;
  if (text.size() > 1 && text.front() == '0') return std::nullopt;
  std::uint32_t number = 0;
  for (char c : text) number = number * 10 + static_cast<std::uint32_t>(c - '0');
  if (number > limit) return std::nullopt;
  return number;
}

bool IsDottedIpv4(std::string_view text) {
  for (int part = 0; part < 4; ++part) {
    // The fourth part takes all the text that is left. In "1.2.3.4.5" that is "4.5", whose dot
    // fails the digit test.
    const std::size_t dot = part < 3 ? text.find('.') : text.size();
    if (dot == std::string_view::npos || !Number(text.substr(0, dot), 3, 255)) return false;
    text = part < 3 ? text.substr(dot + 1) : std::string_view();
  }
  return true;
}

}  // namespace

std::optional<PhonesSwitch> PhonesFromArguments(const std::vector<std::string>& arguments) {
  constexpr std::string_view prefix = "/telefoons=";
  std::optional<PhonesSwitch> found;
  for (const std::string& argument : arguments) {
    // rfind from position 0 can match only at the start, so this asks whether the argument begins
    // with the prefix.
    if (argument.rfind(prefix, 0) != 0) continue;
    const std::string_view value = std::string_view(argument).substr(prefix.size());
    const std::size_t colon = value.rfind(':');
    const std::string_view address = colon == std::string_view::npos ? value : value.substr(0, colon);
    // 0 stands for every unusable port: no colon, no readable number, above 65535, or a typed 0.
    const std::uint32_t port =
        colon == std::string_view::npos ? 0 : Number(value.substr(colon + 1), 5, 65535).value_or(0);
    if (!IsDottedIpv4(address) || port == 0) {
      // A faulty argument also replaces an earlier good one, as the last one counts.
      found = PhonesSwitch{{}, 0, "Kan de telefoons niet starten: \"" + argument +
                                      "\" is geen ADRES:POORT (bijvoorbeeld /telefoons=192.168.1.10:8080)"};
    } else {
      // Number has capped the port at 65535, so the cast loses nothing.
      found = PhonesSwitch{std::string(address), static_cast<std::uint16_t>(port), {}};
    }
  }
  return found;
}

std::vector<std::string> GamesToLoad(const std::vector<std::string>& arguments) {
  std::vector<std::string> games;
  for (const std::string& argument : arguments) {
    // The prefix is six characters long; with nothing after it an empty path is added.
    if (argument.rfind("/laad=", 0) == 0) games.push_back(argument.substr(6));
  }
  return games;
}

FolderCheck WindowsFolderCheck(std::string_view modulePath, bool fixedDrive) {
  const std::size_t lastBackslash = modulePath.rfind('\\');
  if (lastBackslash == std::string_view::npos || lastBackslash == 0) return FolderCheck::RunHere;
  // A network path such as "\\server\map\x.exe" ends here, as its second character is a backslash.
  if (modulePath.size() < 2 || modulePath[1] != ':') return FolderCheck::CannotRun;
  if (!EqualsIgnoringCase(WindowsProgramFolder(modulePath), "c:\\rasterbok") || !fixedDrive) {
    return FolderCheck::SelfInstall;
  }
  return FolderCheck::RunHere;
}

std::string WindowsProgramFolder(std::string_view modulePath) {
  const std::size_t lastBackslash = modulePath.rfind('\\');
  if (lastBackslash == std::string_view::npos || lastBackslash == 0) return std::string(modulePath);
  // "c:\x.exe" gives "c:\" with its backslash, because "c:" alone means the current folder of that
  // drive.
  if (lastBackslash == 2) return std::string(modulePath.substr(0, 3));
  return std::string(modulePath.substr(0, lastBackslash));
}

FolderCheck PosixFolderCheck(const std::filesystem::path& modulePath, const std::filesystem::path& programFolder,
                             bool fixedDrive) {
  std::error_code error;
  // The overload with an error code does not throw for a folder that cannot be examined; that case
  // ends as SelfInstall.
  const bool same = std::filesystem::equivalent(modulePath.parent_path(), programFolder, error);
  return same && !error && fixedDrive ? FolderCheck::RunHere : FolderCheck::SelfInstall;
}

}  // namespace rasterbok
