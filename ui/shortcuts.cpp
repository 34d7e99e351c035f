/*
 * Turns key presses anywhere in the program into command numbers. An event filter on the
 * application looks at each key event before the widget does, walks the active tables in priority
 * order and hands the first match to that table's dispatch function. Without a match the event
 * goes on to its widget as usual. The tables are read afresh for each event, so one may be added
 * before or after the filter is installed.
 */
#include "ui/shortcuts.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>

#include "ui/main_layout.h"

namespace rasterbok {
namespace {

// Other modifier bits, such as the group switch, are masked out before the exact comparison, which
// they would otherwise spoil.
constexpr Qt::KeyboardModifiers HeldModifiers = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

}  // namespace

std::vector<Accelerator> MainAccelerators() {
  std::vector<Accelerator> table;
  for (const ButtonSpec& button : ButtonTable) {
    // The mnemonic must be a lower case letter: 'c' gives Key_A + 2, which is Key_C, while an
    // upper case one would land below Key_A.
    const int key = Qt::Key_A + (button.mnemonic - 'a');  // the lower and the upper case entry
    table.push_back({key, Qt::AltModifier, button.command, true});
  }
  const auto add = [&](int key, Qt::KeyboardModifiers modifiers, int command) {
    table.push_back({key, modifiers, command, false});
  };
  add(Qt::Key_F2, Qt::NoModifier, CommandSettings);
  add(Qt::Key_2, Qt::NoModifier, CommandSettings);
  add(Qt::Key_F7, Qt::NoModifier, CommandWordCheck);
  add(Qt::Key_7, Qt::NoModifier, CommandWordCheck);
  add(Qt::Key_F3, Qt::NoModifier, CommandClockKey);
  add(Qt::Key_3, Qt::NoModifier, CommandClockKey);
  // Modifiers are compared exactly, so Alt with the key needs an entry of its own beside the plain
  // one.
  add(Qt::Key_F3, Qt::AltModifier, CommandClockKey);
  add(Qt::Key_F5, Qt::NoModifier, CommandDraw);
  add(Qt::Key_5, Qt::NoModifier, CommandDraw);
  add(Qt::Key_F5, Qt::AltModifier, CommandDraw);
  add(Qt::Key_F5, Qt::ControlModifier, CommandEnterNextTurn);
  add(Qt::Key_F1, Qt::NoModifier, CommandHelp);
  add(Qt::Key_1, Qt::NoModifier, CommandHelp);
  add(Qt::Key_F4, Qt::NoModifier, CommandFirstBestMove);
  add(Qt::Key_4, Qt::NoModifier, CommandFirstBestMove);
  add(Qt::Key_F10, Qt::NoModifier, CommandTurnEntry);
  add(Qt::Key_F6, Qt::NoModifier, CommandPlayers);
  add(Qt::Key_F8, Qt::NoModifier, CommandAnswers);
  add(Qt::Key_F8, Qt::ControlModifier, CommandPhones);
  // The ranking shows whatever runs, also over the answers dialog that it follows.
  table.push_back({Qt::Key_F12, Qt::NoModifier, CommandRanking, false, true});
  // So does the room display, which is only looked at.
  table.push_back({Qt::Key_F11, Qt::NoModifier, CommandRoomDisplay, false, true});
  table.push_back({Qt::Key_F11, Qt::ShiftModifier, CommandRoomFullScreen, false, true});
  return table;
}

std::optional<int> MatchAccelerator(const std::vector<Accelerator>& table, int key, Qt::KeyboardModifiers modifiers,
                                    bool inDialog) {
  // Qt reports a keypad 5 as Key_5 with this extra bit, so without the test it would match the
  // entry of the main keyboard's 5.
  if (modifiers & Qt::KeypadModifier) return std::nullopt;
  const Qt::KeyboardModifiers held = modifiers & HeldModifiers;
  for (const Accelerator& entry : table) {
    if (entry.key != key || (inDialog && !entry.inDialogs)) continue;
    // With anyShift, Alt+Shift+C is compared as Alt alone. Such an entry must not list Shift
    // itself, or it could never match.
    const Qt::KeyboardModifiers compared = entry.anyShift ? (held & ~Qt::ShiftModifier) : held;
    if (compared == entry.modifiers) return entry.command;
  }
  return std::nullopt;
}

ApplicationShortcuts::ApplicationShortcuts(QObject* parent) : QObject(parent) {}

void ApplicationShortcuts::AddTable(int priority, std::vector<Accelerator> table, Dispatch dispatch,
                                    std::function<bool()> active) {
  tables_.push_back({priority, std::move(table), std::move(dispatch), std::move(active)});
  // The stable sort keeps tables of equal priority in the order they were added. Adding can move
  // the stored tables, so a pointer from Find holds only until the next call.
  std::stable_sort(tables_.begin(), tables_.end(), [](const Table& a, const Table& b) { return a.priority < b.priority; });
}

// The QApplication must exist by now.
void ApplicationShortcuts::Install() { qApp->installEventFilter(this); }

// Sets command only when a table matches. An inactive table is passed over, and the key can still
// match in a later one.
const ApplicationShortcuts::Table* ApplicationShortcuts::Find(const QKeyEvent& key, int& command) const {
  const bool inDialog = QApplication::activeModalWidget() != nullptr;
  for (const Table& table : tables_) {
    if (table.active && !table.active()) continue;
    if (const std::optional<int> match = MatchAccelerator(table.entries, key.key(), key.modifiers(), inDialog)) {
      command = *match;
      return &table;
    }
  }
  return nullptr;
}

bool ApplicationShortcuts::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) {
    return QObject::eventFilter(watched, event);
  }
  auto* key = static_cast<QKeyEvent*>(event);
  int command = 0;
  const Table* table = Find(*key, command);
  if (table == nullptr) return QObject::eventFilter(watched, event);
  if (event->type() == QEvent::ShortcutOverride) {
    // Ours, not a widget shortcut's (a button's own Alt mnemonic): the key press follows.
    event->accept();
    return true;
  }
  // The unmasked modifiers go along, so the receiver can still see a Shift that the match ignored.
  table->dispatch(command, key->modifiers());
  // Stops the event here, so a matched digit is not also typed into the focused widget.
  return true;
}

}  // namespace rasterbok
