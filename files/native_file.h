// The few operating-system file calls that the standard library does not offer: opening without
// blocking on a pipe, asking an open file what it is, flushing a file or a folder to the disk,
// and an advisory lock that tells a live save from one that was killed.
//
// Everything else in files/ uses std::filesystem; this is the only place with POSIX calls, and
// each function has a Windows branch (where pipes and device files do not appear as paths,
// folders need no flush, and the lock is a byte-range lock of the open file).
//
// Results are 0 or an error code as in failure_reason.h.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace rasterbok {

// A file descriptor of the C run-time (POSIX or Windows).
using NativeFile = int;
constexpr NativeFile NoNativeFile = -1;

// What a path names, links followed.
enum class PathKind {
  Missing,          // nothing there (or a dangling link)
  Regular,
  Folder,
  CharacterDevice,  // /dev/null, a terminal
  Fifo,
  Other,            // a socket, a block device
};

PathKind KindOf(const std::filesystem::path& path);

// Opens an existing regular file for reading. Never blocks: a pipe, a device or a folder gives
// NotRegularFile (a folder EISDIR) before a byte is read.
int OpenRegularForReading(const std::filesystem::path& path, NativeFile& file);

// Reads up to size bytes; got is 0 at the end of the file.
int ReadFromFile(NativeFile file, char* buffer, std::size_t size, std::size_t& got);

// Reads at most maxBytes from the start of a regular file into bytes (OpenRegularForReading's
// refusals apply). On failure bytes is empty.
int ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& bytes);

// Creates a file that did not exist (never opens one that does), for writing, with the default
// permissions of new files.
int CreateNewFile(const std::filesystem::path& path, NativeFile& file);

// Opens an existing character device or pipe for writing into. A pipe without a reader gives
// NoReaderOnPipe at once instead of waiting for one.
int OpenDeviceForWriting(const std::filesystem::path& path, PathKind kind, NativeFile& file);

// Writes all of bytes.
int WriteToFile(NativeFile file, std::string_view bytes);

// Waits until the file's contents are on the disk.
int SyncFile(NativeFile file);

// Waits until the names in the folder (new, renamed, removed) are on the disk.
int SyncFolder(const std::filesystem::path& folder);

// Takes the exclusive advisory lock of the open file without waiting; false when another open
// file holds it. The lock ends when the file is closed or its process ends, however it ends.
bool TryLockFile(NativeFile file);

// Opens the lock file at path for taking its lock, making it (empty) when missing; a symbolic link
// there is refused (ELOOP), so the lock can never be taken on a file elsewhere. On Windows the
// file is marked hidden, as its dot-name hides it elsewhere.
int OpenLockFile(const std::filesystem::path& path, NativeFile& file);

// Takes the exclusive advisory lock of the open file, waiting as long as another open file holds
// it (TryLockFile's lock: another open file of the same process waits as well).
int LockFileWaiting(NativeFile file);

// Whether file is still the one that path names (not replaced or removed in between).
bool IsSameFile(NativeFile file, const std::filesystem::path& path);

void CloseFile(NativeFile file);

// Renames from over to, replacing a file there in one step. On Windows a target marked
// read-only is replaced too, as on POSIX systems when its folder is writable.
int RenameOver(const std::filesystem::path& from, const std::filesystem::path& to);

// Removes a file if it can, on Windows also one marked read-only.
void RemoveFileQuietly(const std::filesystem::path& path);

// An open file closed when it goes out of scope.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(NativeFile file) : file_(file) {}
  FileHandle(FileHandle&& other) noexcept : file_(other.Release()) {}
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() { Reset(NoNativeFile); }

  NativeFile Get() const { return file_; }
  explicit operator bool() const { return file_ != NoNativeFile; }
  NativeFile Release() {
    const NativeFile file = file_;
    file_ = NoNativeFile;
    return file;
  }
  void Reset(NativeFile file) {
    if (file_ != NoNativeFile) CloseFile(file_);
    file_ = file;
  }

 private:
  NativeFile file_ = NoNativeFile;
};

}  // namespace rasterbok
