// The application-wide keys: each window's accelerator table, tried in order for every key
// press of the program, whichever of its windows has the focus. None of them acts while a modal
// dialog runs, so that digits can be typed there, except the few marked to (F12, the ranking;
// F11 and Shift+F11, the room display).
#pragma once

#include <QObject>

#include <functional>
#include <optional>
#include <vector>

class QKeyEvent;

namespace rasterbok {

struct Accelerator {
  int key = 0;                                        // Qt::Key
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;   // exactly these must be held
  int command = 0;
  bool anyShift = false;  // a character accelerator: matches with and without Shift
  bool inDialogs = false;  // acts while a modal dialog runs too (a key no dialog types with)
};

// The main window's table: Alt with the buttons' mnemonics, the function keys and the main
// keyboard's digits 1, 2, 3, 4, 5 and 7; F6, F8 and F12 for the evening's players, answers and
// ranking; F11 and Shift+F11 for the room display and its full screen.
std::vector<Accelerator> MainAccelerators();

// The command of the first entry that matches the key and modifiers. Keys of the numeric
// keypad match nothing: only the main keyboard's digits are accelerators.
// inDialog: a modal dialog runs, and only the entries marked inDialogs match.
std::optional<int> MatchAccelerator(const std::vector<Accelerator>& table, int key, Qt::KeyboardModifiers modifiers,
                                    bool inDialog = false);

class ApplicationShortcuts final : public QObject {
  Q_OBJECT

 public:
  // The command and the modifiers that were held.
  using Dispatch = std::function<void(int command, Qt::KeyboardModifiers modifiers)>;

  explicit ApplicationShortcuts(QObject* parent = nullptr);

  // Adds a table; lower priorities get the key first (the help window's table goes before the
  // main window's). The table acts only while active() is true (empty: always).
  void AddTable(int priority, std::vector<Accelerator> table, Dispatch dispatch, std::function<bool()> active = {});

  // Installs the filter on the application.
  void Install();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Table {
    int priority;
    std::vector<Accelerator> entries;
    Dispatch dispatch;
    std::function<bool()> active;
  };
  const Table* Find(const QKeyEvent& key, int& command) const;

  std::vector<Table> tables_;
};

}  // namespace rasterbok
