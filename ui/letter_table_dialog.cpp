/*
 * Lets the user edit the game's letter table through two nested modal dialogs. The outer dialog
 * fills a list from a table held by reference, and each change goes into that table first, after
 * which RewriteRow renews the row's texts from it. A row's edit dialog writes to the same table on
 * OK, so the outer dialog needs only the exit code to know whether to refresh. The outer dialog's
 * copy from construction undoes presets and row edits alike on Cancel.
 */
#include "ui/letter_table_dialog.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>

#include "ui/font_spec.h"
#include "ui/settings_dialog.h"

namespace rasterbok {
namespace {

constexpr int LetterColumn = 0;
constexpr int CountColumn = 1;
constexpr int ValueColumn = 2;
constexpr int EntryLimit = 2;               // characters of the count and value edits
constexpr std::size_t MaxReadCharacters = 15;

// The lookup runs on the first call only; later dialogs reuse the pointer kept in the static.
const DialogTemplate& TableTemplate() {
  static const DialogTemplate* const found = FindDialogTemplate(121);
  return *found;
}

const DialogTemplate& EntryTemplate() {
  static const DialogTemplate* const found = FindDialogTemplate("LetterConfig");
  return *found;
}

QTableWidgetItem* Cell(const std::string& text) {
  auto* item = new QTableWidgetItem(QtText(text));
  item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return item;
}

}  // namespace

std::string LetterTableLetter(int index, char blankSymbol) {
  return std::string(1, index == 0 ? blankSymbol : TileCharacter(index));
}

// Multiplies before dividing, since 30 / 107 alone would be 0 in integers. A list 300 wide gives
// 84, 84 and 112, which leaves 20 for the stretched last column.
std::array<int, 3> LetterTableColumnWidths(int listWidth) {
  return {listWidth * 30 / 107, listWidth * 30 / 107, listWidth * 40 / 107};
}

std::string LetterEntryCaption(int index) {
  if (index == 0) return "Aantal blanco's";
  return std::string("Aantal en waarde van letter ") + TileCharacter(index);
}

// opened_ is copied here, before anything can change the table; table_ stays a reference, so the
// caller's table must outlive the dialog.
LetterTableDialog::LetterTableDialog(QWidget* owner, LetterTable& table, char blankSymbol)
    : TemplateDialog(TableTemplate(), owner), table_(table), opened_(table) {
  connect(this, &TemplateDialog::commandIssued, this, &LetterTableDialog::OnCommand);
  FillList(blankSymbol);
}

QTableWidget* LetterTableDialog::List() const { return ControlAs<QTableWidget>(LetterTableList); }

void LetterTableDialog::FillList(char blankSymbol) {
  QTableWidget* list = List();
  list->setShowGrid(true);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The row and column counts must be set before any setItem call, because the list has no cells
  // to put items in until then.
  list->setRowCount(LetterKinds);
  list->setColumnCount(3);
  const std::array<const char*, 3> titles{"Letter", "Aantal", "Puntenwaarde"};
  const std::array<int, 3> widths = LetterTableColumnWidths(list->width());
  for (int column = 0; column < 3; ++column) {
    auto* header = new QTableWidgetItem(QString::fromLatin1(titles[static_cast<std::size_t>(column)]));
    header->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list->setHorizontalHeaderItem(column, header);
    list->setColumnWidth(column, widths[static_cast<std::size_t>(column)]);
  }
  list->horizontalHeader()->setStretchLastSection(true);  // the last column fills the rest
  for (int index = 0; index < LetterKinds; ++index) {
    list->setItem(index, LetterColumn, Cell(LetterTableLetter(index, blankSymbol)));
    RewriteRow(index);
  }
  // A double click or Enter on a row edits it; Enter does not press the dialog's default button.
  connect(list, &QTableWidget::cellDoubleClicked, this, [this] { EditSelectedEntry(); });
  list->installEventFilter(this);
}

// Puts new items in place of the old ones, which the list owns and deletes, so no pointer to a
// count or value cell may be kept across this call.
void LetterTableDialog::RewriteRow(int index) {
  const auto kind = static_cast<std::size_t>(index);
  List()->setItem(index, CountColumn, Cell(std::to_string(table_.counts[kind])));
  List()->setItem(index, ValueColumn, Cell(std::to_string(table_.values[kind])));
}

void LetterTableDialog::EditSelectedEntry() {
  const QList<QTableWidgetItem*> selected = List()->selectedItems();
  // With no selection the index becomes -1, and the range check below then returns before the
  // index reaches the table's arrays.
  const int index = selected.isEmpty() ? -1 : selected.front()->row();
  if (index < 0 || index >= LetterKinds) return;
  LetterEntryDialog entry(this, table_, index);
  entry.setWindowModality(Qt::WindowModal);
  if (entry.exec() == IdOk) RewriteRow(index);
}

void LetterTableDialog::OnCommand(int id, Notification notification) {
  if (notification != Notification::Clicked) return;
  switch (id) {
    case LetterTableOud:
    case LetterTableMiddel:
    case LetterTableNieuw: {
      const LetterPreset preset = id == LetterTableOud      ? LetterPreset::Oud
                                  : id == LetterTableMiddel ? LetterPreset::Middel
                                                            : LetterPreset::Nieuw;
      // A preset goes straight into the table, so every row is rewritten afterwards; Cancel can
      // still undo it.
      ApplyLetterPreset(table_, preset);
      for (int index = 0; index < LetterKinds; ++index) RewriteRow(index);
      break;
    }
    case IdOk:
      EndDialog(IdOk);
      break;
    case IdCancel:
      table_ = opened_;
      EndDialog(IdCancel);
      break;
    default:
      break;
  }
}

bool LetterTableDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == List() && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
      EditSelectedEntry();
      // Returning true stops the key here; Enter with a modifier such as Ctrl goes on to the base
      // class.
      return true;
    }
  }
  return TemplateDialog::eventFilter(watched, event);
}

// Any result other than IdOk is reported as IdCancel, so callers have two outcomes to handle.
int ShowLetterTableDialog(QWidget* owner, LetterTable& table, char blankSymbol) {
  LetterTableDialog dialog(owner, table, blankSymbol);
  dialog.setWindowModality(Qt::WindowModal);  // the help window stays usable
  if (dialog.exec() == IdOk) return IdOk;
  return IdCancel;
}

// The index is used on the arrays unchecked and must lie from 0 to LetterKinds - 1, which
// EditSelectedEntry ensures.
LetterEntryDialog::LetterEntryDialog(QWidget* owner, LetterTable& table, int index)
    : TemplateDialog(EntryTemplate(), owner), table_(table), index_(index) {
  connect(this, &TemplateDialog::commandIssued, this, &LetterEntryDialog::OnCommand);
  setWindowTitle(QtText(LetterEntryCaption(index)));
  // The blank's value cannot be edited, but the field is still filled below and read again on OK.
  if (index == 0) Control(LetterEntryValue)->setEnabled(false);
  const QFont guiFont = FontFromSpec(DefaultGuiFont());
  const auto kind = static_cast<std::size_t>(index);
  for (const auto& [id, value] : {std::pair{LetterEntryCount, table.counts[kind]}, std::pair{LetterEntryValue, table.values[kind]}}) {
    FitControlToFont(*this, id, guiFont, EntryLimit, false);
    auto* edit = ControlAs<QLineEdit>(id);
    LimitText(edit, EntryLimit);
    SetControlText(edit, std::to_string(value));
  }
  Control(LetterEntryCount)->setFocus();
}

void LetterEntryDialog::OnCommand(int id, Notification notification) {
  if (notification != Notification::Clicked) return;
  if (id == IdOk) {
    const auto kind = static_cast<std::size_t>(index_);
    // Count and value are stored independently: a field that yields no number leaves its old entry
    // in place, and the dialog still closes with IdOk.
    if (const auto count = NumberFieldValue(ControlText(Control(LetterEntryCount), MaxReadCharacters))) {
      table_.counts[kind] = *count;
    }
    if (const auto value = NumberFieldValue(ControlText(Control(LetterEntryValue), MaxReadCharacters))) {
      table_.values[kind] = *value;
    }
    EndDialog(IdOk);
  } else if (id == IdCancel) {
    EndDialog(IdCancel);
  }
}

}  // namespace rasterbok
