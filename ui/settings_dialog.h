// The settings dialog "Instellingen" (template "FONTCONFIG"): the five fonts and the positions
// of the board's texts, which change at once so that the user can tune the look while watching
// the board, and the options of the draw, the clock and the beep, which "BEWAREN" takes over and
// saves with the settings file. "TIJDELIJK" closes without taking anything over; what changed at
// once stays for the run.
//
// The dialog works on the live Settings: there is no copy to fall back on.
#pragma once

#include <QFont>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/game_state.h"
#include "engine/settings.h"
#include "platform/platform.h"
#include "ui/dialog_builder.h"
#include "ui/ui_state.h"

class QWidget;

namespace rasterbok {

class HelpWindowHost;
class MainWindow;

// Control ids of the settings dialog.
enum SettingsControl : int {
  SettingsSave = IdOk,          // "BEWAREN"
  SettingsTemporary = IdCancel, // "TIJDELIJK"
  SettingsCoordinateFont = 1009,
  SettingsWordFont = 1010,
  SettingsLetterValueFont = 1011,
  SettingsTurnListFont = 1012,
  SettingsWordLeft = 1013,
  SettingsWordRight = 1014,
  SettingsWordUp = 1015,
  SettingsWordDown = 1016,
  SettingsValueLeft = 1017,
  SettingsValueRight = 1018,
  SettingsValueUp = 1019,
  SettingsValueDown = 1020,
  SettingsShowLetterValues = 1021,
  SettingsCoordinateLeft = 1022,
  SettingsCoordinateRight = 1023,
  SettingsCoordinateUp = 1024,
  SettingsCoordinateDown = 1025,
  SettingsBagFont = 1026,
  SettingsOptimisationLoops = 1027,
  SettingsLimitBlanks = 1028,
  SettingsAlphabeticDraw = 1029,
  SettingsLetterTable = 1030,
  SettingsBlankSymbol = 1031,
  SettingsStopAtFirstZevenzet = 1032,
  SettingsThinkTime = 1041,
  SettingsHelp = 1042,
  SettingsBlankInEveryDraw = 1045,
  SettingsQNeedsU = 1046,
  SettingsReplaceFirstBlank = 1057,
  SettingsSignalFrequency = 1058,
  SettingsSignalDuration = 1059,
};

// The settings logic, without a window.

// The value a number field gives: nothing when it is empty (the field keeps its value);
// otherwise the decimal value of its leading digits after leading blanks and an optional sign,
// 0 when there are none. Values beyond 32 bits stop at the largest or smallest int32.
std::optional<std::int32_t> NumberFieldValue(std::string_view text);

// A position button (the "<", ">", "^" and "v" of the three texts on the board) moves its offset
// by 0.01 of a square; false for any other control.
bool ApplyPositionButton(Settings& settings, int controlId);

// What "BEWAREN" reads from the dialog.
struct SettingsFields {
  bool limitBlanks = false;
  bool stopAtFirstZevenzet = false;
  bool alphabeticDraw = false;
  bool blankInEveryDraw = false;
  bool qNeedsU = false;
  bool replaceFirstBlank = false;
  bool plusIsBlank = false;  // item 1 ("+") of the blank symbol list is selected
  std::string optimisationLoops;  // the texts of the number fields, up to 15 characters each
  std::string thinkTime;
  std::string signalDuration;
  std::string signalFrequency;
};

// Takes the fields over into the settings as "BEWAREN" does; an empty number field leaves its
// setting as it was.
void TakeOverSettingsFields(Settings& settings, const SettingsFields& fields);

// Lets the user pick a font, starting from current; nothing when cancelled.
using FontChooser = std::function<std::optional<QFont>(const QFont& current, QWidget* owner)>;
// The system's font dialog.
std::optional<QFont> ChooseFontWithDialog(const QFont& current, QWidget* owner);

// Offers the font of field in the font chooser over the main window; when the user picks one, it
// replaces the field and the main window repaints. Result: whether a font was chosen.
bool ChooseSettingsFont(FontSpec& field, QWidget* mainWindow, const FontChooser& choose);

// What the settings dialog works on: the main window's game, options and values.
struct SettingsDialogContext {
  MainWindow* mainWindow = nullptr;
  GameState* state = nullptr;
  Settings* settings = nullptr;
  UiState* ui = nullptr;
  Platform* platform = nullptr;
  HelpWindowHost* help = nullptr;
  // Set while the letter table may not change (a prepared game): the message its button gives.
  const char* letterTableRefusal = nullptr;
  // The letter table "BEWAREN" writes into the settings file; null: the game's own.
  const LetterTable* savedLetters = nullptr;
};

class SettingsDialog final : public TemplateDialog {
  Q_OBJECT

 public:
  explicit SettingsDialog(const SettingsDialogContext& context);

  // The font dialog; tests put their own chooser here.
  FontChooser chooseFont = ChooseFontWithDialog;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Initialise();
  void InitialiseNumberField(int id, int limit, std::int32_t value, bool onlyWhenPositive);
  void OnCommand(int id, Notification notification);
  void ChooseFont(int id);
  void ShowLetterTable();
  void Save();
  bool Checked(int id) const;
  void ReturnFocus();

  SettingsDialogContext context_;
};

// Runs the settings dialog modally over the main window, with F9 kept for the help window while
// it runs. Returns 1 after "BEWAREN", 2 after "TIJDELIJK".
int RunSettingsDialog(const SettingsDialogContext& context);

}  // namespace rasterbok
