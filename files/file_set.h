// Replacing a set of files as one: a reader afterwards finds either every old file or every new
// one, even when the program is killed or the disk runs full halfway (a chain of HTML pages, a
// game with its players file, a word list with its checksum).
//
// How a set is committed:
//   1. Each target is looked at: a symbolic link is followed to what it names; a folder, a
//      dangling link, a link loop, a socket or a block device is refused before anything is
//      written. A character device (/dev/null, a terminal) or a pipe is written straight into
//      (a pipe only when someone reads from it, else it is refused at once); only regular files
//      and new names are replaced.
//   2. Every new file is written to a temporary file beside its target and flushed to the disk;
//      the mode of the file it will replace is copied onto it. A failure here (a full disk)
//      removes the temporary files and leaves every target as it was.
//   3. With more than one file to replace, a commit record listing every (temporary, target)
//      pair is written, flushed, and given its final name: from that moment the set counts as
//      saved.
//   4. Each temporary file is renamed over its target; then the record is removed.
// The first commit into a folder finishes the sets that a killed save left there with their
// record in place, and removes the temporary files of saves that were killed before their record
// was final. A live save holds a lock on each of its files, so a save running beside it in
// another process or thread is never disturbed.
//
// Files in the folder (names beginning with a dot):
//   .<target name>.rasterbok-<16 hex digits>.tmp    a new file being written
//   .rasterbok-set-<16 hex digits>.part             a commit record being written
//   .rasterbok-set-<16 hex digits>.commit           a final commit record
// The record is text: the line "rasterbok file set 1", the number of pairs, then for every pair
// the temporary path and the target path, each as its length in bytes on a line followed by
// the path's bytes and a line end, and at the end the line "end". Paths are absolute.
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
};

// Puts bytes into an open file: the step where a disk runs full. Tests replace it to fail where
// they want; the program always uses WriteToFile.
using FileWriteStep = std::function<int(NativeFile file, std::string_view bytes)>;

struct FileSetResult {
  int error = 0;                     // 0, or the error code (failure_reason.h)
  std::filesystem::path failedPath;  // the target that could not be written; empty on success
};

// Commits the items as one set as described above. On failure nothing is replaced (up to the
// rare rename failure described above) and no temporary file or record remains.
FileSetResult ReplaceFileSet(std::span<const FileSetItem> items, const FileWriteStep& write = WriteToFile);

// The pairs of (temporary, target) paths of a commit record's text as described above; nothing
// when the text is not a whole record.
std::optional<std::vector<std::pair<std::filesystem::path, std::filesystem::path>>> ParseCommitRecord(
    std::string_view text);

// Finishes every set that a killed save left in folder and removes the temporary files of killed
// saves; files of saves still running are left alone. ReplaceFileSet does this for the folders
// it writes into.
void FinishInterruptedCommits(const std::filesystem::path& folder);

}  // namespace rasterbok
