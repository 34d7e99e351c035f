// Replacing a set of files as one: a reader afterwards finds either every old file or every new
// one, even when the program is killed or the disk runs full halfway (a chain of HTML pages, a
// game with its players file, a word list with its checksum).
//
// How a set is committed:
//   0. The lock of every folder written into is taken (its ".rasterbok-lock", waited for, in
//      the order of the folders' names), and held to the end: saves into one folder, from other
//      processes or threads, run one after the other, so the later one wins whole and neither
//      disturbs the other's files. Then the sets that killed saves left there are finished.
//   1. Each target is looked at: a symbolic link is followed to what it names; a folder, a
//      dangling link, a link loop, a socket or a block device is refused before anything is
//      written. A character device (/dev/null, a terminal) or a pipe is written straight into
//      (a pipe only when someone reads from it, else it is refused at once); only regular files
//      and new names are replaced. A file the set removes is removed only when it is a regular
//      file (a link to it is not followed).
//   2. Every new file is written to a temporary file beside its target and flushed to the disk;
//      the mode of the file it will replace is copied onto it. A failure here (a full disk)
//      removes the temporary files and leaves every target as it was.
//   3. With more than one file to replace or remove, a commit record listing every (temporary,
//      target) pair and every file to remove is written, flushed, and given its final name: from
//      that moment the set counts as saved.
//   4. Each temporary file is renamed over its target, the files to remove are removed; then the
//      record is removed.
// The first commit into a folder finishes the sets that a killed save left there with their
// record in place, and removes the temporary files of saves that were killed before their record
// was final. Besides the folder's lock, a save holds a lock on each of its files, so a live save
// of a program that takes no folder lock is not disturbed either.
//
// Files in the folder (names beginning with a dot):
//   .rasterbok-lock                                 the folder's lock; stays, empty
//   .<target name>.rasterbok-<16 hex digits>.tmp    a new file being written
//   .rasterbok-set-<16 hex digits>.part             a commit record being written
//   .rasterbok-set-<16 hex digits>.commit           a final commit record
// The record is text: the line "rasterbok file set 2", the number of entries, then for every
// entry the temporary path and the target path, each as its length in bytes on a line followed by
// the path's bytes and a line end (a file to remove has an empty temporary path), and at the end
// the line "end". Paths are relative to the record's folder (absolute only where no relative
// path leads there, another drive), so a folder moved after a kill is finished where it is now.
// Records of the first form ("rasterbok file set 1", absolute paths, no removals) are finished
// where their paths hold, and in a folder moved since as the files of that folder.
//
// A rename can fail only in the rare case that the folder changes under the save after step 2;
// the remaining files are then still moved into place, the save reports the failure, and no
// temporary file stays behind.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/native_file.h"

namespace rasterbok {

struct FileSetItem {
  std::filesystem::path target;  // what the caller names; see step 1 for what gets written
  std::string bytes;             // the whole new contents, exactly as they go to the disk
  bool remove = false;           // the set removes target (when it is a regular file); bytes unused
};

constexpr char FolderLockName[] = ".rasterbok-lock";

// The lock of the saves into one folder (step 0), taken for work that must not run beside a
// save there: reading a file, changing it and saving it again. Released when it goes out of
// scope.
class FolderLock {
 public:
  FolderLock() = default;
  // Waits for the lock of folder. Not held when its file cannot be made (a folder that cannot
  // be written, where a save then fails with its own reason) or the file system has no locks.
  static FolderLock Take(const std::filesystem::path& folder);

  bool Held() const { return static_cast<bool>(file_); }
  // The folder as the locks compare folders: absolute, links resolved.
  const std::filesystem::path& Folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  FileHandle file_;
};

// The lock a running program holds on its program folder for the whole run, so that a second
// program started with the same folder knows of the first (and leaves the first one's recovery
// copy alone). Another file than the saves' lock: the program saves into its folder itself.
constexpr char ProgramFolderLockName[] = ".rasterbok-run-lock";

// Takes the program folder's lock into lock without waiting. False when another program holds
// it; true when taken, and also when its file cannot be made (lock stays empty then: a folder
// that cannot be written holds no recovery copy either).
bool TryLockProgramFolder(const std::filesystem::path& folder, FileHandle& lock);

// The folder of the lock that covers path (its parent folder) as FolderLock::Folder gives it.
std::filesystem::path LockFolderOf(const std::filesystem::path& path);

// Puts bytes into an open file: the step where a disk runs full. Tests replace it to fail where
// they want; the program always uses WriteToFile.
using FileWriteStep = std::function<int(NativeFile file, std::string_view bytes)>;

struct FileSetResult {
  int error = 0;                     // 0, or the error code (failure_reason.h)
  std::filesystem::path failedPath;  // the target that could not be written; empty on success
};

// Commits the items as one set as described above. On failure nothing is replaced (up to the
// rare rename failure described above) and no temporary file or record remains. held, when
// given, is a folder lock the caller already holds: its folder is not locked again.
FileSetResult ReplaceFileSet(std::span<const FileSetItem> items, const FileWriteStep& write = WriteToFile,
                             const FolderLock* held = nullptr);

// The (temporary, target) pairs of the text of a commit record lying in recordFolder, as described
// above: paths made whole against that folder, an empty temporary path for a file to remove.
// Nothing when the text is not a whole record.
std::optional<std::vector<std::pair<std::filesystem::path, std::filesystem::path>>> ParseCommitRecord(
    std::string_view text, const std::filesystem::path& recordFolder);

// Finishes every set that a killed save left in folder and removes the temporary files of killed
// saves; files of saves still running are left alone. Takes the folder's lock for it (unless
// held is that lock). ReplaceFileSet does this for the folders it writes into.
void FinishInterruptedCommits(const std::filesystem::path& folder, const FolderLock* held = nullptr);

}  // namespace rasterbok
