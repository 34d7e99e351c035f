/*
 * Edits the players of an evening in a dialog with one name field and one list. Adding and
 * renaming trim the field's text and pass it through PlayerNameFault and Refused before the
 * evening is touched. After a change Refill rebuilds the list from the evening and sets the
 * selection, and then the changed handler is called if there is one. List rows serve directly as
 * player indexes, so the list must be refilled after every change to the evening.
 */
#include "ui/players_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "files/players_file.h"
#include "platform/ansi_text.h"

namespace rasterbok {
namespace {

// Message boxes take the program's ANSI text; names are UTF-8.
std::string AnsiName(const QString& name) { return Utf8ToAnsi(name.toStdString()); }

}  // namespace

// The faults are checked in order and the first one is returned, in the program's ANSI text, ready
// for a message box. The name is compared as given, so the callers trim it first.
std::string PlayerNameFault(const Evening& evening, const QString& name, int index) {
  if (name.trimmed().isEmpty()) return "Geef een naam voor de speler.";
  if (!IsValidPlayerName(name.toStdString())) {
    return "De naam " + AnsiName(name) + " kan niet: een naam heeft geen tab of stuurteken en is geen regel \"einde\".";
  }
  const std::vector<Player>& players = evening.Players();
  for (std::size_t i = 0; i < players.size(); ++i) {
    // A player does not clash with itself, so "anna" can be renamed to "Anna". With index -1 no
    // player is skipped, and a new "anna" is refused while "Anna" exists.
    if (static_cast<int>(i) == index) continue;
    if (QString::fromStdString(players[i].name).compare(name, Qt::CaseInsensitive) == 0) {
      return "Er is al een speler " + AnsiName(QString::fromStdString(players[i].name)) + ".";
    }
  }
  return {};
}

PlayersDialog::PlayersDialog(Evening& evening, Platform& platform, std::function<void()> changed, QWidget* owner)
    : QDialog(owner), evening_(evening), platform_(platform), changed_(std::move(changed)) {
  setObjectName(QStringLiteral("playersDialog"));
  setWindowTitle(QStringLiteral("Spelers"));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("&Naam:"), this);
  nameField_ = new QLineEdit(this);
  nameField_->setObjectName(QStringLiteral("nameField"));
  label->setBuddy(nameField_);
  layout->addWidget(label);
  layout->addWidget(nameField_);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("playerList"));
  list_->installEventFilter(this);
  layout->addWidget(list_);

  auto* buttons = new QHBoxLayout;
  const auto addButton = [&](const char* caption, const char* name, auto action) {
    auto* button = new QPushButton(QString::fromLatin1(caption), this);
    button->setObjectName(QString::fromLatin1(name));
    // Without this a button with the focus would become the default, and Enter would press that
    // one instead of "Toevoegen".
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, action);
    buttons->addWidget(button);
    return button;
  };
  addButton("&Toevoegen", "addButton", [this] { AddPlayer(); })->setDefault(true);
  addButton("&Hernoemen", "renameButton", [this] { RenamePlayer(); });
  addButton("&Verwijderen", "removeButton", [this] { RemovePlayer(); });
  addButton("&Omhoog", "upButton", [this] { MovePlayer(-1); });
  addButton("Om&laag", "downButton", [this] { MovePlayer(1); });
  addButton("&Sluiten", "closeButton", [this] { accept(); });
  layout->addLayout(buttons);
  // A chosen player's name comes into the field, to be renamed.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    // The row is -1 when nothing is selected, and there is no item to read then.
    if (row >= 0 && row < list_->count()) nameField_->setText(list_->item(row)->text());
  });
  Refill(-1);
  nameField_->setFocus();
  resize(520, 360);
}

void PlayersDialog::Refill(int selected) {
  // With the list's signals blocked, neither the clearing nor the new selection reaches the
  // handler that copies a name into the field, so the field keeps its text. A selected value of -1
  // leaves no row selected.
  const QSignalBlocker quiet(list_);
  list_->clear();
  for (const Player& player : evening_.Players()) list_->addItem(QString::fromStdString(player.name));
  if (selected >= 0 && selected < list_->count()) list_->setCurrentRow(selected);
}

// Returns true when there was a fault, after showing it and putting the focus back in the name
// field, so a caller only has to return.
bool PlayersDialog::Refused(const std::string& fault) {
  if (fault.empty()) return false;
  platform_.ShowMessage({fault, "Rasterbok", MessageIcon::Exclamation, MessageButtons::Ok, true});
  nameField_->setFocus();
  return true;
}

void PlayersDialog::AddPlayer() {
  const QString name = nameField_->text().trimmed();
  if (Refused(PlayerNameFault(evening_, name, -1))) return;
  evening_.AddPlayer(name.toStdString());
  // Selects the last row, where the new player is expected. The field is emptied after that, ready
  // for the next name.
  Refill(static_cast<int>(evening_.Players().size()) - 1);
  nameField_->clear();
  nameField_->setFocus();
  if (changed_) changed_();
}

void PlayersDialog::RenamePlayer() {
  const int row = list_->currentRow();
  if (row < 0) return;
  const QString name = nameField_->text().trimmed();
  // Passing the row leaves the player's own name out of the check for duplicates.
  if (Refused(PlayerNameFault(evening_, name, row))) return;
  evening_.RenamePlayer(static_cast<std::size_t>(row), name.toStdString());
  Refill(row);
  if (changed_) changed_();
}

void PlayersDialog::RemovePlayer() {
  const int row = list_->currentRow();
  if (row < 0) return;
  const auto index = static_cast<std::size_t>(row);
  // A player without answers is removed at once; the question is asked only when there is
  // something to lose.
  if (evening_.HasAnswers(index)) {
    const std::string question = "Wenst U " + AnsiName(QString::fromStdString(evening_.Players()[index].name)) +
                                 " met al de antwoorden te verwijderen?";
    // The answers go for good: Ja must be chosen, not just confirmed.
    if (platform_.ShowMessage({question, "Rasterbok", MessageIcon::Question, MessageButtons::YesNoDefaultNo, true}) !=
        MessageAnswer::Yes) {
      return;
    }
  }
  evening_.RemovePlayer(index);
  // The selection stays on the same row, which now holds the next player. With the last of 3
  // removed, row 2 becomes min(2, 1) = 1; with the only player removed it becomes -1, no
  // selection.
  Refill(std::min(row, static_cast<int>(evening_.Players().size()) - 1));
  if (changed_) changed_();
}

void PlayersDialog::MovePlayer(int delta) {
  const int row = list_->currentRow();
  // When the evening reports that nothing moved, the list stays as it is and the changed handler
  // is not called.
  if (row < 0 || !evening_.MovePlayer(static_cast<std::size_t>(row), delta)) return;
  // The selection goes along with the player, so pressing the button again moves the same one
  // further.
  Refill(row + delta);
  if (changed_) changed_();
}

bool PlayersDialog::eventFilter(QObject* watched, QEvent* event) {
  // Only the list is watched, so Delete in the name field still erases text. Returning true keeps
  // the key from the list itself.
  if (watched == list_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    RemovePlayer();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace rasterbok
