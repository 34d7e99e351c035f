/*
 * Checks the file functions against real files in a temporary folder: copying, making folders,
 * clearing the read-only state, telling network file systems from local ones, and refusing sounds
 * that cannot be played. Failed copies must carry the system's own error number. Where permissions
 * or those numbers are specific to POSIX, the test is skipped on Windows.
 */
#include "platform/file_services.h"

#include <cerrno>

#include <gtest/gtest.h>

#include "platform/qt_platform.h"
#include "tests/support/temp_folder.h"

namespace rasterbok {
namespace {

TEST(FileServices, CopyReplacesAnEarlierFileAndKeepsTheProgramExecutable) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows files have no execute bit";
#endif
  TempFolder folder;
  const auto source = folder.Write("source", "new program");
  std::filesystem::permissions(source, std::filesystem::perms::owner_all);
  // 36 characters against 11 in the new text, so a copy that did not shorten the target would
  // leave a tail.
  const auto target = folder.Write("target", "old program, longer than the new one");
  const CopyResult copy = CopyFileOnDisk(source, target);
  EXPECT_TRUE(copy.ok);
  EXPECT_EQ(TempFolder::Read(target), "new program");
  EXPECT_NE(std::filesystem::status(target).permissions() & std::filesystem::perms::owner_exec,
            std::filesystem::perms::none);
}

TEST(FileServices, CopyFailuresCarryTheSystemError) {
#ifdef _WIN32
  GTEST_SKIP() << "the expected numbers are POSIX error numbers; on Windows they are GetLastError's";
#endif
  TempFolder folder;
  const auto source = folder.Write("source", "x");
  std::filesystem::create_directory(folder / "folder");
  // The source is readable in both cases, so the errors come from the target: a folder, then the
  // source itself.
  EXPECT_EQ(CopyFileOnDisk(source, folder / "folder").errorCode, EISDIR);
  EXPECT_EQ(CopyFileOnDisk(source, source).errorCode, EEXIST);
  const CopyResult missing = CopyFileOnDisk(folder / "none", folder / "copy");
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.errorCode, ENOENT);
}

TEST(FileServices, FoldersAndAttributes) {
  TempFolder folder;
  EXPECT_TRUE(CreateFolderOnDisk(folder / "new"));
  EXPECT_TRUE(CreateFolderOnDisk(folder / "new"));  // exists already: fine
  // Only the last part of a path is made, so a missing parent is a failure.
  EXPECT_FALSE(CreateFolderOnDisk(folder / "no" / "parent"));
  EXPECT_TRUE(FileExistsOnDisk(folder / "new"));

  const auto file = folder.Write("read-only", "x");
  // Leaves the owner without write permission, which the call below must give back.
  std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  EXPECT_TRUE(SetNormalAttributesOnDisk(file));
  EXPECT_NE(std::filesystem::status(file).permissions() & std::filesystem::perms::owner_write,
            std::filesystem::perms::none);
  EXPECT_FALSE(SetNormalAttributesOnDisk(folder / "absent"));
}

TEST(FixedDrive, NetworkFileSystemsAreNotFixedDrives) {
  for (const char* type : {"nfs", "nfs4", "cifs", "fuse.sshfs"}) EXPECT_TRUE(IsNetworkFileSystem(type)) << type;
  for (const char* type : {"ext4", "btrfs", "xfs", "tmpfs", "overlay"}) EXPECT_FALSE(IsNetworkFileSystem(type)) << type;
  // The test's own temporary folder is on a local disk; a folder not made yet is judged by
  // the nearest one that exists.
  QtPlatform platform;
  TempFolder folder;
  EXPECT_TRUE(platform.IsFixedDrive(folder / "not" / "there"));
}

TEST(QtPlatformSounds, ToneOutsideTheRangeIsRefused) {
  QtPlatform platform;
  EXPECT_FALSE(platform.Beep(20, 100));
  EXPECT_FALSE(platform.Beep(440, 0));
  TempFolder folder;
  EXPECT_FALSE(platform.PlayWaveFile(folder / "absent.wav"));
  // This file exists, so it is refused for its contents, unlike the absent one.
  EXPECT_FALSE(platform.PlayWaveFile(folder.Write("text.wav", "not a sound")));
}

}  // namespace
}  // namespace rasterbok
