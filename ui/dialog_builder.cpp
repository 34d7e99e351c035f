/*
 * Turns a dialog template into live Qt widgets and reports what happens to them as commands made
 * of an id and a notification. The constructor sets the font, derives the base units from it, then
 * creates, places and stacks the controls and links their tab order, and each of these steps needs
 * the one before. Widget signals, Enter, Esc and focus events all end in IssueCommand, which emits
 * commandIssued and leaves closing to its receiver. The free functions carry on with the finished
 * controls, finding sort style, text limit and tab stops in dynamic properties on the widget.
 */
#include "ui/dialog_builder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/ansi_text.h"
#include "ui/font_spec.h"

namespace rasterbok {
namespace {

// Properties the builder leaves on a control for the helpers that work on it later.
constexpr const char* StylesProperty = "templateStyles";
// Absent until LimitText is called, and SetControlText takes its absence to mean that the edit has
// no limit.
constexpr const char* TextLimitProperty = "textLimit";
constexpr const char* TabStopProperty = "tabStopUnits";
constexpr int DefaultTabStopUnits = 32;

// A control without the property gives 0, so it counts as having no styles. TemplateDialog sets
// the property only after CreateControl returns, so code in there has to ask the ControlTemplate
// instead.
std::uint32_t StylesOf(const QWidget* control) {
  return control->property(StylesProperty).toUInt();
}

// Never below 1, and 96 when there is no screen, so font heights worked out from it stay usable.
int ScreenDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? std::max(1, static_cast<int>(std::lround(screen->logicalDotsPerInchY()))) : 96;
}

// List box rows whose tab characters run to the list's tab stops, as the system's list boxes
// draw them.
class TabStopDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Draws a row in two steps: the style paints the item with its text emptied, which keeps
  // background and selection in the system's look, then the text goes on top with a layout that
  // knows the tab stops. The text has to be copied before it is cleared.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = item.text;
    item.text.clear();
    const QWidget* widget = item.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    const auto* list = qobject_cast<const QListWidget*>(widget);
    QTextOption layout(Qt::AlignLeft | Qt::AlignVCenter);
    layout.setWrapMode(QTextOption::NoWrap);
    // Read again at each paint, so a new distance or list font shows at the next repaint.
    if (list != nullptr) layout.setTabStopDistance(TabStopPixels(list));
    painter->save();
    painter->setFont(item.font);
    const bool selected = (item.state & QStyle::State_Selected) != 0;
    painter->setPen(item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(QRectF(textRect), text, layout);
    painter->restore();
  }
};

// Scans for the first item that sorts after the text, which relies on the items present being in
// order already. An equal item is passed over, so duplicates stay in order of insertion: "b" added
// to "a", "B", "c" gets position 2.
template <typename List, typename TextAt>
int SortedPosition(const List* list, int count, const QString& text, TextAt textAt) {
  if ((StylesOf(list) & StyleSorted) == 0) return count;
  int position = 0;
  while (position < count && QString::compare(textAt(position), text, Qt::CaseInsensitive) <= 0) ++position;
  return position;
}

}  // namespace

// Works on magnitudes and puts the sign back at the end, because integer division cuts towards
// zero: 7 × 6 / 4 becomes (42 + 2) / 4 = 11, and -7 × 6 / 4 becomes -11. The product of two ints
// fits in 64 bits.
int MulDiv(int a, int b, int c) {
  if (c == 0) return 0;
  const std::int64_t product = static_cast<std::int64_t>(a) * b;
  const std::int64_t half = std::abs(static_cast<std::int64_t>(c)) / 2;
  const bool negative = (product < 0) != (c < 0);
  const std::int64_t magnitude = (std::abs(product) + half) / std::abs(static_cast<std::int64_t>(c));
  const std::int64_t result = negative ? -magnitude : magnitude;
  // The quotient can still leave the int range, as INT32_MIN × 1 / -1 does, and is then held at
  // the nearest limit.
  return static_cast<int>(std::clamp<std::int64_t>(result, INT32_MIN, INT32_MAX));
}

int AverageCharacterWidth(const QFont& font) {
  // As the dialog manager measures it: the mean advance of the 52 letters, rounded.
  static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // Adding 26, half of 52, makes the division round: an advance of 338 is 6.5 per letter and gives
  // 7.
  return (QFontMetrics(font).horizontalAdvance(letters) + 26) / 52;
}

DialogBaseUnits BaseUnitsOf(const QFont& font) { return {AverageCharacterWidth(font), QFontMetrics(font).height()}; }

// Each member is rounded by itself, so a right edge can differ from the converted sum. With
// units.x = 6, x = 1 and width = 1 give 2 + 2 = 4 pixels, while 2 units converted at once give 3.
QRect DialogRectToPixels(const DialogRect& rect, DialogBaseUnits units) {
  return QRect(MulDiv(rect.x, units.x, 4), MulDiv(rect.y, units.y, 8), MulDiv(rect.width, units.x, 4),
               MulDiv(rect.height, units.y, 8));
}

FontSpec TemplateFontSpec(const DialogTemplate& dialogTemplate) {
  FontSpec font;
  // Points are 1/72 inch, so 8 points at 96 dpi give 10.67, rounded to -11. In Windows font
  // descriptions a negative height means the character height without internal leading.
  font.lfHeight = -MulDiv(dialogTemplate.fontPoints, ScreenDpi(), 72);
  font.lfWeight = 400;
  font.lfCharSet = 1;
  SetFaceName(font, dialogTemplate.fontFace);
  return font;
}

QString QtText(const std::string& ansi) { return QString::fromStdString(AnsiToUtf8(ansi)); }
std::string AnsiText(const QString& text) { return Utf8ToAnsi(text.toStdString()); }

TemplateDialog::TemplateDialog(const DialogTemplate& dialogTemplate, QWidget* owner)
    : QDialog(owner), template_(dialogTemplate) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setModal(true);
  setWindowTitle(QtText(dialogTemplate.caption));
  // Must come before the base units are measured and before the controls are created, since they
  // inherit the dialog's font.
  setFont(FontFromSpec(TemplateFontSpec(dialogTemplate)));
  baseUnits_ = BaseUnitsOf(font());
  setFixedSize(MulDiv(dialogTemplate.width, baseUnits_.x, 4), MulDiv(dialogTemplate.height, baseUnits_.y, 8));

  for (const ControlTemplate& control : dialogTemplate.controls) {
    QWidget* widget = CreateControl(control);
    widget->setProperty(StylesProperty, control.styles);
    widget->setObjectName(QStringLiteral("control%1").arg(control.id));
    PlaceControl(widget, DialogRectToPixels(control.rect, baseUnits_));
    // Kept for controls without an id too, so that index i here matches index i in the template's
    // controls. TabStops, DefaultButton and the stacking below rely on that match.
    controls_.push_back(widget);
    // If an id occurs twice, emplace keeps the first control, and Control finds only that one.
    if (control.id != IdNone) byId_.emplace(control.id, widget);
  }
  // The first control of a template lies on top of the others, except that labels lie under
  // every control that takes input: they let clicks through, and a button that a label overlaps
  // shows whole.
  for (int labels = 1; labels >= 0; --labels) {
    // Labels are raised in the first pass and the rest in the second, each from last to first,
    // since the widget raised last ends on top. A label A followed by edits B and C ends up, from
    // the top, as B, C, A.
    for (std::size_t i = controls_.size(); i-- > 0;) {
      if ((dialogTemplate.controls[i].kind == ControlKind::Static) == (labels == 1)) controls_[i]->raise();
    }
  }

  const std::vector<QWidget*> stops = TabStops();
  for (std::size_t i = 1; i < stops.size(); ++i) setTabOrder(stops[i - 1], stops[i]);
  if (!stops.empty()) stops.front()->setFocus();
}

// The widgets are children of the dialog, which deletes them. The handlers capture the id by
// value, so they do not depend on the ControlTemplate reference after this call.
QWidget* TemplateDialog::CreateControl(const ControlTemplate& control) {
  const int id = control.id;
  const QString text = QtText(control.text);
  QWidget* widget = nullptr;
  switch (control.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefaultPushButton: {
      auto* button = new QPushButton(text, this);
      // Push buttons in a QDialog are auto-default unless told otherwise, and the default would
      // then move with the focus. PressEnter handles a focused button itself.
      button->setAutoDefault(false);
      button->setDefault(control.kind == ControlKind::DefaultPushButton);
      connect(button, &QPushButton::clicked, this, [this, id] { IssueCommand(id); });
      widget = button;
      break;
    }
    case ControlKind::AutoCheckBox: {
      auto* box = new QCheckBox(text, this);
      // The clicked signal stays silent when the program calls setChecked, so only a press sends
      // the command.
      connect(box, &QCheckBox::clicked, this, [this, id] { IssueCommand(id); });
      widget = box;
      break;
    }
    case ControlKind::Edit: {
      auto* edit = new QLineEdit(text, this);
      edit->setFrame(control.Has(StyleBorder));
      if (control.Has(StyleDigitsOnly)) {
        // The pattern accepts an empty edit. A validator restrains typing and pasting but not
        // setText, so a reader of the edit cannot count on digits alone.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
      }
      // Connected after the template's text is in place, so that text sends no Changed. Later
      // changes do, including those by the program, so a handler that sets the text of its own
      // edit is entered again.
      connect(edit, &QLineEdit::textChanged, this, [this, id] { IssueCommand(id, Notification::Changed); });
      edit->installEventFilter(this);
      widget = edit;
      break;
    }
    case ControlKind::DropDownList: {
      auto* list = new QComboBox(this);
      // Sent for a choice by the user even if the same item is chosen again, but not when the
      // program sets the current index.
      connect(list, &QComboBox::activated, this, [this, id] { IssueCommand(id, Notification::SelectionChanged); });
      list->installEventFilter(this);
      widget = list;
      break;
    }
    case ControlKind::ListBox: {
      auto* list = new QListWidget(this);
      list->setFrameShape(control.Has(StyleBorder) ? QFrame::StyledPanel : QFrame::NoFrame);
      list->setVerticalScrollBarPolicy(control.Has(StyleVerticalScroll) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
      list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      list->setSelectionMode(QAbstractItemView::SingleSelection);
      if (control.Has(StyleUseTabStops)) {
        list->setProperty(TabStopProperty, DefaultTabStopUnits);
        // The delegate is what makes tab characters count; calling SetTabStops on a list without
        // this style changes no drawing.
        list->setItemDelegate(new TabStopDelegate(list));
      }
      widget = list;
      break;
    }
    case ControlKind::ListView: {
      auto* view = new QTableWidget(this);
      view->setFrameShape(control.Has(StyleBorder) ? QFrame::StyledPanel : QFrame::NoFrame);
      view->setSelectionMode(control.Has(StyleSingleSelection) ? QAbstractItemView::SingleSelection
                                                               : QAbstractItemView::ExtendedSelection);
      view->setSelectionBehavior(QAbstractItemView::SelectRows);
      view->setEditTriggers(QAbstractItemView::NoEditTriggers);
      view->setShowGrid(false);
      view->verticalHeader()->hide();
      view->horizontalHeader()->setSectionsClickable(!control.Has(StyleNoSortHeader));
      view->horizontalHeader()->setHighlightSections(false);
      widget = view;
      break;
    }
    case ControlKind::Static: {
      auto* label = new QLabel(this);
      // Set before the text, so that anything looking like markup is shown literally.
      label->setTextFormat(Qt::PlainText);
      label->setText(text);
      label->setWordWrap(true);
      label->setAlignment((control.Has(StyleCentred) ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
      label->setAttribute(Qt::WA_TransparentForMouseEvents);
      widget = label;
      break;
    }
  }
  // Without the tab stop style a control can still take the focus by a click, but Tab passes it
  // by. Labels are left out because they take no focus at all.
  if (control.kind != ControlKind::Static && !control.Has(StyleTabStop)) widget->setFocusPolicy(Qt::ClickFocus);
  return widget;
}

QWidget* TemplateDialog::Control(int id) const {
  const auto it = byId_.find(id);
  return it != byId_.end() ? it->second : nullptr;
}

std::vector<QWidget*> TemplateDialog::TabStops() const {
  std::vector<QWidget*> stops;
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    if (template_.controls[i].Has(StyleTabStop)) stops.push_back(controls_[i]);
  }
  return stops;
}

QPushButton* TemplateDialog::DefaultButton() const {
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    if (template_.controls[i].kind == ControlKind::DefaultPushButton) return qobject_cast<QPushButton*>(controls_[i]);
  }
  return nullptr;
}

void TemplateDialog::IssueCommand(int id, Notification notification) { Q_EMIT commandIssued(id, notification); }

// The base version is deliberately not called: it would end the dialog at once. The window stays
// open until a receiver of IdCancel calls EndDialog, which goes through done and not through here.
void TemplateDialog::reject() { IssueCommand(IdCancel); }

// Only a push button that is a direct child of the dialog counts as focused. A disabled default
// button swallows Enter, and IdOk is sent only when the template has no default button. Using
// click sends the button's own command by the same path as the mouse.
void TemplateDialog::PressEnter() {
  auto* focused = qobject_cast<QPushButton*>(focusWidget());
  QPushButton* button = focused != nullptr && focused->parentWidget() == this ? focused : DefaultButton();
  if (button == nullptr) {
    IssueCommand(IdOk);
  } else if (button->isEnabled()) {
    button->click();
  }
}

void TemplateDialog::keyPressEvent(QKeyEvent* event) {
  // The Enter key of the numeric keypad carries the keypad modifier, which must not make it differ
  // from Return. With Shift, Ctrl or Alt held, the keys go to QDialog instead.
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (modifiers == Qt::NoModifier) {
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        PressEnter();
        return;
      case Qt::Key_Escape:
        IssueCommand(IdCancel);
        return;
      default:
        break;
    }
  }
  QDialog::keyPressEvent(event);
}

// Sees the edits and drop-down lists, on which CreateControl installs it. It runs before the
// control handles the event and passes the event on, so focus works as usual. The map is keyed by
// id, hence the search by widget; a control without an id reports nothing.
bool TemplateDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
    // A drop-down list opening its own list keeps the focus as far as the dialog is concerned.
    if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
      const auto it = std::find_if(byId_.begin(), byId_.end(), [watched](const auto& entry) { return entry.second == watched; });
      if (it != byId_.end()) {
        IssueCommand(it->first, event->type() == QEvent::FocusIn ? Notification::SetFocus : Notification::KillFocus);
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void PlaceControl(QWidget* control, const QRect& rect) {
  auto* list = qobject_cast<QComboBox*>(control);
  if (list == nullptr) {
    control->setGeometry(rect);
    return;
  }
  // The size hint follows the list's font, so a new font must be set before the control is placed.
  const int fieldHeight = list->sizeHint().height();
  const int itemHeight = std::max(1, QFontMetrics(list->font()).height());
  // With a rectangle 100 high, a field of 22 and items of 13, the remaining 78 pixels show 6
  // items.
  list->setMaxVisibleItems(std::max(1, (rect.height() - fieldHeight) / itemHeight));
  list->setGeometry(rect.x(), rect.y(), rect.width(), fieldHeight);
}

void FitControlToFont(TemplateDialog& dialog, int controlId, const QFont& font, int characters, bool tall) {
  QWidget* control = dialog.Control(controlId);
  if (control == nullptr) return;
  control->setFont(font);
  const QFontMetrics metrics(font, &dialog);
  // With a line height of 16 this is 320 pixels when tall and 24 otherwise. For a drop-down list
  // PlaceControl uses the height only to work out how many items to show.
  const int height = tall ? metrics.height() * 20 : (metrics.height() * 3) / 2;
  PlaceControl(control, QRect(control->geometry().topLeft(), QSize(metrics.maxWidth() * characters, height)));
}

// The limit lives in a property and the handler reads it at each change, so a second call only
// replaces the number and adds no second connection.
void LimitText(QLineEdit* edit, int limit) {
  const bool first = !edit->property(TextLimitProperty).isValid();
  edit->setProperty(TextLimitProperty, limit);
  auto apply = [edit] {
    const int textLimit = edit->property(TextLimitProperty).toInt();
    // setMaxLength cuts longer text, so the maximum never goes below the present length. With a
    // limit of 5 and a text of 8 it is 8; after deleting down to 6 it is 6, and from 5 characters
    // on it stays 5.
    edit->setMaxLength(std::max(textLimit, static_cast<int>(edit->text().size())));
  };
  apply();
  if (first) QObject::connect(edit, &QLineEdit::textChanged, edit, apply);
}

// The position returned holds until another item is inserted before it, which in a sorted list can
// happen with the next call.
int AddString(QComboBox* list, const std::string& ansi) {
  const QString text = QtText(ansi);
  const int position = SortedPosition(list, list->count(), text, [list](int i) { return list->itemText(i); });
  list->insertItem(position, text);
  return position;
}

int AddString(QListWidget* list, const std::string& ansi) {
  const QString text = QtText(ansi);
  const int position = SortedPosition(list, list->count(), text, [list](int i) { return list->item(i)->text(); });
  list->insertItem(position, text);
  return position;
}

void SetTabStops(QListWidget* list, int units) {
  list->setProperty(TabStopProperty, units);
  // Changing a property does not redraw the rows, so the repaint is asked for here.
  list->viewport()->update();
}

int TabStopPixels(const QListWidget* list) {
  const QVariant units = list->property(TabStopProperty);
  // With the default of 32 units and an average character width of 6 the stops lie 48 pixels
  // apart.
  return MulDiv(units.isValid() ? units.toInt() : DefaultTabStopUnits, AverageCharacterWidth(list->font()), 4);
}

// Controls of other kinds give their window title, so a drop-down list does not give its chosen
// item here; a null control gives an empty string.
std::string ControlText(const QWidget* control, std::size_t maxCharacters) {
  QString text;
  if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
    text = edit->text();
  } else if (const auto* label = qobject_cast<const QLabel*>(control)) {
    text = label->text();
  } else if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
    text = button->text();
  } else if (control != nullptr) {
    text = control->windowTitle();
  }
  std::string ansi = AnsiText(text);
  // Cut after the conversion, where one byte is one character, so the limit counts ANSI
  // characters.
  if (ansi.size() > maxCharacters) ansi.resize(maxCharacters);
  return ansi;
}

void SetControlText(QWidget* control, const std::string& ansi) {
  const QString text = QtText(ansi);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    const QVariant limit = edit->property(TextLimitProperty);
    // The maximum must be raised before setText, which would otherwise cut the text. With a limit
    // of 5, a text of 8 characters needs a maximum of 8.
    if (limit.isValid()) edit->setMaxLength(std::max(limit.toInt(), static_cast<int>(text.size())));
    edit->setText(text);
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setText(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setText(text);
  } else if (control != nullptr) {
    control->setWindowTitle(text);
  }
}

}  // namespace rasterbok
