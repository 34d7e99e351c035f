/*
 * Edits the program's live settings in a dialog, in two ways. Position buttons, fonts, the letter
 * table and the box for letter values work on the settings or the game at once and refresh the
 * main window. The other check boxes, the number fields and the blank symbol are filled in once by
 * Initialise and read back only by Save, which takes them over, sounds the signal, writes the
 * settings and closes. Leaving the dialog any other way drops those unread fields but keeps what
 * was changed at once, for it is never rolled back here.
 */
#include "ui/settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include <array>
#include <cctype>
#include <limits>

#include "engine/analysis.h"
#include "files/settings_file.h"
#include "ui/font_spec.h"
#include "ui/help_window.h"
#include "ui/letter_table_dialog.h"
#include "ui/main_window.h"
#include "ui/signal_sound.h"
#include "ui/turn_list.h"

namespace rasterbok {
namespace {

constexpr double PositionStep = 0.01;
constexpr std::size_t MaxReadCharacters = 15;  // what "BEWAREN" reads of each edit
constexpr int NumberFieldCharacters = 3;       // the width the number fields are fitted to
constexpr int BlankSymbolPlusItem = 1;         // the list is sorted: "*" is item 0, "+" item 1

// The static pointer makes the lookup happen on the first call only. A template named "FontConfig"
// has to exist, because the result is dereferenced for every dialog.
const DialogTemplate& SettingsTemplate() {
  static const DialogTemplate* const found = FindDialogTemplate("FontConfig");
  return *found;
}

// The member pointer lets one table row name a field of Settings before there is any Settings
// object; ApplyPositionButton binds it to the real one.
struct PositionButton {
  int id;
  TextOffset Settings::*offset;
  double dx;
  double dy;
};

constexpr std::array<PositionButton, 12> PositionButtons{{
    {SettingsCoordinateLeft, &Settings::coordinateOffset, -PositionStep, 0},
    {SettingsCoordinateRight, &Settings::coordinateOffset, PositionStep, 0},
    {SettingsCoordinateUp, &Settings::coordinateOffset, 0, -PositionStep},
    {SettingsCoordinateDown, &Settings::coordinateOffset, 0, PositionStep},
    {SettingsWordLeft, &Settings::wordOffset, -PositionStep, 0},
    {SettingsWordRight, &Settings::wordOffset, PositionStep, 0},
    {SettingsWordUp, &Settings::wordOffset, 0, -PositionStep},
    {SettingsWordDown, &Settings::wordOffset, 0, PositionStep},
    {SettingsValueLeft, &Settings::letterValueOffset, -PositionStep, 0},
    {SettingsValueRight, &Settings::letterValueOffset, PositionStep, 0},
    {SettingsValueUp, &Settings::letterValueOffset, 0, -PositionStep},
    {SettingsValueDown, &Settings::letterValueOffset, 0, PositionStep},
}};

// The six check boxes that "BEWAREN" reads, with the options they set.
constexpr std::array<std::pair<int, bool Settings::*>, 6> OptionBoxes{{
    {SettingsLimitBlanks, &Settings::limitBlanks},
    {SettingsStopAtFirstZevenzet, &Settings::stopAtFirstZevenzet},
    {SettingsAlphabeticDraw, &Settings::alphabeticDraw},
    {SettingsBlankInEveryDraw, &Settings::blankInEveryDraw},
    {SettingsQNeedsU, &Settings::qNeedsU},
    {SettingsReplaceFirstBlank, &Settings::replaceFirstBlank},
}};

}  // namespace

// Reads a leading number and ignores what follows it: "12x" gives 12. Only an empty text gives
// nullopt; a text without leading digits, such as "abc" or a single space, gives 0.
std::optional<std::int32_t> NumberFieldValue(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  // One more than the largest int32, 2147483648, so that its negative is exactly the smallest
  // int32.
  constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    // Clamping at each digit keeps the next multiplication by ten far inside 64 bits, however long
    // the text is. "9999999999" stops at 2147483648, which becomes 2147483647 below, or
    // -2147483648 with a minus sign.
    value = std::min(limit, value * 10 + (text[i] - '0'));
  }
  if (negative) return static_cast<std::int32_t>(-value);
  return static_cast<std::int32_t>(std::min<std::int64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

// Returns false for an id outside the table, which is how OnCommand knows to go on to its other
// controls. The steps add up without a bound: three clicks to the left move x by -0.03.
bool ApplyPositionButton(Settings& settings, int controlId) {
  for (const PositionButton& button : PositionButtons) {
    if (button.id != controlId) continue;
    TextOffset& offset = settings.*button.offset;
    offset.x += button.dx;
    offset.y += button.dy;
    return true;
  }
  return false;
}

void TakeOverSettingsFields(Settings& settings, const SettingsFields& fields) {
  settings.limitBlanks = fields.limitBlanks;
  settings.stopAtFirstZevenzet = fields.stopAtFirstZevenzet;
  settings.alphabeticDraw = fields.alphabeticDraw;
  settings.blankInEveryDraw = fields.blankInEveryDraw;
  settings.qNeedsU = fields.qNeedsU;
  settings.replaceFirstBlank = fields.replaceFirstBlank;
  settings.blankSymbol = fields.plusIsBlank ? '+' : '*';
  // Pointers pair each text with its setting, so the loop below writes straight into settings.
  const std::array<std::pair<const std::string*, std::int32_t*>, 4> numbers{{
      {&fields.optimisationLoops, &settings.optimisationLoops},
      {&fields.thinkTime, &settings.thinkTime},
      {&fields.signalDuration, &settings.signalDuration},
      {&fields.signalFrequency, &settings.signalFrequency},
  }};
  for (const auto& [text, setting] : numbers) {
    // An emptied field leaves its setting as it was. To set a value to zero the user has to type
    // 0.
    if (const std::optional<std::int32_t> value = NumberFieldValue(*text)) *setting = *value;
  }
}

// getFont returns a font after a cancel too, so only the flag tells a choice from a cancel.
std::optional<QFont> ChooseFontWithDialog(const QFont& current, QWidget* owner) {
  bool chosen = false;
  const QFont font = QFontDialog::getFont(&chosen, current, owner);
  if (!chosen) return std::nullopt;
  return font;
}

// A cancel returns false and leaves the field untouched. The chooser is passed in, so the system's
// font dialog can be replaced by another function; mainWindow may be null, and then nothing is
// repainted.
bool ChooseSettingsFont(FontSpec& field, QWidget* mainWindow, const FontChooser& choose) {
  const std::optional<QFont> font = choose(FontFromSpec(field), mainWindow);
  if (!font) return false;
  field = SpecFromFont(*font, field);
  if (mainWindow != nullptr) mainWindow->update();
  return true;
}

// The context's pointers must stay valid as long as the dialog. Only letterTableRefusal and
// savedLetters may be null; the others are used without a test.
SettingsDialog::SettingsDialog(const SettingsDialogContext& context)
    : TemplateDialog(SettingsTemplate(), context.mainWindow), context_(context) {
  connect(this, &TemplateDialog::commandIssued, this, &SettingsDialog::OnCommand);
  Initialise();
}

void SettingsDialog::Initialise() {
  const Settings& settings = *context_.settings;
  // The box says "show" while the setting says "hide", hence the negation here and in OnCommand.
  ControlAs<QCheckBox>(SettingsShowLetterValues)->setChecked(!settings.hideLetterValues);
  // The table serves only this filling. Save and TakeOverSettingsFields name the six options
  // again, so a new option has to be added there as well.
  for (const auto& [id, option] : OptionBoxes) ControlAs<QCheckBox>(id)->setChecked(settings.*option);

  InitialiseNumberField(SettingsOptimisationLoops, 4, settings.optimisationLoops, false);
  InitialiseNumberField(SettingsSignalDuration, 4, settings.signalDuration, true);
  InitialiseNumberField(SettingsSignalFrequency, 4, settings.signalFrequency, true);
  auto* blank = ControlAs<QComboBox>(SettingsBlankSymbol);
  AddString(blank, "+");
  AddString(blank, "*");
  // The strings were added in the other order, but the sorted list decides the index. Save
  // compares with the same constant.
  blank->setCurrentIndex(settings.blankSymbol == '+' ? BlankSymbolPlusItem : 0);
  InitialiseNumberField(SettingsThinkTime, 3, settings.thinkTime, false);
}

void SettingsDialog::InitialiseNumberField(int id, int limit, std::int32_t value, bool onlyWhenPositive) {
  FitControlToFont(*this, id, FontFromSpec(DefaultGuiFont()), NumberFieldCharacters, false);
  auto* edit = ControlAs<QLineEdit>(id);
  LimitText(edit, limit);
  // A signal value of zero or less shows as an empty field. If it stays empty, Save finds no
  // number and the old value remains, so opening and saving does not alter it.
  if (!onlyWhenPositive || value > 0) SetControlText(edit, std::to_string(value));
}

// F1 with Shift, Ctrl or Alt goes on to the base class; the keypad flag is masked out because it
// does not count as such a key.
void SettingsDialog::keyPressEvent(QKeyEvent* event) {
  // F1 anywhere in the dialog: the settings help.
  if (event->key() == Qt::Key_F1 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    context_.help->OpenHelpWindow(SettingsHelpTextId);
    return;
  }
  TemplateDialog::keyPressEvent(event);
}

void SettingsDialog::OnCommand(int id, Notification notification) {
  if (notification != Notification::Clicked) return;
  Settings& settings = *context_.settings;
  if (ApplyPositionButton(settings, id)) {
    context_.mainWindow->update();
    return;
  }
  switch (id) {
    case SettingsCoordinateFont:
    case SettingsWordFont:
    case SettingsLetterValueFont:
    case SettingsTurnListFont:
    case SettingsBagFont:
      ChooseFont(id);
      break;
    case SettingsShowLetterValues:
      // The setting is flipped first and the box then set from it, so the two agree whatever state
      // the click left the box in.
      settings.hideLetterValues = !settings.hideLetterValues;
      ControlAs<QCheckBox>(SettingsShowLetterValues)->setChecked(!settings.hideLetterValues);
      context_.mainWindow->update();
      break;
    case SettingsLetterTable:
      ShowLetterTable();
      break;
    case SettingsHelp:
      context_.help->OpenHelpWindow(SettingsHelpTextId);
      break;
    case SettingsSave:
      Save();
      break;
    case SettingsTemporary:
      EndDialog(SettingsTemporary);
      break;
    default:
      break;
  }
}

// The coordinate and letter value fonts need only the repaint that ChooseSettingsFont asks for.
// The other three are also held by widgets of the main window, which must be given the new font
// themselves. After a cancel these calls just set the current font again.
void SettingsDialog::ChooseFont(int id) {
  Settings& settings = *context_.settings;
  MainWindow& main = *context_.mainWindow;
  switch (id) {
    case SettingsCoordinateFont:
      ChooseSettingsFont(settings.coordinateFont, &main, chooseFont);
      break;
    case SettingsLetterValueFont:
      ChooseSettingsFont(settings.letterValueFont, &main, chooseFont);
      break;
    case SettingsWordFont:
      ChooseSettingsFont(settings.wordFont, &main, chooseFont);
      main.TotalField()->setFont(FontFromSpec(settings.wordFont));
      break;
    case SettingsTurnListFont:
      ChooseSettingsFont(settings.turnListFont, &main, chooseFont);
      main.TurnList()->SetListFont(FontFromSpec(settings.turnListFont));
      main.BestMoveList()->setFont(FontFromSpec(settings.turnListFont));
      main.LayoutMainWindow();  // the controls fit the new font
      break;
    case SettingsBagFont:
      ChooseSettingsFont(settings.bagFont, &main, chooseFont);
      // Has to come before the layout, which would otherwise run with the line height of the old
      // font.
      UpdateBagLineHeight(settings);
      main.BagLine()->setFont(FontFromSpec(settings.bagFont));
      main.LayoutMainWindow();
      break;
    default:
      return;
  }
  ReturnFocus();
}

void SettingsDialog::ShowLetterTable() {
  // A non-null text means the table may not be opened now; it is shown as the message instead.
  if (context_.letterTableRefusal != nullptr) {
    context_.platform->ShowMessage(
        {context_.letterTableRefusal, "Rasterbok", MessageIcon::Exclamation, MessageButtons::Ok, true});
    ReturnFocus();
    return;
  }
  GameState& state = *context_.state;
  // The table works on the game's own letters. It gets the blank symbol in force, not one just
  // picked in the list, since that is read only by Save.
  ShowLetterTableDialog(this, state.letterTable, context_.settings->blankSymbol);
  // Whichever way the table closed, the scores of the game follow the values now in force.
  StandardRefresh(state, *context_.settings);
  // Comes after the refresh, so that the list is filled from the refreshed game.
  context_.mainWindow->FillBestMoveList();
  ReturnFocus();
}

// The fields are taken over first, because both the signal and the written settings must use the
// new values.
void SettingsDialog::Save() {
  Settings& settings = *context_.settings;
  SettingsFields fields;
  fields.limitBlanks = Checked(SettingsLimitBlanks);
  fields.stopAtFirstZevenzet = Checked(SettingsStopAtFirstZevenzet);
  fields.alphabeticDraw = Checked(SettingsAlphabeticDraw);
  fields.blankInEveryDraw = Checked(SettingsBlankInEveryDraw);
  fields.qNeedsU = Checked(SettingsQNeedsU);
  fields.replaceFirstBlank = Checked(SettingsReplaceFirstBlank);
  fields.plusIsBlank = ControlAs<QComboBox>(SettingsBlankSymbol)->currentIndex() == BlankSymbolPlusItem;
  fields.optimisationLoops = ControlText(Control(SettingsOptimisationLoops), MaxReadCharacters);
  fields.thinkTime = ControlText(Control(SettingsThinkTime), MaxReadCharacters);
  fields.signalDuration = ControlText(Control(SettingsSignalDuration), MaxReadCharacters);
  fields.signalFrequency = ControlText(Control(SettingsSignalFrequency), MaxReadCharacters);
  TakeOverSettingsFields(settings, fields);

  // The user hears the beep just set.
  if (settings.signalFrequency > 0 && settings.signalDuration > 0) {
    // Zero or less for either the frequency or the duration means silence.
    PlaySignal(*context_.platform, settings, context_.ui->programFolder, false);
  }
  // When savedLetters is set, those letters are written instead of the game's, so the table in use
  // for this game does not replace the kept one.
  const LetterTable& letters = context_.savedLetters != nullptr ? *context_.savedLetters : context_.state->letterTable;
  SaveSettings(settings, letters, context_.ui->settingsEnvironment);
  EndDialog(SettingsSave);
}

bool SettingsDialog::Checked(int id) const { return ControlAs<QCheckBox>(id)->isChecked(); }

// Puts the focus on the dialog itself after another window was open, so that keys such as F1 reach
// keyPressEvent again.
void SettingsDialog::ReturnFocus() {
  activateWindow();
  setFocus();
}

// The hook is made before the dialog and so outlives it, covering the whole time the dialog is
// open.
int RunSettingsDialog(const SettingsDialogContext& context) {
  const HelpKeyHook hook(*context.help);
  SettingsDialog dialog(context);
  // Modal for the main window only, as the system's dialog boxes are for their owner: the help
  // window stays usable beside it.
  dialog.setWindowModality(Qt::WindowModal);
  // Any result but SettingsSave is reported as SettingsTemporary, so the caller has two outcomes
  // to handle.
  return dialog.exec() == SettingsSave ? SettingsSave : SettingsTemporary;
}

}  // namespace rasterbok
