// The help window: one of the program's two help texts in a top-level window of its own with a
// vertical scroll bar, laid out by LayoutHelpText (ui/help_layout.h), and printed with F9.
//
// At most one help window exists; HelpWindowHost holds it for the run (opening a second time
// brings the first to the front and leaves its text). The window is modeless and has no owner,
// so it stays usable beside the main window and while the settings dialog runs (that dialog is
// modal for the main window only); HelpKeyHook gives F9 its effect there during that dialog.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/settings.h"
#include "platform/platform.h"
#include "ui/help_layout.h"
#include "ui/shortcuts.h"

class QPrinter;
class QScrollBar;

namespace rasterbok {

constexpr int MainHelpTextId = 114;      // F1 in the main window
constexpr int SettingsHelpTextId = 119;  // F1 or "&Help (F1)" in the settings dialog

// The help text of that id from the program's resources (type "MyResource"), prepared by
// PrepareHelpText; nothing when the program carries no such text.
std::optional<std::string> LoadHelpResource(int id);

// The help font: Times New Roman, 12 points at that vertical resolution.
FontSpec HelpFont(int dotsPerInchY);

// Prints the text on an open printer's pages, 12 points, from the top of the first page on, each
// page going on where the previous one stopped. False when the printer could not start the
// document or a page; the document is then aborted.
bool PrintHelpPages(QPrinter& printer, std::string_view text);

class HelpWindowHost;

// How the print dialog ended: cancelled, accepted without a printer that can print, or with one.
enum class PrinterChoice { Cancelled, NoPrinter, Chosen };

// The system's print dialog over owner, without page numbers and selection.
PrinterChoice ChoosePrinterWithDialog(QPrinter& printer, QWidget* owner);

class HelpWindow final : public QWidget {
  Q_OBJECT

 public:
  HelpWindow(HelpWindowHost& host, std::string text);

  // Command 17 prints the text; other commands do nothing.
  void Command(int command);
  void Scroll(HelpScroll request, int thumb = 0);
  // The system's print dialog, then the text on the printer chosen.
  void Print();

  const std::string& Text() const { return text_; }
  int ScrollPosition() const { return scrollPosition_; }
  int ScrollMax() const { return scrollMax_; }
  int LineHeight() const { return lineHeight_; }
  QScrollBar* ScrollBar() const { return scrollBar_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ScrollBarAction(int action);

  HelpWindowHost& host_;
  std::string text_;
  QScrollBar* scrollBar_ = nullptr;
  int scrollPosition_ = 0;
  int scrollMax_ = 100;
  int lineHeight_ = 1;
  int clientHeight_ = 0;
};

// The run's help window (null while it is closed) and the id of the text it shows.
class HelpWindowHost {
 public:
  explicit HelpWindowHost(Platform& platform);
  ~HelpWindowHost();
  HelpWindowHost(const HelpWindowHost&) = delete;
  HelpWindowHost& operator=(const HelpWindowHost&) = delete;

  // Brings the open window to the front, or opens one with the text of that id. A text the
  // program does not carry ends the process with exit code 1.
  void OpenHelpWindow(int textId);

  HelpWindow* Window() const { return window_; }
  int TextId() const { return textId_; }
  Platform& Messages() const { return platform_; }

  // The help window's keys: F9 gives command 17.
  static std::vector<Accelerator> Accelerators();
  // Adds them to the application's keys with that priority; they act while the window is open.
  void AddShortcuts(ApplicationShortcuts& shortcuts, int priority);

  // Seams, set by tests. Where the texts come from.
  std::function<std::optional<std::string>(int id)> loadText = LoadHelpResource;
  // Ends the process (a help text is missing).
  std::function<void(int exitCode)> exitProcess;
  // Lets the user choose and set up the printer. Empty: the system's print dialog.
  std::function<PrinterChoice(QPrinter& printer, QWidget* owner)> choosePrinter;

 private:
  Platform& platform_;
  QPointer<HelpWindow> window_;
  int textId_ = MainHelpTextId;
};

// F9 for the help window while a modal dialog runs (the settings dialog): the key pressed in the
// help window prints it, as the help window's own key table does outside dialogs. Lives as long
// as the dialog runs.
class HelpKeyHook final : public QObject {
 public:
  explicit HelpKeyHook(HelpWindowHost& host);
  ~HelpKeyHook() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  HelpWindowHost& host_;
};

}  // namespace rasterbok
