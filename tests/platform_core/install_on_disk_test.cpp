// The installer's work on real files, with the differences Windows makes: names outside ASCII
// in the listing of "morvo.txt", a read-only copy of the program in the way, the program folder
// C:\Rasterbok and the drive check. The platform answers from a script; the files are real.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "install/folder_listing.h"
#include "install/self_install.h"
#include "platform/file_services.h"
#include "resources/version.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/temp_folder.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace rasterbok {
namespace {

namespace fs = std::filesystem;

fs::path Utf8Path(const std::string& text) { return std::u8string(text.begin(), text.end()); }

void MarkReadOnly(const fs::path& path) {
  fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

bool IsReadOnly(const fs::path& path) { return (fs::status(path).permissions() & fs::perms::owner_write) == fs::perms::none; }

// Whether the system keeps a program from writing a file marked read-only; root passes on Linux,
// and so does Wine run as root.
bool ReadOnlyIsEnforced(const TempFolder& folder) {
  const fs::path probe = folder.Write("probe", "x");
  MarkReadOnly(probe);
  const bool enforced = !std::ofstream(probe, std::ios::binary | std::ios::app);
  fs::permissions(probe, fs::perms::owner_write, fs::perm_options::add);
  fs::remove(probe);
  return enforced;
}

TEST(FolderListingOnDisk, NamesAreInTheAnsiCodePageAndLinesEndInCrLf) {
  TempFolder folder;
  folder.Write("comp.trie", "12345");
  std::ofstream(folder.Path() / Utf8Path("\xC3\xA9\xC3\xA9n.txt"));  // één: the same in Latin-1 and the ANSI code page
  std::ofstream(folder.Path() / Utf8Path("\xC5\x92uvre.txt")) << "ab";  // Œ: 0x8C in the ANSI code page only
  std::ofstream(folder.Path() / Utf8Path("Erd\xC5\x91s.txt")) << "abc";  // ő: in neither
  fs::create_directory(folder / "sub");

  const std::string listing = FolderListing(folder.Path());
  EXPECT_EQ(listing.rfind(" Directory of ", 0), 0u);
  for (std::size_t at = listing.find('\n'); at != std::string::npos; at = listing.find('\n', at + 1)) {
    ASSERT_GT(at, 0u);
    EXPECT_EQ(listing[at - 1], '\r') << "a line without CR at " << at;
  }
  for (const char* line : {" comp.trie\r\n", " \xE9\xE9n.txt\r\n", " \x8Cuvre.txt\r\n", " Erd?s.txt\r\n", " sub\r\n"}) {
    EXPECT_NE(listing.find(line), std::string::npos) << line;
  }
  EXPECT_NE(listing.find("<DIR>"), std::string::npos);
  EXPECT_NE(listing.find("4 File(s)"), std::string::npos) << listing;
  EXPECT_NE(listing.find("10 bytes\r\n"), std::string::npos) << listing;

  // Appended, never overwritten: a second listing follows the first.
  const fs::path log = folder / "morvo.txt";
  ASSERT_TRUE(AppendFolderListing(folder / "sub", log));
  ASSERT_TRUE(AppendFolderListing(folder / "sub", log));
  const std::string twice = TempFolder::Read(log);
  EXPECT_EQ(twice, FolderListing(folder / "sub") + FolderListing(folder / "sub"));
}

class InstallOverReadOnlyCopy : public ::testing::Test {
 protected:
  InstallOverReadOnlyCopy() {
    fs::create_directory(machine_ / "elsewhere");
    setup_.modulePath = machine_.Write("elsewhere/Tavik2002.exe", "the new program");
    setup_.programFolder = machine_ / "Rasterbok";
    setup_.wordListAddress = "https://example.invalid/comp.trie";
    fs::create_directory(setup_.programFolder);
    target_ = setup_.programFolder / ProgramCopyName();
    std::ofstream(target_, std::ios::binary) << "the old program, a longer file";
    MarkReadOnly(target_);
    platform_.answers = {MessageAnswer::Yes};
    platform_.download = [](const std::string&, const fs::path& to) {
      std::ofstream(to, std::ios::binary) << "the word list";
      return DownloadResult{true, {}};
    };
  }
  ~InstallOverReadOnlyCopy() override {
    std::error_code ignored;
    fs::permissions(target_, fs::perms::owner_write, fs::perm_options::add, ignored);
  }

  TempFolder machine_;
  ScriptedPlatform platform_;
  SelfInstallSetup setup_;
  fs::path target_;
};

TEST_F(InstallOverReadOnlyCopy, TheCopyReplacesItAndIsLeftWritable) {
  ASSERT_TRUE(IsReadOnly(target_));
  EXPECT_EQ(SelfInstall(platform_, setup_), SelfInstallResult::Installed);
  EXPECT_EQ(TempFolder::Read(target_), "the new program");
  EXPECT_FALSE(IsReadOnly(target_));
  ASSERT_EQ(platform_.messages.size(), 2u);
  EXPECT_EQ(platform_.messages[1].text, InstalledMessage(setup_.programFolder));
#ifdef _WIN32
  EXPECT_EQ(ProgramCopyName(), std::string("Tavik2002.exe"));
  EXPECT_EQ(platform_.messages[1].text, std::string("Rasterbok [") + VersionText +
                                            "]\nstaat nu op schijf C : in de folder c : \\Rasterbok");
#endif
}

TEST_F(InstallOverReadOnlyCopy, WithoutClearingTheMarkTheSystemRefusesTheCopy) {
  if (!ReadOnlyIsEnforced(machine_)) {
    GTEST_SKIP() << "files marked read-only can be written here (run as root, on Linux or under Wine)";
  }
  const CopyResult copy = CopyFileOnDisk(setup_.modulePath, target_);
  EXPECT_FALSE(copy.ok);
  EXPECT_NE(copy.errorCode, 0);
  EXPECT_EQ(TempFolder::Read(target_), "the old program, a longer file");
  ASSERT_TRUE(SetNormalAttributesOnDisk(target_));
  EXPECT_TRUE(CopyFileOnDisk(setup_.modulePath, target_).ok);
}

#ifdef _WIN32
TEST(WindowsDrives, TheDriveTypeDecidesAFixedDrive) {
  EXPECT_TRUE(IsFixedDriveOnWindows("C:\\"));
  EXPECT_TRUE(IsFixedDriveOnWindows("C:\\Rasterbok\\Tavik2002.exe"));  // need not exist
  EXPECT_TRUE(IsFixedDriveOnWindows("C:/Rasterbok"));
  TempFolder folder;
  EXPECT_EQ(IsFixedDriveOnWindows(folder.Path()), GetDriveTypeW(folder.Path().root_path().make_preferred().c_str()) == DRIVE_FIXED);
  // A letter with no drive behind it.
  const DWORD drives = GetLogicalDrives();
  char letter = 'Z';
  while (letter > 'D' && (drives & (1u << (letter - 'A'))) != 0) --letter;
  ASSERT_GT(letter, 'D') << "every drive letter is in use";
  EXPECT_FALSE(IsFixedDriveOnWindows(std::string(1, letter) + ":\\Rasterbok"));
}
#endif

}  // namespace
}  // namespace rasterbok
