// The program's dialog templates as data: caption, size, font and every control with its id,
// kind, styles, text and rectangle, all in dialog units (a quarter of the template font's average
// character width horizontally, an eighth of its character height vertically). The user
// interface builds its dialogs from these (ui/dialog_builder.h); nothing here knows of windows.
//
// The controls of a template are listed in their template order, which is the tab order and the
// stacking order (the first control lies on top).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rasterbok {

// Command ids of the standard buttons and of controls without an id.
constexpr int IdOk = 1;
constexpr int IdCancel = 2;
constexpr int IdNone = -1;

enum class ControlKind {
  PushButton,
  DefaultPushButton,  // the button that Enter presses unless another button has the focus
  AutoCheckBox,
  Edit,
  DropDownList,       // a combo box whose field only shows the selected item
  ListBox,
  ListView,           // a report-view list of rows and columns
  Static,             // a text label
};

// Window and control styles the templates state.
enum ControlStyle : std::uint32_t {
  StyleNone = 0,
  StyleBorder = 1u << 0,
  StyleTabStop = 1u << 1,
  StyleVerticalScroll = 1u << 2,
  StyleAutoHorizontalScroll = 1u << 3,  // edits: the text scrolls instead of stopping at the edge
  StyleDigitsOnly = 1u << 4,            // edits: only the digits 0..9 can be typed
  StyleSorted = 1u << 5,                // list and combo boxes keep their items sorted
  StyleUseTabStops = 1u << 6,           // list boxes expand tab characters to their tab stops
  StyleNoIntegralHeight = 1u << 7,      // list boxes keep their height even when it cuts a row
  StyleCentred = 1u << 8,               // statics: text centred
  StyleReport = 1u << 9,                // list views: rows with columns
  StyleSingleSelection = 1u << 10,      // list views
  StyleNoSortHeader = 1u << 11,         // list views: the column headers are not buttons
};

// Styles of the dialog window itself.
enum DialogStyle : std::uint32_t {
  DialogPopup = 1u << 0,
  DialogCaption = 1u << 1,
  DialogSystemMenu = 1u << 2,
  DialogModalFrame = 1u << 3,
};

struct DialogRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;  // drop-down lists: the field and its dropped-down list together
  friend bool operator==(const DialogRect&, const DialogRect&) = default;
};

struct ControlTemplate {
  int id = IdNone;
  ControlKind kind = ControlKind::Static;
  std::uint32_t styles = StyleNone;  // ControlStyle bits
  std::string text;                  // ANSI; '&' marks the mnemonic of buttons and check boxes
  DialogRect rect;

  bool Has(ControlStyle style) const { return (styles & style) != 0; }
};

struct DialogTemplate {
  std::string name;    // resource name, compared without regard to case; empty for a numbered one
  int number = 0;      // resource number when the template has no name
  std::string caption;
  int width = 0;       // client area, dialog units
  int height = 0;
  std::string fontFace;
  int fontPoints = 0;
  std::uint32_t styles = 0;  // DialogStyle bits
  std::vector<ControlTemplate> controls;

  // The control with that id, or nullptr (IdNone matches nothing).
  const ControlTemplate* Find(int id) const;
};

// The template of that name (case ignored) or number, nullptr when the program has none.
const DialogTemplate* FindDialogTemplate(std::string_view name);
const DialogTemplate* FindDialogTemplate(int number);

// Every template the program carries, in no particular order.
const std::vector<DialogTemplate>& DialogTemplates();

}  // namespace rasterbok
