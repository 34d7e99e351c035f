// The file set: what a target that is not a regular file gets, and the finishing of a commit
// that a killed save left behind.
#include "files/file_set.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/failure_reason.h"
#include "files/file_output.h"
#include "tests/files/files_test_util.h"

namespace rasterbok {
namespace {

namespace fs = std::filesystem;
using files_test::FolderEntries;
using files_test::ReadBytes;
using files_test::WriteBytes;

FileSetResult ReplaceOne(const fs::path& target, const std::string& bytes) {
  const FileSetItem item{target, bytes};
  return ReplaceFileSet(std::span(&item, 1));
}

TEST(FileSetTargets, LinksAreFollowedAndWhatCannotHoldAFileIsRefused) {
  TempFolder folder;
  WriteBytes(folder / "echt.txt", "oud");
  fs::create_symlink("echt.txt", folder / "link.txt");
  fs::create_symlink("weg.txt", folder / "los.txt");
  fs::create_symlink("kring2.txt", folder / "kring1.txt");
  fs::create_symlink("kring1.txt", folder / "kring2.txt");
  fs::create_directory(folder / "map");

  EXPECT_EQ(ReplaceOne(folder / "link.txt", "nieuw").error, 0);
  EXPECT_TRUE(fs::is_symlink(folder / "link.txt"));
  EXPECT_EQ(ReadBytes(folder / "echt.txt"), "nieuw");

  const std::pair<const char*, int> refused[] = {
      {"los.txt", DanglingLink}, {"kring1.txt", ELOOP}, {"map", EISDIR}, {"map/", EISDIR}};
  for (const auto& [name, error] : refused) {
    const FileSetResult result = ReplaceOne(folder / name, "nieuw");
    EXPECT_EQ(result.error, error) << name;
    EXPECT_EQ(result.failedPath, folder / name);
  }
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / "los.txt")));
  EXPECT_TRUE(fs::is_directory(folder / "map"));
  EXPECT_EQ(FolderEntries(folder.Path()),
            (std::vector<std::string>{"echt.txt", "kring1.txt", "kring2.txt", "link.txt", "los.txt", "map"}));
}

TEST(FileSetTargets, TheModeOfAReplacedFileIsKept) {
  TempFolder folder;
  WriteBytes(folder / "spel.txt", "oud");
  fs::permissions(folder / "spel.txt", fs::perms(0640));
  ASSERT_EQ(ReplaceTextFile(folder / "spel.txt", "nieuw\n"), 0);
  EXPECT_EQ(fs::status(folder / "spel.txt").permissions(), fs::perms(0640));
  EXPECT_EQ(ReadBytes(folder / "spel.txt"), "nieuw\r\n");
}

// A null device of our own, made in the scratch folder: written into, never replaced.
TEST(FileSetTargets, ACharacterDeviceIsWrittenIntoAndStays) {
  TempFolder folder;
  const fs::path device = folder / "mynull";
  if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "mknod needs root";
  EXPECT_EQ(ReplaceOne(device, "nieuw").error, 0);
  EXPECT_TRUE(fs::is_character_file(device));
  EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"mynull"});
}

TEST(FileSetTargets, APipeIsWrittenIntoWhenSomeoneReadsElseRefusedAtOnce) {
  TempFolder folder;
  const fs::path pipe = folder / "pijp";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(ReplaceOne(pipe, "nieuw").error, NoReaderOnPipe);
  EXPECT_TRUE(fs::is_fifo(pipe));

  const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(ReplaceOne(pipe, "nieuw").error, 0);
  char buffer[16] = {};
  EXPECT_EQ(read(reader, buffer, sizeof buffer), 5);
  EXPECT_EQ(std::string(buffer), "nieuw");
  close(reader);
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"pijp"});
}

// A reader that goes away before the bytes come makes the save fail, not end the program.
TEST(FileSetTargets, APipeWhoseReaderLeavesFailsTheSave) {
  TempFolder folder;
  const fs::path pipe = folder / "pijp";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const FileWriteStep readerLeaves = [&reader](NativeFile file, std::string_view bytes) {
    if (reader >= 0) close(reader);
    reader = -1;
    return WriteToFile(file, bytes);
  };
  const std::vector<FileSetItem> items{{pipe, "nieuw"}, {folder / "ook.txt", "ook"}};
  const FileSetResult result = ReplaceFileSet(items, readerLeaves);
  EXPECT_EQ(result.error, EPIPE);
  EXPECT_EQ(result.failedPath, pipe);
  EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"pijp"});
}

// ---- Killed saves

std::string Record(const std::vector<std::pair<fs::path, fs::path>>& pairs) {
  std::string text = "rasterbok file set 1\n" + std::to_string(pairs.size()) + "\n";
  for (const auto& [temporary, target] : pairs) {
    for (const std::string& path : {temporary.string(), target.string()}) {
      text += std::to_string(path.size()) + "\n" + path + "\n";
    }
  }
  return text + "end\n";
}

// A save killed after its record got its final name and after the first of three renames: the
// next save into the folder finishes it before its own work.
TEST(FileSetRecovery, TheNextSaveFinishesACommitThatWasKilledHalfway) {
  TempFolder folder;
  const fs::path a = folder / "a.htm", b = folder / "a1.htm", c = folder / "a2.htm";
  const fs::path tb = folder / ".a1.htm.rasterbok-00000000000000b1.tmp";
  const fs::path tc = folder / ".a2.htm.rasterbok-00000000000000c1.tmp";
  WriteBytes(a, "nieuw a");  // renamed before the kill
  WriteBytes(b, "oud b");
  WriteBytes(c, "oud c");
  WriteBytes(tb, "nieuw b");
  WriteBytes(tc, "nieuw c");
  WriteBytes(folder / ".rasterbok-set-00000000000000e1.commit",
             Record({{folder / ".a.htm.rasterbok-00000000000000a1.tmp", a}, {tb, b}, {tc, c}}));
  // Killed before its record was final: its temporary files go, its target stays.
  WriteBytes(folder / "d.txt", "oud d");
  WriteBytes(folder / ".d.txt.rasterbok-00000000000000d1.tmp", "half");
  WriteBytes(folder / ".rasterbok-set-00000000000000e2.part", "rasterbok file");
  // A staging folder of an earlier version of the tool.
  fs::create_directory(folder / ".rasterbok-cli-AbC123");
  WriteBytes(folder / ".rasterbok-cli-AbC123" / "a.htm", "oud");

  ASSERT_EQ(ReplaceTextFile(folder / "ander.txt", "x"), 0);
  EXPECT_EQ(ReadBytes(a), "nieuw a");
  EXPECT_EQ(ReadBytes(b), "nieuw b");
  EXPECT_EQ(ReadBytes(c), "nieuw c");
  EXPECT_EQ(ReadBytes(folder / "d.txt"), "oud d");
  EXPECT_EQ(FolderEntries(folder.Path()), (std::vector<std::string>{"a.htm", "a1.htm", "a2.htm", "ander.txt", "d.txt"}));
}

// The files of a save that is still running (it holds their locks) are left alone, and a record
// that was damaged from outside is dropped without touching any target.
TEST(FileSetRecovery, ALiveSaveIsLeftAloneAndADamagedRecordIsDropped) {
  TempFolder folder;
  const fs::path live = folder / ".b.txt.rasterbok-0000000000000001.tmp";
  const fs::path liveRecord = folder / ".rasterbok-set-0000000000000002.commit";
  WriteBytes(live, "bezig");
  WriteBytes(liveRecord, Record({{live, folder / "b.txt"}, {live, folder / "c.txt"}}));
  const int liveFile = open(live.c_str(), O_RDONLY);
  const int liveRecordFile = open(liveRecord.c_str(), O_RDONLY);
  ASSERT_EQ(flock(liveFile, LOCK_EX), 0);
  ASSERT_EQ(flock(liveRecordFile, LOCK_EX), 0);
  WriteBytes(folder / "e.txt", "oud e");
  WriteBytes(folder / ".e.txt.rasterbok-0000000000000003.tmp", "nieuw e");
  WriteBytes(folder / ".rasterbok-set-0000000000000004.commit", "rasterbok file set 1\n1\n99\nkort");

  FinishInterruptedCommits(folder.Path());
  EXPECT_EQ(FolderEntries(folder.Path()),
            (std::vector<std::string>{".b.txt.rasterbok-0000000000000001.tmp", ".rasterbok-set-0000000000000002.commit",
                                      "e.txt"}));
  EXPECT_EQ(ReadBytes(folder / "e.txt"), "oud e");
  close(liveFile);
  close(liveRecordFile);
}

// One set into two folders (a page that is a link into another folder): the set is still one.
TEST(FileSetRecovery, ASetAcrossFoldersIsReplacedWhole) {
  TempFolder folder;
  fs::create_directory(folder / "elders");
  WriteBytes(folder / "elders" / "p1.htm", "oud");
  fs::create_symlink(folder / "elders" / "p1.htm", folder / "p1.htm");
  const std::vector<FileSetItem> items{{folder / "p.htm", "nieuw p"}, {folder / "p1.htm", "nieuw p1"}};
  ASSERT_EQ(ReplaceFileSet(items).error, 0);
  EXPECT_EQ(ReadBytes(folder / "p.htm"), "nieuw p");
  EXPECT_EQ(ReadBytes(folder / "elders" / "p1.htm"), "nieuw p1");
  EXPECT_TRUE(fs::is_symlink(folder / "p1.htm"));
  EXPECT_EQ(FolderEntries(folder.Path()), (std::vector<std::string>{"elders", "p.htm", "p1.htm"}));
  EXPECT_EQ(FolderEntries(folder / "elders"), std::vector<std::string>{"p1.htm"});
}

TEST(FailureReasons, EveryReasonIsDutchWordsAndNeverANumber) {
  for (const int error : {ENOENT, EACCES, EISDIR, ENOSPC, EROFS, ELOOP, EBUSY, EINVAL, EFBIG, NotRegularFile,
                          LineTooLong, DanglingLink, NoReaderOnPipe, 12345}) {
    const std::string reason = FailureReason(error);
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(reason.find_first_of("0123456789"), std::string::npos) << reason;
  }
  EXPECT_EQ(FailureReason(NotRegularFile), "geen gewoon bestand");
  EXPECT_EQ(FailureReason(LineTooLong), "regel te lang");
}

}  // namespace
}  // namespace rasterbok
