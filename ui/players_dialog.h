// "Spelers" (F6): the evening's players, added, renamed, removed and put in order, all from the
// keyboard. The name field takes the name; Enter adds it, the buttons' Alt letters do the rest,
// Delete in the list removes the selected player (asking first when it has answers).
#pragma once

#include <QDialog>

#include <functional>
#include <string>

#include "platform/platform.h"
#include "session/evening.h"

class QLineEdit;
class QListWidget;

namespace rasterbok {

// Why a name cannot be used for the player at index (none: a new player), or empty when it can:
// empty, a tab or control character, or already taken by another player (case ignored).
std::string PlayerNameFault(const Evening& evening, const QString& name, int index);

class PlayersDialog final : public QDialog {
  Q_OBJECT

 public:
  // changed: told after every change of the players, while the dialog is open.
  PlayersDialog(Evening& evening, Platform& platform, std::function<void()> changed, QWidget* owner);

  QLineEdit* NameField() const { return nameField_; }
  QListWidget* PlayerList() const { return list_; }

  void AddPlayer();
  void RenamePlayer();
  void RemovePlayer();
  void MovePlayer(int delta);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Refill(int selected);
  bool Refused(const std::string& fault);

  Evening& evening_;
  Platform& platform_;
  std::function<void()> changed_;
  QLineEdit* nameField_ = nullptr;
  QListWidget* list_ = nullptr;
};

}  // namespace rasterbok
