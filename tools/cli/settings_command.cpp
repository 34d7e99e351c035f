// settings [FILE]: every field of the settings record as the program has it after start-up.
#include "tools/cli/settings_command.h"

#include <charconv>
#include <string>

#include "files/settings_file.h"
#include "tools/cli/settings_source.h"

namespace rasterbok::cli {
namespace {

// A byte of a text field: printable ASCII as it is, anything else as \xNN, so that every value
// stays on its line and reads back unambiguously.
void AppendEscaped(std::string& out, char c, bool quoted) {
  const auto byte = static_cast<unsigned char>(c);
  const bool plain = quoted ? byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\'
                            : byte > 0x20 && byte < 0x7F && c != '\\';
  if (plain) {
    out += c;
  } else if (quoted && (c == '"' || c == '\\')) {
    out += '\\';
    out += c;
  } else {
    static constexpr char Hex[] = "0123456789ABCDEF";
    out += "\\x";
    out += Hex[byte >> 4];
    out += Hex[byte & 15];
  }
}

std::string FontText(const FontSpec& f) {
  std::string text = "lfHeight " + std::to_string(f.lfHeight) + ", lfWidth " + std::to_string(f.lfWidth) +
                     ", lfEscapement " + std::to_string(f.lfEscapement) + ", lfOrientation " +
                     std::to_string(f.lfOrientation) + ", lfWeight " + std::to_string(f.lfWeight) +
                     ", lfItalic " + std::to_string(f.lfItalic) + ", lfUnderline " +
                     std::to_string(f.lfUnderline) + ", lfStrikeOut " + std::to_string(f.lfStrikeOut) +
                     ", lfCharSet " + std::to_string(f.lfCharSet) + ", lfOutPrecision " +
                     std::to_string(f.lfOutPrecision) + ", lfClipPrecision " +
                     std::to_string(f.lfClipPrecision) + ", lfQuality " + std::to_string(f.lfQuality) +
                     ", lfPitchAndFamily " + std::to_string(f.lfPitchAndFamily) + ", lfFaceName \"";
  for (char c : f.lfFaceName) {
    if (c == '\0') break;  // a name filling all 32 bytes ends there as well
    AppendEscaped(text, c, true);
  }
  return text + "\"";
}

// The shortest text that reads back as the same double.
std::string DoubleText(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string OffsetText(const TextOffset& offset) { return DoubleText(offset.x) + " " + DoubleText(offset.y); }

template <typename Numbers>
std::string ListText(const Numbers& numbers) {
  std::string text;
  for (auto n : numbers) {
    if (!text.empty()) text += ' ';
    text += std::to_string(n);
  }
  return text;
}

std::string CharText(char c) {
  std::string text;
  AppendEscaped(text, c, false);
  return text;
}

void PrintSettings(std::FILE* out, const Settings& s, const LetterTable& letters, bool fileRead) {
  auto line = [out](const char* name, const std::string& value) {
    std::fprintf(out, "%s = %s\n", name, value.c_str());
  };
  auto flag = [](bool b) { return std::string(b ? "1" : "0"); };
  line("coordinateFont", FontText(s.coordinateFont));
  line("wordFont", FontText(s.wordFont));
  line("letterValueFont", FontText(s.letterValueFont));
  line("turnListFont", FontText(s.turnListFont));
  line("hideLetterValues", flag(s.hideLetterValues));
  line("coordinateOffset", OffsetText(s.coordinateOffset));
  line("wordOffset", OffsetText(s.wordOffset));
  line("letterValueOffset", OffsetText(s.letterValueOffset));
  line("turnListColumnWidths", ListText(s.turnListColumnWidths));
  line("alphabeticDraw", flag(s.alphabeticDraw));
  line("bagFont", FontText(s.bagFont));
  line("blankSymbol", CharText(s.blankSymbol));
  line("signalDuration", std::to_string(s.signalDuration));
  line("signalFrequency", std::to_string(s.signalFrequency));
  line("optimisationLoops", std::to_string(s.optimisationLoops));
  line("thinkTime", std::to_string(s.thinkTime));
  line("limitBlanks", flag(s.limitBlanks));
  line("stopAtFirstZevenzet", flag(s.stopAtFirstZevenzet));
  line("blankInEveryDraw", flag(s.blankInEveryDraw));
  line("qNeedsU", flag(s.qNeedsU));
  line("replaceFirstBlank", flag(s.replaceFirstBlank));
  line("bagLineHeight", std::to_string(s.bagLineHeight));
  line("threadCount", std::to_string(s.threadCount));
  line("letterCounts", ListText(letters.counts));
  line("letterValues", ListText(letters.values));
  line("fileRead", flag(fileRead));
}

}  // namespace

int RunSettings(const CommandLine& c, const Environment& environment, Streams& streams) {
  Settings settings;
  LetterTable letters = LetterPresetTable(LetterPreset::Nieuw);
  ApplyDefaultFonts(settings, HeadlessScreenWidth, HeadlessScreenHeight);
  bool fileRead = false;
  if (c.operands.empty()) {
    // The start-up read of the program folder: the older name only when the first cannot be
    // opened. Read here rather than through the loader, which would bring an old file up to date:
    // this command never writes.
    for (const char* name : {SettingsFileName, OldSettingsFileName}) {
      const SettingsRead read = ReadSettingsAt(environment.programFolder / name, settings, letters);
      if (read == SettingsRead::CannotOpen) continue;
      fileRead = read == SettingsRead::Read;
      break;
    }
  } else {
    const std::string& path = c.operands.front();
    int failure = 0;
    const SettingsRead read = ReadSettingsAt(path, settings, letters, &failure);
    if (read == SettingsRead::CannotOpen) {
      return Fail(streams, "kan het instellingenbestand " + path + " niet openen (" + ErrorText(failure) + ")");
    }
    fileRead = read == SettingsRead::Read;
  }
  if (!fileRead) UpdateBagLineHeight(settings);
  PrintSettings(streams.results, settings, letters, fileRead);
  return ExitSuccess;
}

}  // namespace rasterbok::cli
