// The file set: what a target that is not a regular file gets, and the finishing of a commit
// that a killed save left behind.
#include "files/file_set.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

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
#ifdef _WIN32
  GTEST_SKIP() << "making a symbolic link needs a privilege on Windows, which Wine does not grant";
#endif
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
#ifdef _WIN32
  GTEST_SKIP() << "Windows keeps no group or other rights; its read-only mark is kept in the test below";
#endif
  TempFolder folder;
  WriteBytes(folder / "spel.txt", "oud");
  fs::permissions(folder / "spel.txt", fs::perms(0640));
  ASSERT_EQ(ReplaceTextFile(folder / "spel.txt", "nieuw\n"), 0);
  EXPECT_EQ(fs::status(folder / "spel.txt").permissions(), fs::perms(0640));
  EXPECT_EQ(ReadBytes(folder / "spel.txt"), "nieuw\r\n");
}

// Replacing a file that is marked read-only, as a folder writable by the user allows: Windows
// refuses such a rename unless the mark comes off the old file first.
TEST(FileSetTargets, AReadOnlyFileIsReplacedAndStaysReadOnly) {
  TempFolder folder;
  WriteBytes(folder / "a.htm", "oud a");
  WriteBytes(folder / "a1.htm", "oud a1");
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(folder / "a1.htm", readOnly);
  const std::vector<FileSetItem> items{{folder / "a.htm", "nieuw a"}, {folder / "a1.htm", "nieuw a1"}};
  ASSERT_EQ(ReplaceFileSet(items).error, 0);
  EXPECT_EQ(ReadBytes(folder / "a.htm"), "nieuw a");
  EXPECT_EQ(ReadBytes(folder / "a1.htm"), "nieuw a1");
  EXPECT_EQ(fs::status(folder / "a1.htm").permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_EQ(FolderEntries(folder.Path()), (std::vector<std::string>{"a.htm", "a1.htm"}));
  fs::permissions(folder / "a1.htm", fs::perms::owner_write, fs::perm_options::add);  // for the clean-up
}

#ifdef _WIN32

TEST(FileSetTargets, DevicesAndPipesNeedAPosixSystem) {
  GTEST_SKIP() << "Windows has no character device or named pipe in a folder of files (mknod, mkfifo)";
}

#else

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

#endif  // _WIN32

// ---- Killed saves

std::string Record(const std::vector<std::pair<fs::path, fs::path>>& pairs) {
  std::string text = "rasterbok file set 1\n" + std::to_string(pairs.size()) + "\n";
  for (const auto& [temporary, target] : pairs) {
    for (const std::string& path : {FileNameText(temporary), FileNameText(target)}) {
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
  NativeFile opened = NoNativeFile;
  ASSERT_EQ(OpenRegularForReading(live, opened), 0);
  const FileHandle liveFile(opened);
  ASSERT_EQ(OpenRegularForReading(liveRecord, opened), 0);
  const FileHandle liveRecordFile(opened);
  ASSERT_TRUE(TryLockFile(liveFile.Get()));
  ASSERT_TRUE(TryLockFile(liveRecordFile.Get()));
  WriteBytes(folder / "e.txt", "oud e");
  WriteBytes(folder / ".e.txt.rasterbok-0000000000000003.tmp", "nieuw e");
  WriteBytes(folder / ".rasterbok-set-0000000000000004.commit", "rasterbok file set 1\n1\n99\nkort");

  FinishInterruptedCommits(folder.Path());
  EXPECT_EQ(FolderEntries(folder.Path()),
            (std::vector<std::string>{".b.txt.rasterbok-0000000000000001.tmp", ".rasterbok-set-0000000000000002.commit",
                                      "e.txt"}));
  EXPECT_EQ(ReadBytes(folder / "e.txt"), "oud e");
}

// One set into two folders (a page that is a link into another folder): the set is still one.
TEST(FileSetRecovery, ASetAcrossFoldersIsReplacedWhole) {
#ifdef _WIN32
  GTEST_SKIP() << "making a symbolic link needs a privilege on Windows, which Wine does not grant";
#endif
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

// A record of the present form: paths relative to the record's folder, "" for a file to remove.
std::string RelativeRecord(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string text = "rasterbok file set 2\n" + std::to_string(entries.size()) + "\n";
  for (const auto& [temporary, target] : entries) {
    for (const std::string& path : {temporary, target}) text += std::to_string(path.size()) + "\n" + path + "\n";
  }
  return text + "end\n";
}

// A save killed after the first of its renames, the folder then moved: the next save into the
// folder where it is now finishes the set, whichever form its record has; the first form (absolute
// paths) is read as naming the files of the folder it lies in.
TEST(FileSetRecovery, ASetIsFinishedWhereItsFolderWasMovedAfterTheKill) {
  const std::string tb = ".a1.htm.rasterbok-00000000000000b1.tmp";
  const std::string ta = ".a.htm.rasterbok-00000000000000a1.tmp";
  for (const bool firstForm : {false, true}) {
    SCOPED_TRACE(firstForm ? "absolute paths" : "relative paths");
    TempFolder folder;
    const fs::path before = folder / "voor";
    fs::create_directory(before);
    WriteBytes(before / "a.htm", "nieuw a");
    WriteBytes(before / "a1.htm", "oud b");
    WriteBytes(before / "a2.htm", "oud c");
    WriteBytes(before / tb, "nieuw b");
    const std::string record =
        firstForm ? Record({{before / ta, before / "a.htm"}, {before / tb, before / "a1.htm"}})
                  : RelativeRecord({{ta, "a.htm"}, {tb, "a1.htm"}, {"", "a2.htm"}});
    WriteBytes(before / ".rasterbok-set-00000000000000e1.commit", record);
    const fs::path after = folder / "na";
    fs::rename(before, after);

    ASSERT_EQ(ReplaceTextFile(after / "ander.txt", "x"), 0);
    EXPECT_EQ(ReadBytes(after / "a.htm"), "nieuw a");
    EXPECT_EQ(ReadBytes(after / "a1.htm"), "nieuw b");
    const std::vector<std::string> left =
        firstForm ? std::vector<std::string>{"a.htm", "a1.htm", "a2.htm", "ander.txt"}
                  : std::vector<std::string>{"a.htm", "a1.htm", "ander.txt"};  // a2.htm removed by the set
    EXPECT_EQ(FolderEntries(after), left);
  }
}

// The file set removes what it lists for removal only when it is a regular file (not through a
// link, not a folder), in the same set as its writes.
TEST(FileSetTargets, AFileToRemoveGoesWithTheSetALinkOrFolderThere) {
  TempFolder folder;
  WriteBytes(folder / "p.htm", "oud p");
  WriteBytes(folder / "p5.htm", "oud p5");
  fs::create_directory(folder / "p7.htm");
  std::vector<FileSetItem> items{{folder / "p.htm", "nieuw p"}, {folder / "p5.htm", {}, true},
                                 {folder / "p6.htm", {}, true}, {folder / "p7.htm", {}, true}};
#ifndef _WIN32
  WriteBytes(folder / "elders.htm", "blijft");
  fs::create_symlink("elders.htm", folder / "p8.htm");
  items.push_back({folder / "p8.htm", {}, true});
#endif
  ASSERT_EQ(ReplaceFileSet(items).error, 0);
  EXPECT_EQ(ReadBytes(folder / "p.htm"), "nieuw p");
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "p5.htm")));
  EXPECT_TRUE(fs::is_directory(folder / "p7.htm"));
#ifndef _WIN32
  EXPECT_TRUE(fs::is_symlink(folder / "p8.htm"));
  EXPECT_EQ(ReadBytes(folder / "elders.htm"), "blijft");
#endif
  EXPECT_TRUE(fs::exists(folder / FolderLockName));
}

// Two saves of one set at once, from two threads as from two processes: each waits for the
// folder's lock, so both succeed and the files are always the one set or the other, whole.
TEST(FileSetConcurrency, TwoSavesOfOneSetAtOnceLeaveOneOfThemWhole) {
  TempFolder folder;
  const auto set = [&folder](const std::string& game) {
    std::vector<FileSetItem> items;
    for (const char* name : {"p.htm", "p1.htm", "p2.htm", "p_uitslag.html"}) items.push_back({folder / name, game});
    return items;
  };
  const std::vector<FileSetItem> a = set("partij a"), b = set("partij b");
  for (int round = 0; round < 50; ++round) {
    std::promise<void> go;
    const std::shared_future<void> start = go.get_future().share();
    auto save = [&start](const std::vector<FileSetItem>& items) {
      start.wait();
      return ReplaceFileSet(items).error;
    };
    std::future<int> first = std::async(std::launch::async, save, std::cref(a));
    std::future<int> second = std::async(std::launch::async, save, std::cref(b));
    go.set_value();
    ASSERT_EQ(first.get(), 0) << "round " << round;
    ASSERT_EQ(second.get(), 0) << "round " << round;
    const std::string winner = ReadBytes(folder / "p.htm");
    for (const char* name : {"p1.htm", "p2.htm", "p_uitslag.html"}) ASSERT_EQ(ReadBytes(folder / name), winner) << name;
    ASSERT_EQ(FolderEntries(folder.Path()).size(), 4u) << "round " << round;
  }
}

// Who holds a folder's lock (a read, change and save of one file) saves under it without waiting
// for himself, and finishing a killed save there does not wait either.
TEST(FileSetConcurrency, TheHolderOfAFolderLockSavesUnderIt) {
  TempFolder folder;
  const FolderLock lock = FolderLock::Take(folder.Path());
  ASSERT_TRUE(lock.Held());
  const std::vector<FileSetItem> items{{folder / "spel.txt", "a"}, {folder / "spel.spelers", "b"}};
  EXPECT_EQ(ReplaceFileSet(items, WriteToFile, &lock).error, 0);
  FinishInterruptedCommits(folder.Path(), &lock);
  EXPECT_EQ(ReadBytes(folder / "spel.spelers"), "b");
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
