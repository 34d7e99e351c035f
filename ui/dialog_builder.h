// Dialogs made from the program's templates (resources/dialog_templates.h), with the behaviour of
// the system's dialog manager that the dialogs rely on:
// - the controls are placed by converting dialog units with the base units of the template's
//   font: x pixels = units × average character width / 4, y pixels = units × character height
//   / 8, rounded to the nearest pixel;
// - Tab walks the controls that are tab stops in template order; of overlapping controls the
//   earlier lies on top, and labels lie under the controls that take input and let clicks through;
// - Enter presses the push button that has the focus, else the default push button, else sends
//   the command IdOk; Esc and the close box send IdCancel. The dialog ends only when a handler
//   of its commands calls EndDialog.
//
// Controls report to the dialog as commands with a notification, as the dialog procedures of the
// program expect: clicks of buttons and check boxes, changes of an edit's text, a choice in a
// drop-down list, and edits and drop-down lists taking or losing the focus.
#pragma once

#include <QDialog>
#include <QFont>
#include <QRect>

#include <map>
#include <string>
#include <vector>

#include "engine/settings.h"
#include "resources/dialog_templates.h"

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace rasterbok {

// The base units of a dialog font in pixels.
struct DialogBaseUnits {
  int x = 0;  // average character width
  int y = 0;  // character height
  friend bool operator==(const DialogBaseUnits&, const DialogBaseUnits&) = default;
};

// a × b / c rounded to the nearest integer (halves away from zero), without overflow; 0 when c
// is 0. The dialog manager's unit conversion.
int MulDiv(int a, int b, int c);

// The average character width as the dialog manager measures it: the advance of "A".."Z" and
// "a".."z" divided by 52, rounded.
int AverageCharacterWidth(const QFont& font);
DialogBaseUnits BaseUnitsOf(const QFont& font);
QRect DialogRectToPixels(const DialogRect& rect, DialogBaseUnits units);

// The template's font: its face at its point size on this screen, of normal weight.
FontSpec TemplateFontSpec(const DialogTemplate& dialogTemplate);

// Texts at the Qt boundary: the program's texts are ANSI (Windows-1252) byte strings.
QString QtText(const std::string& ansi);
std::string AnsiText(const QString& text);

enum class Notification {
  Clicked,           // a push button or check box was pressed (also Enter and Esc)
  Changed,           // an edit's text changed, by typing or by the program
  SelectionChanged,  // the user chose an item of a drop-down list
  SetFocus,          // an edit or drop-down list took the keyboard focus
  KillFocus,         // ... or lost it
};

class TemplateDialog : public QDialog {
  Q_OBJECT

 public:
  // Builds every control of the template (which must outlive the dialog) over owner.
  TemplateDialog(const DialogTemplate& dialogTemplate, QWidget* owner);

  const DialogTemplate& Template() const { return template_; }
  DialogBaseUnits BaseUnits() const { return baseUnits_; }

  // The control with that id, nullptr when there is none.
  QWidget* Control(int id) const;
  template <typename T>
  T* ControlAs(int id) const {
    return qobject_cast<T*>(Control(id));
  }
  // Every control in template order, statics without an id included.
  const std::vector<QWidget*>& Controls() const { return controls_; }
  // The controls Tab moves through, in order.
  std::vector<QWidget*> TabStops() const;
  // The template's default push button, nullptr when it has none.
  QPushButton* DefaultButton() const;

  // Ends the modal loop; exec() returns result.
  void EndDialog(int result) { done(result); }

  // Sends a command as if its control had sent it.
  void IssueCommand(int id, Notification notification = Notification::Clicked);

  // Esc and the close box: the command IdCancel.
  void reject() override;

 Q_SIGNALS:
  void commandIssued(int id, rasterbok::Notification notification);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* CreateControl(const ControlTemplate& control);
  void PressEnter();

  const DialogTemplate& template_;
  DialogBaseUnits baseUnits_;
  std::vector<QWidget*> controls_;
  std::map<int, QWidget*> byId_;
};

// Puts a control at a rectangle of the dialog in pixels. A drop-down list's rectangle holds the
// field and its dropped-down list: the field gets the height its font needs, and the list shows
// as many items as the rest of the height holds (at least one).
void PlaceControl(QWidget* control, const QRect& rect);

// Gives the control the font and sizes it for it, keeping its top-left corner: n of the font's
// widest characters wide, and 1.5 lines high, or 20 lines when tall (room for a dropped-down
// list). Nothing happens when the dialog has no such control.
void FitControlToFont(TemplateDialog& dialog, int controlId, const QFont& font, int characters, bool tall);

// At most limit characters can be typed into the edit. Text the program puts there is shown
// whole even when it is longer, and typing cannot lengthen it further.
void LimitText(QLineEdit* edit, int limit);

// Adds an item to a list box or drop-down list, in sorted place (letter case ignored) when the
// control's template style is sorted, else at the end. Returns the item's position.
int AddString(QComboBox* list, const std::string& ansi);
int AddString(QListWidget* list, const std::string& ansi);

// A list box with tab stops expands each tab character to the next multiple of units dialog
// units (quarters of its font's average character width); 32 until this is called.
void SetTabStops(QListWidget* list, int units);
// The distance between the list's tab stops in pixels.
int TabStopPixels(const QListWidget* list);

// Text of a control (edit, static, button), ANSI, at most maxCharacters characters.
std::string ControlText(const QWidget* control, std::size_t maxCharacters);
void SetControlText(QWidget* control, const std::string& ansi);

}  // namespace rasterbok
