#include "ui/program.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QSessionManager>
#include <QStyle>
#include <QTranslator>

#include <cstdio>
#include <ctime>

#include "engine/wordlist.h"
#include "files/colour_file.h"
#include "files/failure_reason.h"
#include "files/file_output.h"
#include "files/file_set.h"
#include "files/native_file.h"
#include "files/settings_file.h"
#include "files/wordlist_file.h"
#include "install/packaged_start.h"
#include "install/self_install.h"
#include "install/wordlist_address.h"
#include "platform/ansi_text.h"
#include "platform/usable_cores.h"
#include "ui/main_window.h"
#include "ui/shortcuts.h"
#include "ui/startup_args.h"

namespace rasterbok {
namespace {

constexpr int RankingTablePriority = -1;  // F9 in the active ranking window, before the help window's
constexpr int HelpTablePriority = 0;      // the help window's keys come next
constexpr int MainTablePriority = 100;

// The screen's full-screen client size: the work area less a title bar.
std::pair<int, int> FullScreenClientSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {1024, 768};
  const QRect area = screen->availableGeometry();
  const int caption = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
  return {area.width(), std::max(1, area.height() - caption)};
}

// The message that ends the start when the word list cannot be used: a list that cannot be opened
// in the words the installer's users know, a checksum file that cannot be read with its reason,
// damage named as damage.
std::string WordListProblemText(const WordListLoad& load, const std::string& wordListAddress) {
  std::string problem = "Kan woordenlijst niet openen";
  if (load.error == WordListError::CannotOpen && load.checksumUnreadable) {
    problem = "Kan " + FileNameText(WordListChecksumPath("comp.trie")) + " niet lezen: " + FailureReason(load.reason);
  } else if (load.error != WordListError::CannotOpen) {
    problem = "Woordenlijst is beschadigd: " + WordListDamageText(load.error);
  }
  return problem + " - voer de installatie opnieuw uit vanaf " + DownloadPageAddress(wordListAddress);
}

}  // namespace

std::filesystem::path LoadQtDutchTranslation(QTranslator& translator, const std::filesystem::path& programDirectory) {
  const QString name = QStringLiteral("qtbase_nl.qm");
  const QString beside = QFile::decodeName(QByteArray::fromStdString((programDirectory / "translations").string()));
  for (const QString& folder : {beside, QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
    const QString file = QDir(folder).filePath(name);
    if (QFile::exists(file) && translator.load(file)) return std::filesystem::path(QFile::encodeName(file).toStdString());
  }
  return {};
}

Program::Program(Platform& platform, ProgramSetup setup) : platform_(platform), setup_(std::move(setup)) {
  loadGame = [](Program& program, const std::string& path) { program.Window()->LoadGameFile(path); };
}

Program::~Program() {
  shortcuts_.reset();  // its keys reach the window
  window_.reset();
}

std::optional<int> Program::Start() {
  std::optional<int> exitCode = StartUp();
  if (exitCode) programFolderLock_.Reset(NoNativeFile);  // the program ends here
  return exitCode;
}

std::optional<int> Program::StartUp() {
  std::error_code ignored;
  // The working directory moves to the program folder below; the folder must not depend on it.
  setup_.programFolder = std::filesystem::absolute(setup_.programFolder, ignored);
  const int turnCount = TurnCountFromArguments(setup_.arguments, DefaultTurnCount);
  ReadColourFile();
  std::filesystem::remove(setup_.programFolder / "morvo.txt", ignored);

  const StartupSwitches switches = SwitchesFromCommandLine(CommandLineText(setup_.arguments));
  ui_.bestOnly = switches.bestOnly;
  ui_.checkSound = switches.checkSound;
  ui_.showMore = switches.showMore;
  ui_.commonControlsVersion = ListControlsVersion;
  ui_.modulePath = platform_.ProgramPath();
  ui_.programFolder = setup_.programFolder;
  ui_.wordListAddress = setup_.wordListAddress;

  if (std::optional<int> exitCode = CheckProgramFolder()) return exitCode;
  if (std::optional<int> exitCode = TakeProgramFolder()) return exitCode;
  std::filesystem::current_path(setup_.programFolder, ignored);

  auto words = std::make_shared<WordList>();
  if (const WordListLoad load = LoadWordListFile(setup_.programFolder / "comp.trie", *words);
      load.error != WordListError::None) {
    platform_.ShowMessage({WordListProblemText(load, setup_.wordListAddress), "Rasterbok probleem",
                           MessageIcon::Exclamation, MessageButtons::Ok, false});
    return 1;
  }
  InitGameState(state_, std::move(words), turnCount);
  state_.callbacks.diagnostic = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
  state_.blankStays = switches.blankStays;
  InitSettingsForScreen();

  // The racks differ from one run to the next.
  window_ = std::make_unique<MainWindow>(state_, settings_, ui_, platform_, static_cast<std::uint32_t>(std::time(nullptr)));
  if (mainWindowCreated) mainWindowCreated(window_.get());
  QObject::connect(window_.get(), &MainWindow::closeConfirmed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, window_.get(),
                   [this](QSessionManager& manager) { window_->ConfirmEndOfSession(manager); });
  // Made at the top left with the full-screen client size, then maximised (without a window
  // manager the size is all there is).
  if (const QScreen* screen = QGuiApplication::primaryScreen()) window_->setGeometry(screen->availableGeometry());
  window_->showMaximized();

  shortcuts_ = std::make_unique<ApplicationShortcuts>();
  window_->AddRankingShortcuts(*shortcuts_, RankingTablePriority);
  window_->Help().AddShortcuts(*shortcuts_, HelpTablePriority);
  shortcuts_->AddTable(MainTablePriority, MainAccelerators(), [this](int command, Qt::KeyboardModifiers modifiers) {
    window_->Command(command, modifiers.testFlag(Qt::AltModifier));
  });
  shortcuts_->Install();

  for (const std::string& path : GamesToLoad(setup_.arguments)) {
    if (loadGame) loadGame(*this, path);
  }
  window_->OfferRecoveryCopy();
  if (RoomDisplayFromArguments(setup_.arguments)) window_->ToggleRoomDisplay();
  if (const std::optional<PhonesSwitch> phones = PhonesFromArguments(setup_.arguments)) {
    // Exactly the address asked for: a taken port is told, never replaced by another.
    const std::string fault = phones->fault.empty() ? window_->StartPhones(phones->address, phones->port, true)
                                                    : phones->fault;
    if (!fault.empty()) {
      platform_.ShowMessage({Utf8ToAnsi(fault), "Rasterbok probleem", MessageIcon::Exclamation, MessageButtons::Ok, true});
    }
  }
  return std::nullopt;
}

int Program::Run() { return QApplication::exec(); }

void Program::ReadColourFile() {
  if (const std::optional<ColourFile> colours = rasterbok::ReadColourFile(setup_.programFolder)) ui_.colours = *colours;
}

std::optional<int> Program::CheckProgramFolder() {
#ifdef _WIN32
  const FolderCheck check = WindowsFolderCheck(ui_.modulePath.string(), platform_.IsFixedDrive(ui_.modulePath.root_path()));
#else
  // A packaged program runs from a system folder: it takes the user's program folder as it is,
  // made with the packaged word list, and never offers to install itself.
  if (IsPackagedProgram(ui_.modulePath)) {
    PreparePackagedProgramFolder(platform_, setup_.programFolder, PackagedWordList(ui_.modulePath));
    return std::nullopt;
  }
  const FolderCheck check = PosixFolderCheck(ui_.modulePath, setup_.programFolder, platform_.IsFixedDrive(setup_.programFolder));
#endif
  if (check == FolderCheck::CannotRun) {
    platform_.ShowMessage({"Dit programma kan niet draaien op dit systeem!", "Rasterbok", MessageIcon::Stop,
                           MessageButtons::Ok, false});
    return 1;
  }
  if (check == FolderCheck::SelfInstall) {
    return SelfInstallExitCode(SelfInstall(platform_, {setup_.programFolder, ui_.modulePath, setup_.wordListAddress}));
  }
  return std::nullopt;
}

// A second program with the same program folder would write its recovery copy over the first
// one's: it runs only when the user wants it to, and then without a recovery copy.
std::optional<int> Program::TakeProgramFolder() {
  if (TryLockProgramFolder(setup_.programFolder, programFolderLock_)) return std::nullopt;
  if (platform_.ShowMessage({"Rasterbok draait al met deze programmamap. Toch starten zonder herstelkopie?", "Rasterbok",
                             MessageIcon::Question, MessageButtons::YesNo, false}) != MessageAnswer::Yes) {
    return 0;
  }
  ui_.withoutRecoveryCopy = true;
  return std::nullopt;
}

void Program::InitSettingsForScreen() {
  const auto [width, height] = FullScreenClientSize();
  ui_.settingsEnvironment.programFolder = setup_.programFolder;
  ui_.settingsEnvironment.fullScreenWidth = width;
  ui_.settingsEnvironment.fullScreenHeight = height;
  InitSettings(settings_, state_.letterTable, ui_.settingsEnvironment);
  settings_.usableCores = UsableCores();
}

}  // namespace rasterbok
