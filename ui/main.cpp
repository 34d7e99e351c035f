// The program's entry point: the Qt application, the platform, and the start-up of
// ui/program.h.
#include <QApplication>
#include <QFile>
#include <QTranslator>

#include <cstdlib>

#include "install/wordlist_address.h"
#include "platform/program_folder.h"
#include "platform/qt_platform.h"
#include "ui/program.h"
#include "ui/startup_args.h"

// The locals are destroyed in reverse order, so the program goes before the platform it was given,
// and the translator before the application.
int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);  // the main window's closing question decides
  QTranslator qtDutch;
  const QByteArray programDirectory = QFile::encodeName(QApplication::applicationDirPath());
  if (!rasterbok::LoadQtDutchTranslation(qtDutch, programDirectory.toStdString()).empty()) {
    QApplication::installTranslator(&qtDutch);
  }

  rasterbok::ProgramSetup setup;
  // Starts at 1, because argv[0] is the name the program was started with.
  for (int i = 1; i < argc; ++i) setup.arguments.emplace_back(argv[i]);
  setup.programFolder =
      rasterbok::ProgramFolder(rasterbok::EnvironmentPath("RASTERBOK_HOME"), rasterbok::EnvironmentPath("HOME"));
  setup.wordListAddress = rasterbok::WordListAddress(std::getenv("RASTERBOK_WORDLIST_URL"));

  rasterbok::QtPlatform platform;
  rasterbok::Program program(platform, std::move(setup));
  // Set before Start(), so that the hook is in place by the time the window is made.
  program.mainWindowCreated = [&](QWidget* window) { platform.SetMainWindow(window); };
  // A value from Start() ends the process with that code and Run() is not reached; an empty one
  // means carry on.
  if (const std::optional<int> exitCode = program.Start()) return *exitCode;
  return program.Run();
}
