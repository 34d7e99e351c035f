/*
 * Opens, reads, writes, flushes, locks and renames files through C run-time descriptors, with one
 * set of definitions for Windows and one for POSIX systems; KindOf and ReadRegularFile serve both.
 * An open that fails leaves NoNativeFile in its out parameter, so the caller has something to
 * close only when the result is 0. On Windows a HANDLE is opened first and then handed to a
 * descriptor, which owns it from then on. On POSIX systems the file is opened first and examined
 * through its descriptor, so the answer concerns the object that was opened and not whatever the
 * path names by then.
 */
#include "files/native_file.h"

#include <algorithm>
#include <cerrno>

#include "files/failure_reason.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rasterbok {
namespace {

namespace fs = std::filesystem;

// A failed call that left errno at 0 becomes EIO, because 0 means success to the callers. Many
// callers clear errno before the call, so that an older error is not reported in its place.
int LastError() { return errno != 0 ? errno : EIO; }

}  // namespace

PathKind KindOf(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  switch (status.type()) {
    case fs::file_type::regular: return PathKind::Regular;
    case fs::file_type::directory: return PathKind::Folder;
    case fs::file_type::character: return PathKind::CharacterDevice;
    case fs::file_type::fifo: return PathKind::Fifo;
    // The status is none when it could not be obtained for a reason other than a missing name. It
    // counts as Missing as well, which lets OpenRegularForReading go on to the open and report
    // that call's own error.
    case fs::file_type::not_found:
    case fs::file_type::none: return PathKind::Missing;
    default: return PathKind::Other;
  }
}

#ifdef _WIN32

namespace {

// The error code of the Windows call that just failed, in the terms of failure_reason.h.
int LastSystemError() {
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EBUSY;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW: return ENAMETOOLONG;
    case ERROR_NOT_SAME_DEVICE: return EXDEV;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_DIRECTORY: return ENOTDIR;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER: return EINVAL;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA: return EPIPE;
    // A code without an entry above still has to give something other than 0, or the failure would
    // pass for success.
    default: return EIO;
  }
}

// Files are opened with every sharing right, delete included, so that a save can rename or
// remove its own temporary file while it holds it open, as it does on POSIX systems; who is
// still writing a file is told by its lock (TryLockFile), not by a refused open.
constexpr DWORD ShareEverything = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// CreateFileW does the opening because the sharing rights, delete included, are chosen there; the
// handle is then wrapped in a descriptor. Once _open_osfhandle succeeds, closing the descriptor
// closes the handle too, so CloseHandle is called here only when the wrapping failed.
int OpenWithHandle(const fs::path& path, DWORD access, DWORD disposition, int crtFlags, NativeFile& file) {
  file = NoNativeFile;
  const HANDLE handle =
      CreateFileW(path.c_str(), access, ShareEverything, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastSystemError();
  file = _open_osfhandle(reinterpret_cast<intptr_t>(handle), crtFlags);
  if (file < 0) {
    CloseHandle(handle);
    file = NoNativeFile;
    return EMFILE;
  }
  return 0;
}

// The handle is borrowed: it still belongs to the descriptor and must not be closed by itself.
HANDLE HandleOf(NativeFile file) { return reinterpret_cast<HANDLE>(_get_osfhandle(file)); }

// The volume's serial number and the two halves of the file index together identify a file on this
// computer. Both handles must be open during the comparison, and a query that fails counts as not
// the same.
bool SameIdentity(HANDLE one, HANDLE other) {
  BY_HANDLE_FILE_INFORMATION a{};
  BY_HANDLE_FILE_INFORMATION b{};
  return GetFileInformationByHandle(one, &a) && GetFileInformationByHandle(other, &b) &&
         a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

// INVALID_FILE_ATTRIBUTES has every bit set, the read-only bit too, so it has to be ruled out
// before the bits are tested. Folders are left out because on them the mark does not prevent
// changes.
bool IsMarkedReadOnly(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

int OpenRegularForReading(const fs::path& path, NativeFile& file) {
  file = NoNativeFile;
  const PathKind kind = KindOf(path);
  // Opening a folder with CreateFileW would fail as access denied, so the path is looked at first
  // to give EISDIR instead.
  if (kind == PathKind::Folder) return EISDIR;
  if (kind != PathKind::Regular && kind != PathKind::Missing) return NotRegularFile;
  if (const int failure = OpenWithHandle(path, GENERIC_READ, OPEN_EXISTING, _O_RDONLY, file); failure != 0) {
    return failure;
  }
  // The look at the path came before the open and may no longer hold, so the opened handle is
  // asked as well.
  if (GetFileType(HandleOf(file)) != FILE_TYPE_DISK) {
    CloseFile(file);
    file = NoNativeFile;
    return NotRegularFile;
  }
  return 0;
}

int ReadFromFile(NativeFile file, char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  // _read returns an int, so one call asks for at most 1 GiB (1073741824), which fits. With a size
  // of 3 GiB got is at most 1 GiB, and the caller has to call again for the rest.
  const int wanted = size > (1u << 30) ? (1 << 30) : static_cast<int>(size);
  const int read = _read(file, buffer, static_cast<unsigned>(wanted));
  if (read < 0) return LastError();
  got = static_cast<std::size_t>(read);
  return 0;
}

int CreateNewFile(const fs::path& path, NativeFile& file) {
  // CREATE_NEW makes the check and the creation one step; an existing file gives
  // ERROR_FILE_EXISTS, which comes back as EEXIST.
  return OpenWithHandle(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW, 0, file);
}

int OpenDeviceForWriting(const fs::path& path, PathKind, NativeFile& file) {
  // Without _O_CREAT the device must exist already, and _O_BINARY keeps line feeds from being
  // turned into CR LF.
  if (_wsopen_s(&file, path.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, 0) != 0) {
    file = NoNativeFile;
    return LastError();
  }
  return 0;
}

int WriteToFile(NativeFile file, std::string_view bytes) {
  while (!bytes.empty()) {
    // A text of 2.5 GiB goes out as 1, 1 and 0.5 GiB, or in more pieces when a call writes less
    // than it was asked to.
    const unsigned chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<unsigned>(bytes.size());
    errno = 0;
    const int written = _write(file, bytes.data(), chunk);
    // Zero bytes written counts as a failure too, since the loop would otherwise repeat the same
    // call without end.
    if (written <= 0) return LastError();
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int SyncFile(NativeFile file) {
  // A console or pipe cannot be flushed and needs no flush.
  if (GetFileType(HandleOf(file)) != FILE_TYPE_DISK) return 0;
  return _commit(file) == 0 ? 0 : LastError();
}

int SyncFolder(const fs::path&) { return 0; }  // the file system keeps folder entries itself

// Windows locks are mandatory for the bytes they cover: the lock covers one byte far beyond any
// file's end, so that readers of the file are never held up by it.
bool TryLockFile(NativeFile file) {
  // OffsetHigh is the upper half of a 64-bit offset, so the locked byte is at 0x7FFFFFFF00000000.
  // LockFileWaiting must name the same byte, or the two functions would not exclude each other.
  OVERLAPPED where{};
  where.OffsetHigh = 0x7FFFFFFF;
  return LockFileEx(HandleOf(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where) != 0;
}

int OpenLockFile(const fs::path& path, NativeFile& file) {
  file = NoNativeFile;
  // OPEN_ALWAYS makes the file or opens the existing one without emptying it.
  // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself and not its target, so the attributes read
  // below are the link's own.
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, ShareEverything, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastSystemError();
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) &&
      (tag.FileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    CloseHandle(handle);
    return ELOOP;
  }
  file = _open_osfhandle(reinterpret_cast<intptr_t>(handle), 0);
  if (file < 0) {
    CloseHandle(handle);
    file = NoNativeFile;
    return EMFILE;
  }
  return 0;
}

int LockFileWaiting(NativeFile file) {
  OVERLAPPED where{};
  where.OffsetHigh = 0x7FFFFFFF;
  // Without LOCKFILE_FAIL_IMMEDIATELY the call returns only when the lock is granted or an error
  // occurs.
  return LockFileEx(HandleOf(file), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &where) != 0 ? 0 : LastSystemError();
}

bool IsSameFile(NativeFile file, const fs::path& path) {
  // Access 0 asks for no right to the contents, only enough to query the file's identity. The
  // flags let a folder be opened and keep a link from being followed, so a link put in the file's
  // place is seen as another file.
  const HANDLE named = CreateFileW(path.c_str(), 0, ShareEverything, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  const bool same = SameIdentity(HandleOf(file), named);
  CloseHandle(named);
  return same;
}

void CloseFile(NativeFile file) { _close(file); }

// Windows refuses to replace a file marked read-only, which POSIX systems allow when the folder
// is writable: the mark is taken off the old file for the rename (the new file carries the mode
// it was given) and put back when the rename fails.
int RenameOver(const fs::path& from, const fs::path& to) {
  const DWORD attributes = GetFileAttributesW(to.c_str());
  const bool readOnly = IsMarkedReadOnly(attributes);
  if (readOnly && !SetFileAttributesW(to.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)) return LastSystemError();
  // MOVEFILE_COPY_ALLOWED is left out, so a move to another volume fails (EXDEV) instead of
  // turning into a copy, which would not replace the target in one step.
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
  // The error is fetched before the attributes are put back, because that call can overwrite it.
  const int failure = LastSystemError();
  if (readOnly) SetFileAttributesW(to.c_str(), attributes);
  return failure;
}

// A file marked read-only cannot be removed there until the mark is off.
void RemoveFileQuietly(const fs::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (IsMarkedReadOnly(attributes)) SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  DeleteFileW(path.c_str());
}

#else

int OpenRegularForReading(const fs::path& path, NativeFile& file) {
  errno = 0;
  // O_NONBLOCK: opening a pipe without writer would otherwise wait for ever.
  file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (file < 0) {
    file = NoNativeFile;
    return LastError();
  }
  // The type is asked of the open descriptor, so replacing the path meanwhile changes nothing. For
  // a regular file O_NONBLOCK, needed only for the open, is then taken off again.
  struct stat info {};
  int failure = 0;
  if (::fstat(file, &info) != 0) {
    failure = LastError();
  } else if (S_ISDIR(info.st_mode)) {
    failure = EISDIR;
  } else if (!S_ISREG(info.st_mode)) {
    failure = NotRegularFile;
  } else if (const int flags = ::fcntl(file, F_GETFL); flags < 0 || ::fcntl(file, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    failure = LastError();
  }
  // The error code is already stored, since closing the descriptor may change errno.
  if (failure != 0) {
    CloseFile(file);
    file = NoNativeFile;
  }
  return failure;
}

int ReadFromFile(NativeFile file, char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  for (;;) {
    errno = 0;
    const ssize_t read = ::read(file, buffer, size);
    if (read >= 0) {
      got = static_cast<std::size_t>(read);
      return 0;
    }
    // A signal that arrived before any data was read gives EINTR; the read is simply repeated.
    if (errno != EINTR) return LastError();
  }
}

int CreateNewFile(const fs::path& path, NativeFile& file) {
  errno = 0;
  // O_CREAT with O_EXCL fails with EEXIST when the name is taken, even by a dangling link. The
  // process's umask is taken off 0666: with umask 022 the file gets 0644.
  file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (file < 0) {
    file = NoNativeFile;
    return LastError();
  }
  return 0;
}

int OpenDeviceForWriting(const fs::path& path, PathKind kind, NativeFile& file) {
  errno = 0;
  const int nonBlocking = kind == PathKind::Fifo ? O_NONBLOCK : 0;
  file = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | nonBlocking);
  if (file < 0) {
    file = NoNativeFile;
    // ENXIO is what a non-blocking open for writing gives for a pipe that nobody has open for
    // reading. A character device is opened without O_NONBLOCK, so there ENXIO stays an ordinary
    // error.
    return errno == ENXIO && kind == PathKind::Fifo ? NoReaderOnPipe : LastError();
  }
  struct stat info {};
  int failure = 0;
  if (::fstat(file, &info) != 0) {
    failure = LastError();
  } else if (!(kind == PathKind::Fifo ? S_ISFIFO(info.st_mode) : S_ISCHR(info.st_mode))) {
    failure = NotRegularFile;  // swapped for something else since it was looked at
  } else if (nonBlocking != 0) {
    // The reader is there; from now on a full pipe waits for it like any writer does.
    const int flags = ::fcntl(file, F_GETFL);
    if (flags < 0 || ::fcntl(file, F_SETFL, flags & ~O_NONBLOCK) != 0) failure = LastError();
  }
  if (failure != 0) {
    CloseFile(file);
    file = NoNativeFile;
  }
  return failure;
}

// While it lives, a pipe whose reader went away gives the writes of this thread EPIPE instead of
// ending the program (SIGPIPE is held back and then dropped, unless it was pending before).
class PipeSignalHold {
 public:
  PipeSignalHold() {
    sigemptyset(&pipeSignal_);
    sigaddset(&pipeSignal_, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    // Looked up before the signal is blocked and anything is written: a SIGPIPE already waiting at
    // this point came from elsewhere, and the destructor must leave it to its owner.
    pendingBefore_ = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    held_ = pthread_sigmask(SIG_BLOCK, &pipeSignal_, &previous_) == 0;
  }
  ~PipeSignalHold() {
    if (!held_) return;
    sigset_t pending;
    sigemptyset(&pending);
    // A blocked SIGPIPE stays pending and would strike as soon as the old mask returns, so it is
    // taken off the queue first. The zero timeout keeps sigtimedwait from waiting if the signal is
    // gone after all.
    if (!pendingBefore_ && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
      const timespec noWait{};
      sigtimedwait(&pipeSignal_, nullptr, &noWait);
    }
    // The earlier mask is put back as it was, so a caller that had SIGPIPE blocked itself keeps it
    // blocked.
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  PipeSignalHold(const PipeSignalHold&) = delete;
  PipeSignalHold& operator=(const PipeSignalHold&) = delete;

 private:
  sigset_t pipeSignal_{};
  sigset_t previous_{};
  bool pendingBefore_ = false;
  // Stays false when the mask could not be changed; the destructor then has nothing to undo.
  bool held_ = false;
};

int WriteToFile(NativeFile file, std::string_view bytes) {
  // It is destroyed after the return value has been worked out, so its system calls cannot disturb
  // the error taken from errno.
  const PipeSignalHold hold;
  while (!bytes.empty()) {
    errno = 0;
    const ssize_t written = ::write(file, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return LastError();
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int SyncFile(NativeFile file) {
  errno = 0;
  // A device or pipe cannot be flushed and needs no flush.
  if (::fsync(file) != 0 && errno != EINVAL && errno != EROFS) return LastError();
  return 0;
}

int SyncFolder(const fs::path& folder) {
  errno = 0;
  // A bare file name has an empty parent path, which stands for the current folder.
  const int file = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (file < 0) return LastError();
  int failure = 0;
  // EINVAL means that the file system cannot flush a folder, which is not counted as a failure.
  if (::fsync(file) != 0 && errno != EINVAL) failure = LastError();
  CloseFile(file);
  return failure;
}

bool TryLockFile(NativeFile file) {
  for (;;) {
    // The lock belongs to this opening of the file, not to the process. An error other than an
    // interruption also gives false, like a lock held elsewhere.
    if (::flock(file, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EINTR) return false;
  }
}

int OpenLockFile(const fs::path& path, NativeFile& file) {
  errno = 0;
  // Without O_EXCL or O_TRUNC, two processes that arrive together both open the same file, and the
  // lock decides between them. O_NOFOLLOW gives ELOOP for a link at the end of the path.
  file = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0666);
  if (file < 0) {
    file = NoNativeFile;
    return LastError();
  }
  struct stat info {};
  const int failure = ::fstat(file, &info) != 0 ? LastError() : S_ISREG(info.st_mode) ? 0 : NotRegularFile;
  if (failure != 0) {
    CloseFile(file);
    file = NoNativeFile;
    return failure;
  }
  return 0;
}

int LockFileWaiting(NativeFile file) {
  for (;;) {
    errno = 0;
    if (::flock(file, LOCK_EX) == 0) return 0;
    if (errno != EINTR) return LastError();
  }
}

// Device and inode number together identify a file, and the inode cannot be reused while the
// descriptor is open. lstat looks at a link itself, so a link to the same file does not count as
// the file. A lock file that was removed during a wait for its lock is recognised this way.
bool IsSameFile(NativeFile file, const fs::path& path) {
  struct stat open {};
  struct stat named {};
  return ::fstat(file, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

void CloseFile(NativeFile file) { ::close(file); }

int RenameOver(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::rename(from, to, error);
  return error ? (error.value() != 0 ? error.value() : EIO) : 0;
}

void RemoveFileQuietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

#endif

int ReadRegularFile(const fs::path& path, std::size_t maxBytes, std::string& bytes) {
  bytes.clear();
  NativeFile opened = NoNativeFile;
  if (const int failure = OpenRegularForReading(path, opened); failure != 0) return failure;
  const FileHandle file(opened);
  std::string read;
  char buffer[1 << 16];
  // With maxBytes 100000 the first request is for 65536 bytes and, if that is filled, the next for
  // 34464. A longer file is cut at the limit and still gives 0, so the caller cannot tell from the
  // result that there was more.
  while (read.size() < maxBytes) {
    std::size_t got = 0;
    const std::size_t wanted = std::min(sizeof buffer, maxBytes - read.size());
    if (const int failure = ReadFromFile(file.Get(), buffer, wanted, got); failure != 0) return failure;
    if (got == 0) break;
    read.append(buffer, got);
  }
  // The caller's string is filled only here, so an error halfway leaves it empty and not partly
  // filled.
  bytes = std::move(read);
  return 0;
}

}  // namespace rasterbok
