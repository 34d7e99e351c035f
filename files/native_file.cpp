/*
 * Gives the rest of the program one set of file calls, written once for Windows and once for
 * POSIX, with ReadRegularFile built on top of either. Calls that can fail mostly return 0 or an
 * error code, and the openers hand back NoNativeFile on failure, so a caller has something to
 * close only after a 0. Openers check the kind of an existing file before handing it over. A
 * single read may return less than was asked, whereas WriteToFile loops until everything is
 * written.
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

// EIO stands in when errno is 0, so that a failure is not returned as success. Call it straight
// after the failing call, before another one can change errno.
int LastError() { return errno != 0 ? errno : EIO; }

}  // namespace

PathKind KindOf(const fs::path& path) {
  // This overload reports trouble without throwing. The code itself is not looked at: a failed
  // query gives the type none, which counts as Missing.
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  switch (status.type()) {
    case fs::file_type::regular: return PathKind::Regular;
    case fs::file_type::directory: return PathKind::Folder;
    case fs::file_type::character: return PathKind::CharacterDevice;
    case fs::file_type::fifo: return PathKind::Fifo;
    case fs::file_type::not_found:
    case fs::file_type::none: return PathKind::Missing;
    default: return PathKind::Other;
  }
}

#ifdef _WIN32

int OpenRegularForReading(const fs::path& path, NativeFile& file) {
  file = NoNativeFile;
  const PathKind kind = KindOf(path);
  if (kind == PathKind::Folder) return EISDIR;
  // A missing path is let through on purpose: the open below then fails and supplies the proper
  // error code.
  if (kind != PathKind::Regular && kind != PathKind::Missing) return NotRegularFile;
  if (_wsopen_s(&file, path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, 0) != 0) {
    file = NoNativeFile;
    return LastError();
  }
  struct _stat64 info {};
  // Asks the open file itself, because the path may have come to name something else since KindOf
  // looked at it.
  if (_fstat64(file, &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) {
    CloseFile(file);
    file = NoNativeFile;
    return NotRegularFile;
  }
  return 0;
}

int ReadFromFile(NativeFile file, char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  // _read returns its count as an int, so one call is held to 1 GiB. A larger size just gives a
  // shorter read, and the caller asks again.
  const int wanted = size > (1u << 30) ? (1 << 30) : static_cast<int>(size);
  const int read = _read(file, buffer, static_cast<unsigned>(wanted));
  if (read < 0) return LastError();
  got = static_cast<std::size_t>(read);
  return 0;
}

int CreateNewFile(const fs::path& path, NativeFile& file) {
  // _O_CREAT with _O_EXCL makes the test for an existing file and the creation one step, so
  // another program cannot slip a file in between.
  if (_wsopen_s(&file, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _SH_DENYNO,
                _S_IREAD | _S_IWRITE) != 0) {
    file = NoNativeFile;
    return LastError();
  }
  return 0;
}

int OpenDeviceForWriting(const fs::path& path, PathKind, NativeFile& file) {
  if (_wsopen_s(&file, path.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, 0) != 0) {
    file = NoNativeFile;
    return LastError();
  }
  return 0;
}

int WriteToFile(NativeFile file, std::string_view bytes) {
  while (!bytes.empty()) {
    const unsigned chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<unsigned>(bytes.size());
    errno = 0;
    const int written = _write(file, bytes.data(), chunk);
    // Zero bytes written counts as a failure too, otherwise the loop might never end; errno was
    // cleared before the call, so the result is then EIO.
    if (written <= 0) return LastError();
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int SyncFile(NativeFile file) { return _commit(file) == 0 ? 0 : LastError(); }

int SyncFolder(const fs::path&) { return 0; }  // the file system keeps folder entries itself

bool TryLockFile(NativeFile) { return true; }  // files are not deleted while open there

bool IsSameFile(NativeFile, const fs::path& path) { return fs::exists(path); }

void CloseFile(NativeFile file) { _close(file); }

#else

int OpenRegularForReading(const fs::path& path, NativeFile& file) {
  errno = 0;
  // O_NONBLOCK: opening a pipe without writer would otherwise wait for ever.
  file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (file < 0) {
    file = NoNativeFile;
    return LastError();
  }
  // The checks below use the open descriptor, not the path, so they hold for the very file that
  // will be read. Once it proves regular, O_NONBLOCK has served its purpose and is taken off
  // again.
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
  // The error code was stored before this point because closing the file may change errno.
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
    // EINTR means a signal arrived before any byte was read, so the same read can simply be
    // repeated.
    if (errno != EINTR) return LastError();
  }
}

int CreateNewFile(const fs::path& path, NativeFile& file) {
  errno = 0;
  // The process's umask is taken from 0666: with 022 the new file gets 0644.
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
    // Opening a pipe for writing with O_NONBLOCK fails with ENXIO when nobody has it open for
    // reading, which gets a code of its own.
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
    // Looked up before the signal is blocked and anything is written, so that the destructor can
    // tell an older SIGPIPE from one caused by these writes.
    pendingBefore_ = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    // Changes the mask of the calling thread only, so the object must be destroyed on the thread
    // that made it.
    held_ = pthread_sigmask(SIG_BLOCK, &pipeSignal_, &previous_) == 0;
  }
  ~PipeSignalHold() {
    // If blocking failed, previous_ holds no mask that could be restored.
    if (!held_) return;
    sigset_t pending;
    sigemptyset(&pending);
    // The signal must be taken away before the old mask returns; if it were still pending,
    // unblocking would deliver it. The zero timeout keeps sigtimedwait from waiting.
    if (!pendingBefore_ && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
      const timespec noWait{};
      sigtimedwait(&pipeSignal_, nullptr, &noWait);
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  PipeSignalHold(const PipeSignalHold&) = delete;
  PipeSignalHold& operator=(const PipeSignalHold&) = delete;

 private:
  sigset_t pipeSignal_{};
  sigset_t previous_{};
  bool pendingBefore_ = false;
  bool held_ = false;
};

int WriteToFile(NativeFile file, std::string_view bytes) {
  // Covers the whole loop. A returned error code is worked out before the destructor runs, so the
  // calls made there cannot alter it.
  const PipeSignalHold hold;
  while (!bytes.empty()) {
    errno = 0;
    const ssize_t written = ::write(file, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return LastError();
    // A write may take only part of the bytes: if 4 of 10 are accepted, the next round offers the
    // other 6.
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
  // The parent of a bare file name is an empty path, which here means the current folder.
  const int file = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (file < 0) return LastError();
  int failure = 0;
  // EINVAL means that this folder cannot be flushed, which does not count as a failure.
  if (::fsync(file) != 0 && errno != EINVAL) failure = LastError();
  CloseFile(file);
  return failure;
}

bool TryLockFile(NativeFile file) {
  for (;;) {
    if (::flock(file, LOCK_EX | LOCK_NB) == 0) return true;
    // Any error but an interruption gives false, so false means that the lock was not obtained,
    // not strictly that another holds it.
    if (errno != EINTR) return false;
  }
}

// Device and inode number together identify a file. lstat does not follow a link, so a link now
// standing at path counts as a different file even if it leads to this one.
bool IsSameFile(NativeFile file, const fs::path& path) {
  struct stat open {};
  struct stat named {};
  return ::fstat(file, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

void CloseFile(NativeFile file) { ::close(file); }

#endif

int ReadRegularFile(const fs::path& path, std::size_t maxBytes, std::string& bytes) {
  bytes.clear();
  NativeFile opened = NoNativeFile;
  if (const int failure = OpenRegularForReading(path, opened); failure != 0) return failure;
  const FileHandle file(opened);
  // Collected apart from bytes, so that a failure halfway leaves the caller's string empty.
  std::string read;
  char buffer[1 << 16];
  while (read.size() < maxBytes) {
    std::size_t got = 0;
    // With maxBytes at 100000 the first read asks for 65536 bytes and, if that is filled, the next
    // for at most 34464. Stopping at the limit looks the same to the caller as reaching the end of
    // the file.
    const std::size_t wanted = std::min(sizeof buffer, maxBytes - read.size());
    if (const int failure = ReadFromFile(file.Get(), buffer, wanted, got); failure != 0) return failure;
    if (got == 0) break;
    read.append(buffer, got);
  }
  bytes = std::move(read);
  return 0;
}

}  // namespace rasterbok
