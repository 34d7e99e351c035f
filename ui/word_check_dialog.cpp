/*
 * Answers whether a typed word is in the word list, by text, background colour and, if asked for,
 * two tones. OnCommand resets result_ on each command, and for IdOk Check reads the word, looks it
 * up and stores the new result. paintEvent takes the background from result_, so a change to it
 * needs an update() to show. The functions ahead of the dialog class hold the rules and need no
 * window.
 */
#include "ui/word_check_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>

#include <vector>

#include "engine/game_state.h"
#include "platform/platform.h"
#include "ui/font_spec.h"

namespace rasterbok {
namespace {

const DialogTemplate& WordCheckTemplate() {
  static const DialogTemplate* const found = FindDialogTemplate("Check");
  return *found;
}

}  // namespace

CheckResult CheckWord(const WordList& list, const std::string& ansiWord) {
  if (ansiWord.empty()) return CheckResult::None;
  std::vector<std::uint8_t> codes;
  codes.reserve(ansiWord.size());
  // Letter code 0 matches nothing, so a digit or sign never passes for the letter that its low
  // five bits would name.
  for (char c : ansiWord) codes.push_back(static_cast<std::uint8_t>(IsLetter(c) ? LetterCode(c) : 0));
  // Each character gives exactly one code, so the length passed equals that of the typed word.
  return LookupWord(list, codes.data(), static_cast<int>(codes.size())) ? CheckResult::InList : CheckResult::NotInList;
}

std::string AnswerText(CheckResult result) {
  switch (result) {
    case CheckResult::InList: return "Woord staat in de woordenlijst";
    case CheckResult::NotInList: return "Woord staat NIET in de woordenlijst";
    case CheckResult::None: break;
  }
  return {};
}

std::array<Tone, 2> AnswerTones(CheckResult result) {
  if (result == CheckResult::InList) return {Tone{550, 500}, Tone{1000, 1000}};
  // None would also get the falling pair, but Check asks for tones only after a non-empty word,
  // for which CheckWord never returns None.
  return {Tone{1000, 500}, Tone{550, 1000}};
}

std::optional<Rgb> WordCheckBackground(CheckResult result, const WordCheckOptions& options) {
  switch (result) {
    case CheckResult::NotInList: return options.notFoundColour.value_or(NotFoundDefault);
    case CheckResult::InList: return options.foundColour.value_or(FoundDefault);
    case CheckResult::None: break;
  }
  // No colour tells paintEvent to leave the default background alone.
  return std::nullopt;
}

FontSpec WordCheckFontSpec() {
  FontSpec font = DefaultGuiFont();
  // The cast cuts toward zero and keeps the sign: a height of -13 gives -58.5 and becomes -58.
  font.lfHeight = static_cast<std::int32_t>(font.lfHeight * 4.5);
  font.lfWidth = static_cast<std::int32_t>(font.lfWidth * 4.5);
  font.lfWeight = 700;
  return font;
}

WordCheckDialog::WordCheckDialog(QWidget* owner, const WordList& list, WordCheckOptions options, Platform& platform)
    : TemplateDialog(WordCheckTemplate(), owner), list_(list), options_(std::move(options)), platform_(platform) {
  setWindowTitle(QStringLiteral("Check woord"));
  const QFont font = FontFromSpec(WordCheckFontSpec());
  FitControlToFont(*this, WordCheckEdit, font, WordCheckLimit, false);
  auto* edit = ControlAs<QLineEdit>(WordCheckEdit);
  LimitText(edit, WordCheckLimit);
  edit->setFocus();

  // The answer stands on white once there is one.
  auto* answer = ControlAs<QLabel>(WordCheckAnswer);
  QPalette palette = answer->palette();
  palette.setColor(QPalette::Window, Qt::white);
  answer->setPalette(palette);
  connect(this, &TemplateDialog::commandIssued, this, &WordCheckDialog::OnCommand);
}

void WordCheckDialog::OnCommand(int id, Notification) {
  // Runs for every command, whatever its notification, so the colour of the last answer goes as
  // soon as the user types. The answer's text stays until the next check replaces it.
  result_ = CheckResult::None;
  update();
  if (id == IdOk) {
    Check();
  } else if (id == IdCancel) {
    EndDialog(IdCancel);
  }
}

void WordCheckDialog::Check() {
  const std::string word = ControlText(Control(WordCheckEdit), WordCheckLimit);
  // An empty edit leaves result_ at None, as OnCommand just set it, with no tones and no new text.
  if (word.empty()) return;
  result_ = CheckWord(list_, word);
  if (options_.checkSound) {
    for (const Tone& tone : AnswerTones(result_)) platform_.Beep(tone.frequency, tone.duration);
  }
  auto* answer = ControlAs<QLabel>(WordCheckAnswer);
  SetControlText(answer, AnswerText(result_));
  // Makes the white chosen in the constructor visible; until the first answer the label has no
  // background of its own.
  answer->setAutoFillBackground(true);
  resultShown_ = true;
  update();
}

void WordCheckDialog::paintEvent(QPaintEvent* event) {
  if (const std::optional<Rgb> colour = WordCheckBackground(result_, options_)) {
    QPainter painter(this);
    // The mask keeps each channel within 0..255, as QColor requires: 300 would become 44. The fill
    // comes before the base class paints, and the painter's scope ends first, so that two painters
    // are never active on the dialog at once.
    painter.fillRect(rect(), QColor((*colour)[0] & 0xFF, (*colour)[1] & 0xFF, (*colour)[2] & 0xFF));
  }
  TemplateDialog::paintEvent(event);
}

void RunWordCheck(QWidget* owner, const WordList& list, const WordCheckOptions& options, Platform& platform) {
  WordCheckDialog dialog(owner, list, options, platform);
  dialog.exec();
}

}  // namespace rasterbok
