/*
 * Builds the program's dialogs as plain data and looks them up. One function per dialog fills a
 * DialogTemplate, mostly through small helpers that add the styles each kind of control has in
 * common. DialogTemplates gathers the results in one list on its first call, and both
 * FindDialogTemplate overloads search that list, one by name and one by number. The order of the
 * controls within a template matters, because it sets the tab order and the stacking order.
 */
#include "resources/dialog_templates.h"

#include <algorithm>
#include <cctype>

namespace rasterbok {
namespace {

// What the resource compiler gives each kind besides the styles a template states: edits have a
// border, and every control but a static is a tab stop.
constexpr std::uint32_t EditStyles = StyleBorder | StyleTabStop;
constexpr std::uint32_t ButtonStyles = StyleTabStop;

// The turn entry and the settings state their styles themselves, because they go without
// DialogPopup.
constexpr std::uint32_t ModalDialog = DialogPopup | DialogCaption | DialogSystemMenu | DialogModalFrame;

// The braces fill ControlTemplate by position, here and in the helpers below: id, kind, styles,
// text, rectangle. A change in the order of its fields has to be followed in each of them.
ControlTemplate Button(int id, std::string text, DialogRect rect) {
  return {id, ControlKind::PushButton, ButtonStyles, std::move(text), rect};
}
ControlTemplate DefaultButton(int id, std::string text, DialogRect rect) {
  return {id, ControlKind::DefaultPushButton, ButtonStyles, std::move(text), rect};
}
ControlTemplate CheckBox(int id, std::string text, DialogRect rect) {
  return {id, ControlKind::AutoCheckBox, StyleTabStop, std::move(text), rect};
}
// The styles passed in come on top of the border and the tab stop, so callers name only what is
// special to their field.
ControlTemplate Edit(int id, std::uint32_t styles, DialogRect rect) {
  return {id, ControlKind::Edit, EditStyles | styles, "", rect};
}
ControlTemplate DropDownList(int id, std::uint32_t styles, DialogRect rect) {
  return {id, ControlKind::DropDownList, StyleTabStop | StyleVerticalScroll | styles, "", rect};
}
// Labels get no tab stop. Those made with IdNone cannot be reached through Find; a label whose
// text must change later needs an id of its own, like 1032 in the turn entry.
ControlTemplate Label(int id, std::string text, DialogRect rect, std::uint32_t styles = StyleNone) {
  return {id, ControlKind::Static, styles, std::move(text), rect};
}

// The turn entry: one turn's rack, word, start square and direction.
DialogTemplate TurnEntryTemplate() {
  DialogTemplate t{"BEURTINGAVE", 0, "Details van beurt", 328, 126, "MS Sans Serif", 8,
                   DialogCaption | DialogSystemMenu | DialogModalFrame, {}};
  // Tabbing runs through the five entry fields from top to bottom, then OK and Cancel, then the
  // two buttons that skip checks. The captions on the left belong to their fields only by
  // position: "Woord" at y 32 stands beside edit 1001 at y 32. OK is a plain push button, so this
  // template names no default button.
  t.controls = {
      Edit(1000, StyleAutoHorizontalScroll, {49, 13, 51, 12}),
      Edit(1001, StyleAutoHorizontalScroll, {49, 32, 60, 12}),
      DropDownList(1005, StyleNone, {49, 50, 22, 12}),
      DropDownList(1006, StyleNone, {49, 69, 23, 17}),
      DropDownList(1008, StyleNone, {49, 88, 21, 12}),
      Button(IdOk, "OK", {272, 7, 49, 15}),
      Button(IdCancel, "Cancel", {271, 27, 50, 14}),
      Label(IdNone, "Trekking", {7, 14, 30, 12}),
      Label(IdNone, "Woord", {7, 32, 28, 11}),
      Label(IdNone, "Kolom", {7, 53, 29, 10}),
      Label(IdNone, "Rij", {7, 70, 17, 9}),
      Label(IdNone, "Richting", {7, 88, 32, 13}),
      Label(1032, "", {7, 110, 314, 9}),
      Button(1034, "&Woordenlijstcontrole overslaan", {202, 83, 119, 15}),
      Button(1033, "&Alle controles overslaan", {202, 104, 119, 15}),
  };
  return t;
}

// The word check: one word against the word list, the answer in large letters.
DialogTemplate WordCheckTemplate() {
  DialogTemplate t{"CHECK", 0, "Check woord", 471, 98, "MS Sans Serif", 8, ModalDialog, {}};
  // The standard OK id belongs to the button that reads "Check", so code must go by the id and not
  // by the caption.
  t.controls = {
      DefaultButton(IdOk, "Check", {414, 7, 50, 14}),
      Button(IdCancel, "Cancel", {414, 24, 50, 14}),
      Edit(1043, StyleAutoHorizontalScroll, {7, 24, 403, 12}),
      Label(IdNone, "Typ hieronder het te controleren woord, druk dan \"Check\"", {7, 7, 200, 13}),
      Label(1044, "", {7, 82, 457, 9}),
  };
  return t;
}

// The moves that start on one square, horizontal and vertical words side by side.
DialogTemplate SquarePossibilitiesTemplate() {
  // The list boxes are written out without a helper, so border, scroll bar and tab stop have to be
  // stated here.
  constexpr std::uint32_t lists = StyleSorted | StyleUseTabStops | StyleNoIntegralHeight | StyleBorder |
                                  StyleVerticalScroll | StyleTabStop;
  DialogTemplate t{"CELLPOSSIBILITIES", 0, "", 259, 172, "MS Sans Serif", 8, ModalDialog, {}};
  t.controls = {
      {1030, ControlKind::ListBox, lists, "", {7, 20, 120, 145}},
      Label(IdNone, "Horizontaal", {7, 7, 119, 8}, StyleCentred),
      {1031, ControlKind::ListBox, lists, "", {132, 20, 120, 145}},
      Label(IdNone, "Vertikaal", {132, 7, 120, 8}, StyleCentred),
  };
  return t;
}

// The four position buttons of one font: "<", ">", "^", "v" at x 78, 94, 110, 126.
void AddPositionButtons(DialogTemplate& t, int firstId, int y) {
  static constexpr const char* texts[] = {"<", ">", "^", "v"};
  // The ids run on from firstId in the order of the texts: 1022 gives 1022 for "<" up to 1025 for
  // "v". The ranges leave no room for a fifth button: 1017 + 4 is 1021, the id of a check box in
  // the same dialog.
  for (int i = 0; i < 4; ++i) t.controls.push_back(Button(firstId + i, texts[i], {78 + 16 * i, y, 10, 14}));
}

// The settings: fonts and their positions, the draw's options, the clock and the beep.
DialogTemplate SettingsTemplate() {
  DialogTemplate t{"FONTCONFIG", 0, "Instellingen", 254, 221, "MS Sans Serif", 8,
                   DialogCaption | DialogSystemMenu | DialogModalFrame, {}};
  // The controls are added in steps so that each group of position buttons directly follows its
  // font button in the tab order. The standard ids carry captions of their own here: IdOk reads
  // "BEWAREN" and IdCancel "TIJDELIJK".
  t.controls.push_back(DefaultButton(IdOk, "BEWAREN", {197, 7, 50, 14}));
  t.controls.push_back(Button(IdCancel, "TIJDELIJK", {197, 29, 50, 14}));
  t.controls.push_back(Button(1009, "&Rij/kolom font", {5, 7, 68, 14}));
  AddPositionButtons(t, 1022, 7);
  t.controls.push_back(Button(1010, "Woorden &font", {5, 27, 68, 14}));
  AddPositionButtons(t, 1013, 27);
  t.controls.push_back(Button(1011, "Letter&waarde font", {5, 49, 68, 14}));
  AddPositionButtons(t, 1017, 48);
  // Edits 1027 and 1041 take digits only, while 1059 and 1058 for the sound lack that style and
  // accept other characters too. The 46 units of drop-down list 1031 include its opened list,
  // which is why it seems to reach over the rows below.
  t.controls.insert(t.controls.end(), {
      CheckBox(1021, "&Toon letterwaarde", {148, 50, 80, 14}),
      Button(1012, "&Beurten font", {5, 72, 68, 14}),
      Button(1026, "Letter&zakje font", {84, 73, 68, 14}),
      Label(IdNone, "Optimalisatielussen", {5, 94, 65, 12}),
      Edit(1027, StyleDigitsOnly | StyleAutoHorizontalScroll, {85, 91, 28, 13}),
      CheckBox(1028, "Beperk blanc&o's in optimalisatie", {131, 91, 116, 16}),
      CheckBox(1032, "Stop bij eerste zevenzet", {131, 107, 116, 13}),
      CheckBox(1029, "Trekking &alfabetisch tonen", {5, 108, 115, 11}),
      Label(IdNone, "Blanco voorstellen door", {5, 122, 81, 11}),
      DropDownList(1031, StyleSorted, {86, 122, 27, 46}),
      Label(IdNone, "Denktijd (seconden)", {5, 139, 75, 14}),
      Edit(1041, StyleDigitsOnly, {86, 137, 28, 14}),
      CheckBox(1045, "Elke trekking minstens 1 blanco", {5, 154, 114, 11}),
      CheckBox(1046, "Q enkel met U of blanco", {5, 168, 122, 13}),
      CheckBox(1057, "1e blanco vervangen", {5, 184, 100, 8}),
      Label(IdNone, "Geluidsduur", {151, 156, 40, 13}),
      Edit(1059, StyleAutoHorizontalScroll, {209, 154, 31, 13}),
      Label(IdNone, "Geluidsfrequentie", {151, 170, 55, 13}),
      Edit(1058, StyleAutoHorizontalScroll, {209, 169, 31, 13}),
      Button(1030, "&Letteraantallen en -waarden", {5, 198, 99, 16}),
      Button(1042, "&Help (F1)", {197, 200, 50, 14}),
  });
  return t;
}

// The letter table: counts and values of the 27 kinds of tile, with the three presets.
DialogTemplate LetterTableTemplate() {
  // This is the one template known by a number, so it is found through the int overload of
  // FindDialogTemplate.
  DialogTemplate t{"", 121, "Dialog", 329, 279, "MS Shell Dlg", 8, ModalDialog, {}};
  t.controls = {
      DefaultButton(IdOk, "OK", {272, 7, 50, 14}),
      Button(IdCancel, "Cancel", {272, 24, 50, 14}),
      {1047, ControlKind::ListView,
       StyleReport | StyleSingleSelection | StyleNoSortHeader | StyleBorder | StyleTabStop, "", {7, 7, 260, 218}},
      Label(IdNone, "Klik dubbel op een rij in de tabel hierboven om een aantal en/of score aan te passen.",
            {7, 230, 315, 12}),
      Label(IdNone,
            "De knoppen Oud, Middel en Nieuw laten toe om voorgedefinieerde instellingen te gebruiken "
            "(oud=eerste letters, middel=vorige, nieuw=huidige met extra F en S)",
            {7, 246, 315, 26}),
      Button(1051, "&Oud", {272, 53, 50, 14}),
      Button(1052, "&Middel", {272, 73, 50, 14}),
      Button(1053, "&Nieuw", {272, 95, 50, 14}),
  };
  return t;
}

// One letter's count and value; the caption is set when it opens.
DialogTemplate LetterEntryTemplate() {
  DialogTemplate t{"LETTERCONFIG", 0, "", 146, 45, "MS Shell Dlg", 8, ModalDialog, {}};
  // Ids are unique only within a template: 1051 is an edit here and the "Oud" button in the letter
  // table. Neither edit scrolls sideways, so typing stops at the edge of the field.
  t.controls = {
      DefaultButton(IdOk, "OK", {89, 7, 50, 14}),
      Button(IdCancel, "Cancel", {89, 24, 50, 14}),
      Label(IdNone, "Aantal", {7, 7, 26, 10}),
      Label(IdNone, "Waarde", {7, 24, 28, 12}),
      Edit(1050, StyleDigitsOnly, {40, 7, 41, 12}),
      Edit(1051, StyleDigitsOnly, {40, 26, 41, 12}),
  };
  return t;
}

// Comparing with both end iterators makes names of different length unequal without reading past
// the shorter one. The casts are needed because toupper is undefined for negative char values.
bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

}  // namespace

const ControlTemplate* DialogTemplate::Find(int id) const {
  // Many labels share IdNone, so without this test a search for it would return the first of them.
  if (id == IdNone) return nullptr;
  for (const ControlTemplate& control : controls) {
    if (control.id == id) return &control;
  }
  return nullptr;
}

const std::vector<DialogTemplate>& DialogTemplates() {
  // Built once, on the first call, and constant from then on. The pointers that the lookups return
  // point into this list and stay valid until the program ends.
  static const std::vector<DialogTemplate> templates{
      TurnEntryTemplate(), WordCheckTemplate(), SquarePossibilitiesTemplate(),
      SettingsTemplate(),  LetterTableTemplate(), LetterEntryTemplate(),
  };
  return templates;
}

const DialogTemplate* FindDialogTemplate(std::string_view name) {
  if (name.empty()) return nullptr;
  for (const DialogTemplate& t : DialogTemplates()) {
    // Case is ignored, so "check" finds CHECK. The numbered template is passed over here.
    if (!t.name.empty() && SameName(t.name, name)) return &t;
  }
  return nullptr;
}

const DialogTemplate* FindDialogTemplate(int number) {
  for (const DialogTemplate& t : DialogTemplates()) {
    // Named templates hold number 0, so without the name test a search for 0 would return the turn
    // entry.
    if (t.name.empty() && t.number == number) return &t;
  }
  return nullptr;
}

}  // namespace rasterbok
