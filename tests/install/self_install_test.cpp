/*
 * Runs the installer against a temporary folder, a scripted platform that answers its questions
 * and records its calls, and a local server that supplies the word list. The installer asks first,
 * then makes the folder, downloads the list, writes a folder listing to morvo.txt and copies the
 * program last. A failure stops the steps after it, so the tests read from the files present how
 * far it came. The remaining tests check the folder listing and the choice of download address by
 * themselves.
 */
#include "install/self_install.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cerrno>
#include <fstream>

#include <gtest/gtest.h>

#include "install/folder_listing.h"
#include "install/wordlist_address.h"
#include "platform/qt_platform.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/temp_folder.h"

namespace rasterbok {
namespace {

const std::string Question = "Wenst U het programma op de harde schijf te installeren?";
const std::string DownloadFailure = "Kon de woordenlijst niet ophalen van de website";

// A machine with the running program elsewhere, the install folder not made yet and the word
// list served on the loopback address; downloads are real.
class SelfInstallTest : public ::testing::Test {
 protected:
  // The server and the files must exist before setup_ can name them. The install folder is only
  // named here, so each test decides whether it exists beforehand.
  SelfInstallTest() {
    server_.Serve("/s/KVL/comp.trie", "the word list");
    // Replaces the scripted download by the real one, so the tests also cover the request and the
    // writing of the target. Tests of a broken download put their own function here.
    platform_.download = [](const std::string& address, const std::filesystem::path& target) {
      return DownloadToFile(address, target);
    };
    std::filesystem::create_directory(machine_ / "elsewhere");
    setup_.modulePath = machine_.Write("elsewhere/Tavik2002", "the program");
    setup_.programFolder = machine_ / "Rasterbok";
    setup_.wordListAddress = server_.Address("http", "/s/KVL/comp.trie").toStdString();
  }

  // Worked out at each call from setup_, so it follows a test that changes the install folder.
  std::filesystem::path Target() const { return setup_.programFolder / ProgramCopyName(); }

  // Declared first and therefore destroyed last: the folder outlives the server and the platform
  // that work with it.
  TempFolder machine_;
  LoopbackHttpServer server_;
  ScriptedPlatform platform_;
  SelfInstallSetup setup_;
};

// The question must come before any effect. One message, no recorded file call, no folder and no
// request to the server together show that nothing was started. Declining is no failure, so the
// exit code is 0.
TEST_F(SelfInstallTest, NoDoesNothing) {
  platform_.answers = {MessageAnswer::No};
  const SelfInstallResult result = SelfInstall(platform_, setup_);
  EXPECT_EQ(result, SelfInstallResult::Declined);
  EXPECT_EQ(SelfInstallExitCode(result), 0);
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0],
            (MessageRequest{Question, "Rasterbok", MessageIcon::Question, MessageButtons::YesNo, false}));
  EXPECT_TRUE(platform_.fileCalls.empty());
  EXPECT_FALSE(std::filesystem::exists(setup_.programFolder));
  EXPECT_EQ(server_.RequestCount(), 0);
}

TEST_F(SelfInstallTest, YesCreatesDownloadsListsAndCopies) {
  platform_.answers = {MessageAnswer::Yes};
  // The checksum of an earlier list would refuse the downloaded one.
  std::filesystem::create_directories(setup_.programFolder);
  // The stream is a temporary and closes at the end of this statement, so the checksum file is
  // complete before the installer runs. Its 64 zeros do not match the served list.
  std::ofstream(setup_.programFolder / "comp.trie.sha256") << std::string(64, '0') << "  comp.trie\n";
  const SelfInstallResult result = SelfInstall(platform_, setup_);
  EXPECT_EQ(result, SelfInstallResult::Installed);
  EXPECT_EQ(SelfInstallExitCode(result), 0);

  EXPECT_EQ(TempFolder::Read(setup_.programFolder / "comp.trie"), "the word list");
  EXPECT_FALSE(std::filesystem::exists(setup_.programFolder / "comp.trie.sha256"));
  EXPECT_EQ(TempFolder::Read(Target()), "the program");
  // The listing was taken after the download and before the copy.
  const std::string log = TempFolder::Read(setup_.programFolder / "morvo.txt");
  EXPECT_NE(log.find(" Directory of "), std::string::npos);
  EXPECT_NE(log.find(" comp.trie\r\n"), std::string::npos);
  // The program's name is missing from the listing although the file is there by now, which proves
  // that the listing came before the copy.
  EXPECT_EQ(log.find(ProgramCopyName()), std::string::npos);

  ASSERT_EQ(platform_.messages.size(), 2u);
  EXPECT_EQ(platform_.messages[1].text, InstalledMessage(setup_.programFolder));
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(platform_.messages[1].text.rfind("Rasterbok [Versie: 13 maart 2026]\n", 0), 0u);
  EXPECT_EQ(platform_.messages[1].icon, MessageIcon::None);
  // The exact order matters. Attributes are reset before the copy, so that a read-only earlier
  // program does not block it, and again afterwards on the new file. CreateFolder is called even
  // though this test made the folder itself.
  EXPECT_EQ(platform_.fileCalls,
            (std::vector<std::string>{"CreateFolder " + setup_.programFolder.string(),
                                      "Download " + setup_.wordListAddress + " " + (setup_.programFolder / "comp.trie").string(),
                                      "SetNormalAttributes " + Target().string(),
                                      "CopyFile " + setup_.modulePath.string() + " " + Target().string(),
                                      "SetNormalAttributes " + Target().string()}));
}

// The Windows program's folder lists the DLLs and plugins it needs beside it: they go with it,
// the word list is downloaded all the same, and nothing outside the folder is reached.
TEST_F(SelfInstallTest, TheFilesListedBesideTheProgramGoWithIt) {
  platform_.answers = {MessageAnswer::Yes};
  // Only two of these lines name something to copy. The program's own name is left out because it
  // is copied separately, comp.trie because it is downloaded, and the blank line and the two paths
  // leading out of the folder are skipped.
  machine_.Write("elsewhere/rasterbok-files.txt", std::string(ProgramCopyName()) +
                 "\r\nQt6Core.dll\r\nplatforms\\qwindows.dll\r\ncomp.trie\r\n..\\outside.dll\r\nC:\\x.dll\r\n\r\n");
  machine_.Write("elsewhere/Qt6Core.dll", "core");
  std::filesystem::create_directory(machine_ / "elsewhere/platforms");
  machine_.Write("elsewhere/platforms/qwindows.dll", "platform");
  // A decoy: if it were copied along, it would replace the downloaded list, and the check on
  // comp.trie below would read "an old list".
  machine_.Write("elsewhere/comp.trie", "an old list");
  // Lies exactly where "..\outside.dll" leads from the program's folder, so it is left out because
  // of its path and not because it is absent.
  machine_.Write("outside.dll", "not the program's");

  // The list file itself comes first, so that the installed copy has its list beside it too.
  // Backslashes in the list become folder separators.
  EXPECT_EQ(ProgramCompanions(setup_.modulePath),
            (std::vector<std::filesystem::path>{"rasterbok-files.txt", "Qt6Core.dll", "platforms/qwindows.dll"}));
  EXPECT_EQ(SelfInstall(platform_, setup_), SelfInstallResult::Installed);
  EXPECT_EQ(TempFolder::Read(Target()), "the program");
  EXPECT_EQ(TempFolder::Read(setup_.programFolder / "Qt6Core.dll"), "core");
  EXPECT_EQ(TempFolder::Read(setup_.programFolder / "platforms/qwindows.dll"), "platform");
  EXPECT_TRUE(std::filesystem::exists(setup_.programFolder / "rasterbok-files.txt"));
  EXPECT_EQ(TempFolder::Read(setup_.programFolder / "comp.trie"), "the word list");
  // The recursive walk counts folders as well as files, so one file too many anywhere below the
  // install folder changes the total.
  EXPECT_EQ(std::distance(std::filesystem::recursive_directory_iterator(setup_.programFolder),
                          std::filesystem::recursive_directory_iterator()),
            7);  // the program, the list, two DLLs, their folder, the word list, morvo.txt
}

TEST_F(SelfInstallTest, FailedDownloadTellsAndCopiesNothing) {
  // The server was given no such path, so the download fails with a real answer from a running
  // server.
  setup_.wordListAddress = server_.Address("http", "/s/KVL/missing.trie").toStdString();
  platform_.answers = {MessageAnswer::Yes};
  const SelfInstallResult result = SelfInstall(platform_, setup_);
  EXPECT_EQ(result, SelfInstallResult::DownloadFailed);
  EXPECT_EQ(SelfInstallExitCode(result), 1);
  ASSERT_EQ(platform_.messages.size(), 2u);
  EXPECT_EQ(platform_.messages[1],
            (MessageRequest{DownloadFailure, "Rasterbok", MessageIcon::Stop, MessageButtons::Ok, false}));
  EXPECT_FALSE(std::filesystem::exists(Target()));
  // The listing follows the download, so a failed download must leave no log either.
  EXPECT_FALSE(std::filesystem::exists(setup_.programFolder / "morvo.txt"));
  EXPECT_FALSE(std::filesystem::exists(setup_.programFolder / "comp.trie"));
  // The folder it made is taken away again: nothing is left behind.
  EXPECT_EQ(platform_.fileCalls.front(), "CreateFolder " + setup_.programFolder.string());
  EXPECT_FALSE(std::filesystem::exists(setup_.programFolder));
}

// Three runs with a failing download: into a new folder, into a folder with an old list, and into
// a folder without one. To clean up properly the installer has to know from before the download
// whether the folder and the list were already there.
TEST_F(SelfInstallTest, FailedDownloadRemovesOnlyWhatTheInstallerMade) {
  // A download that leaves part of a file behind before it fails.
  platform_.download = [](const std::string&, const std::filesystem::path& target) {
    // The stream closes at the end of the statement, so the partial file is really on disk when
    // the failure is reported.
    std::ofstream(target, std::ios::binary) << "half a list";
    return DownloadResult{false, "connection reset"};
  };
  platform_.answers = {MessageAnswer::Yes};
  EXPECT_EQ(SelfInstall(platform_, setup_), SelfInstallResult::DownloadFailed);
  EXPECT_FALSE(std::filesystem::exists(setup_.programFolder));

  // An existing folder keeps its files, its word list too, whatever the download did to it.
  std::filesystem::create_directory(setup_.programFolder);
  machine_.Write("Rasterbok/Tavik2002.cfg", "settings");
  machine_.Write("Rasterbok/comp.trie", "the old list");
  platform_.answers = {MessageAnswer::Yes};
  // This download never touches its target. The old list therefore survives only if the installer
  // neither clears it beforehand nor removes it after the failure.
  platform_.download = [](const std::string&, const std::filesystem::path&) {
    return DownloadResult{false, "no network"};
  };
  EXPECT_EQ(SelfInstall(platform_, setup_), SelfInstallResult::DownloadFailed);
  EXPECT_EQ(TempFolder::Read(setup_.programFolder / "Tavik2002.cfg"), "settings");
  EXPECT_EQ(TempFolder::Read(setup_.programFolder / "comp.trie"), "the old list");

  // A new word list in an existing folder goes again; the folder stays.
  std::filesystem::remove(setup_.programFolder / "comp.trie");
  platform_.answers = {MessageAnswer::Yes};
  platform_.download = [](const std::string&, const std::filesystem::path& target) {
    std::ofstream(target, std::ios::binary) << "half a list";
    return DownloadResult{false, "connection reset"};
  };
  EXPECT_EQ(SelfInstall(platform_, setup_), SelfInstallResult::DownloadFailed);
  // The partial list goes because this run made it, while the settings file was there before and
  // must stay.
  EXPECT_FALSE(std::filesystem::exists(setup_.programFolder / "comp.trie"));
  EXPECT_EQ(TempFolder::Read(setup_.programFolder / "Tavik2002.cfg"), "settings");
}

TEST_F(SelfInstallTest, ReadOnlyEarlierCopyIsReplaced) {
  std::filesystem::create_directory(setup_.programFolder);
  machine_.Write("Rasterbok/" + std::string(ProgramCopyName()), "an older program");
  // Marks the earlier program as read-only in the scripted platform. The set being empty at the
  // end shows that the mark was taken off the target.
  platform_.readOnly = {Target()};
  platform_.answers = {MessageAnswer::Yes};
  EXPECT_EQ(SelfInstall(platform_, setup_), SelfInstallResult::Installed);
  EXPECT_EQ(TempFolder::Read(Target()), "the program");
  EXPECT_TRUE(platform_.readOnly.empty());
}

TEST_F(SelfInstallTest, FailedCopyNamesTheTargetAndTheError) {
  // This also makes the install folder, as the parent of the target, so the steps before the copy
  // succeed and the copy is the first to fail.
  std::filesystem::create_directories(Target());  // a folder where the program should go
  platform_.answers = {MessageAnswer::Yes};
  EXPECT_EQ(SelfInstall(platform_, setup_), SelfInstallResult::CopyFailed);
  ASSERT_EQ(platform_.messages.size(), 2u);
#ifdef _WIN32
  constexpr int FolderInTheWay = 5;  // ERROR_ACCESS_DENIED
#else
  // POSIX gives this error when a folder is opened for writing. The number is part of the message,
  // so the expected text differs by platform.
  constexpr int FolderInTheWay = EISDIR;
#endif
  EXPECT_EQ(platform_.messages[1].text,
            "Installatie van " + Target().string() + " mislukt. Fout=" + std::to_string(FolderInTheWay));
  EXPECT_EQ(platform_.messages[1].icon, MessageIcon::Stop);
  // A failed copy leaves the downloaded list in place, unlike a failed download, which is cleaned
  // up.
  EXPECT_EQ(TempFolder::Read(setup_.programFolder / "comp.trie"), "the word list");
}

TEST(FolderListing, ListsEveryEntryAndAppends) {
  TempFolder folder;
  // Seven digits, so that the size needs two thousands separators: 1.234.567.
  folder.Write("comp.trie", std::string(1234567, 'x'));
  std::filesystem::create_directory(folder / "resultaten");
  const std::string listing = FolderListing(folder.Path());
  EXPECT_EQ(listing.rfind(" Directory of " + folder.Path().string() + "\r\n\r\n", 0), 0u);
  EXPECT_NE(listing.find("         1.234.567 comp.trie\r\n"), std::string::npos);
  EXPECT_NE(listing.find("<DIR>          resultaten\r\n"), std::string::npos);
  // The folder's own "." entry is listed before its files.
  EXPECT_LT(listing.find(" .\r\n"), listing.find(" comp.trie"));
  EXPECT_NE(listing.find("1 File(s)      1.234.567 bytes\r\n"), std::string::npos);
  // "." and ".." count as folders beside "resultaten", which makes three.
  EXPECT_NE(listing.find("3 Dir(s)\r\n"), std::string::npos);

  // The log lies outside the folder being listed, so writing it adds no entry to the next listing.
  // Two calls must give the same text twice, which shows that the second appends and does not
  // overwrite.
  const auto log = folder / "log.txt";
  EXPECT_TRUE(AppendFolderListing(folder / "resultaten", log));
  EXPECT_TRUE(AppendFolderListing(folder / "resultaten", log));
  const std::string twice = FolderListing(folder / "resultaten");
  EXPECT_EQ(TempFolder::Read(log), twice + twice);
  // An absent folder still gets its heading line, followed by the message, and is not treated as
  // an error.
  EXPECT_EQ(FolderListing(folder / "absent"), " Directory of " + (folder / "absent").string() + "\r\n\r\nFile Not Found\r\n");
  EXPECT_FALSE(AppendFolderListing(folder.Path(), folder / "resultaten"));  // a folder is no log file
#ifndef _WIN32  // Windows has no named pipes in a folder
  ASSERT_EQ(mkfifo((folder / "pijp.txt").c_str(), 0600), 0);
  EXPECT_FALSE(AppendFolderListing(folder.Path(), folder / "pijp.txt"));  // nor a pipe: it would wait for ever
#endif
}

TEST(WordListAddress, BuildOptionEnvironmentAndDownloadPage) {
  // A null pointer is what getenv gives for an unset variable. Unset and empty both fall back to
  // the built-in address, and any other text is used as it stands.
  EXPECT_EQ(WordListAddress(nullptr), BuiltInWordListAddress());
  EXPECT_EQ(WordListAddress(""), BuiltInWordListAddress());
  EXPECT_EQ(WordListAddress("http://127.0.0.1:8080/s/KVL/comp.trie"), "http://127.0.0.1:8080/s/KVL/comp.trie");
  // The page address is the list's address without its last part, "/comp.trie". The next address
  // has another form and comes back unchanged.
  EXPECT_EQ(DownloadPageAddress("https://rasterbok.example/s/KVL/comp.trie"), "https://rasterbok.example/s/KVL");
  EXPECT_EQ(DownloadPageAddress("file:///srv/list.bin"), "file:///srv/list.bin");
  EXPECT_NE(BuiltInWordListAddress().find("/s/KVL/comp.trie"), std::string::npos);
}

}  // namespace
}  // namespace rasterbok
