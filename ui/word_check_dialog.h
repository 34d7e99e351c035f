// The word check (F7): one typed word against the word list, answered in large bold letters on a
// green or red background that players can read from a distance, optionally with a rising or
// falling two-tone sound. The dialog stays open for the next word; typing turns the background
// back to the default at once.
#pragma once

#include <array>
#include <optional>
#include <string>

#include <QFont>

#include "engine/settings.h"
#include "engine/wordlist.h"
#include "ui/dialog_builder.h"

namespace rasterbok {

class Platform;

// The word check's logic, without a window.

enum class CheckResult { None = 0, NotInList = 1, InList = 2 };

using Rgb = std::array<int, 3>;  // red, green, blue, 0..255

struct WordCheckOptions {
  bool checkSound = false;           // "/checksound": two tones with each answer
  std::optional<Rgb> notFoundColour; // from the colour file; empty: red
  std::optional<Rgb> foundColour;    // from the colour file; empty: light green
};

inline constexpr int WordCheckEdit = 1043;
inline constexpr int WordCheckAnswer = 1044;
inline constexpr int WordCheckLimit = 15;

inline constexpr Rgb NotFoundDefault{255, 0, 0};
inline constexpr Rgb FoundDefault{144, 255, 144};

// Looks the word up: each letter by its letter code, whatever its case. A word that holds any
// other character is not in the list. The empty word gives None.
CheckResult CheckWord(const WordList& list, const std::string& ansiWord);

// "Woord staat in de woordenlijst" or "Woord staat NIET in de woordenlijst"; empty for None.
std::string AnswerText(CheckResult result);

struct Tone {
  int frequency = 0;  // Hz
  int duration = 0;   // ms
  friend bool operator==(const Tone&, const Tone&) = default;
};
// The two tones of an answer: rising when the word is in the list, falling when it is not.
std::array<Tone, 2> AnswerTones(CheckResult result);

// The dialog's background for a result: the colour file's colour when it is set, else red or
// light green; nothing (the default background) for None.
std::optional<Rgb> WordCheckBackground(CheckResult result, const WordCheckOptions& options);

// The stock dialog font's height and width times 4.5 (truncated), bold.
FontSpec WordCheckFontSpec();

// The dialog.
class WordCheckDialog final : public TemplateDialog {
  Q_OBJECT

 public:
  WordCheckDialog(QWidget* owner, const WordList& list, WordCheckOptions options, Platform& platform);

  CheckResult Result() const { return result_; }
  bool ResultShown() const { return resultShown_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void OnCommand(int id, Notification notification);
  void Check();

  const WordList& list_;
  WordCheckOptions options_;
  Platform& platform_;
  CheckResult result_ = CheckResult::None;
  bool resultShown_ = false;
};

// Runs the word check modally over owner until it is closed.
void RunWordCheck(QWidget* owner, const WordList& list, const WordCheckOptions& options, Platform& platform);

}  // namespace rasterbok
