#include "files/file_set.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <vector>

#include "files/failure_reason.h"
#include "files/file_output.h"

namespace rasterbok {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view TemporaryMark = ".rasterbok-";
constexpr std::string_view TemporaryEnd = ".tmp";
constexpr std::string_view RecordStart = ".rasterbok-set-";
constexpr std::string_view RecordPartEnd = ".part";
constexpr std::string_view RecordEnd = ".commit";
constexpr std::string_view FirstRecordHeader = "rasterbok file set 1";  // absolute paths, no removals
constexpr std::string_view RecordHeader = "rasterbok file set 2";
constexpr std::size_t HexDigits = 16;
// Bounds what FinishRecord reads into memory: 16 << 20 is 16,777,216 bytes.
constexpr std::size_t MaxRecordBytes = std::size_t{16} << 20;
// The target's name in a temporary name is cut so that the temporary name stays a legal name.
constexpr std::size_t MaxNameInTemporary = 100;

// An error code whose value is 0 becomes EIO, since callers take 0 as success.
int ErrorOf(const std::error_code& error) { return error.value() != 0 ? error.value() : EIO; }

// A bare name such as "page.html" has no parent path; "." gives the later listing and flushing a
// real folder to open.
fs::path FolderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

// A name found in a folder as text, or "" when it has none (a Windows name with a lone UTF-16
// surrogate): such a file is none of ours.
std::string NameTextOf(const fs::path& name) {
  try {
    return FileNameText(name);
  } catch (const std::exception&) {
    return {};
  }
}

// At most length bytes of a UTF-8 name, never ending inside a letter.
std::string CutName(const std::string& name, std::size_t length) {
  if (name.size() <= length) return name;
  while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
  return name.substr(0, length);
}

std::string RandomHex() {
  std::random_device source;
  // Two draws fill the upper and the lower half of 64 bits. The %016llx below pads with zeros, so
  // that small values also give the exact 16 digits IsHex asks for.
  const std::uint64_t value = (std::uint64_t{source()} << 32) ^ source();
  char digits[HexDigits + 1];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(value));
  return digits;
}

bool IsHex(std::string_view text) {
  // Upper case is refused, because RandomHex writes only 0-9 and a-f.
  return text.size() == HexDigits && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// ".<name>.rasterbok-<hex>.tmp"
bool IsTemporaryName(std::string_view name) {
  // The tail is 11 + 16 + 4 = 31 characters, so a name needs at least 32 with its leading dot. The
  // size test also keeps the substr below from starting before the name.
  const std::size_t tail = TemporaryMark.size() + HexDigits + TemporaryEnd.size();
  if (name.size() <= tail || name.front() != '.' || !name.ends_with(TemporaryEnd)) return false;
  const std::string_view end = name.substr(name.size() - tail);
  return end.starts_with(TemporaryMark) && IsHex(end.substr(TemporaryMark.size(), HexDigits));
}

// ".rasterbok-set-<hex><end>"
bool IsRecordName(std::string_view name, std::string_view end) {
  // The exact length leaves no room for extra text: a final record name has 15 + 16 + 7 = 38
  // characters.
  return name.size() == RecordStart.size() + HexDigits + end.size() && name.starts_with(RecordStart) &&
         name.ends_with(end) && IsHex(name.substr(RecordStart.size(), HexDigits));
}

// The staging folders ".rasterbok-cli-XXXXXX" of earlier versions of the tool, which a killed save
// left behind.
bool IsOldStagingName(std::string_view name) {
  constexpr std::string_view start = ".rasterbok-cli-";
  return name.size() == start.size() + 6 && name.starts_with(start);
}

// ---- Commit records

// One entry of a record: a temporary file renamed over its target, or (no temporary) a target
// removed.
struct RecordEntry {
  fs::path temporary;
  fs::path target;
};

fs::path AbsoluteOf(const fs::path& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  return (error ? path : absolute).lexically_normal();
}

// path as the record names it: relative to the record's folder where a relative path leads there.
std::string RecordPathText(const fs::path& path, const fs::path& recordFolder) {
  if (path.empty()) return {};
  const fs::path absolute = AbsoluteOf(path);
  const fs::path relative = absolute.lexically_relative(recordFolder);
  return FileNameText(relative.empty() ? absolute : relative);
}

std::string EncodeRecord(const std::vector<RecordEntry>& entries, const fs::path& recordFolder) {
  std::string out;
  out += RecordHeader;
  out += '\n';
  out += std::to_string(entries.size()) + '\n';
  for (const RecordEntry& entry : entries) {
    for (const std::string& path : {RecordPathText(entry.temporary, recordFolder), RecordPathText(entry.target, recordFolder)}) {
      out += std::to_string(path.size()) + '\n';
      out += path;
      out += '\n';
    }
  }
  out += "end\n";
  return out;
}

class RecordReader {
 public:
  explicit RecordReader(std::string_view text) : text_(text) {}

  std::optional<std::string_view> Line() {
    const std::size_t end = text_.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = text_.substr(0, end);
    text_.remove_prefix(end + 1);
    return line;
  }
  std::optional<std::size_t> Number() {
    const std::optional<std::string_view> line = Line();
    std::size_t value = 0;
    if (!line || line->empty()) return std::nullopt;
    const auto [end, error] = std::from_chars(line->data(), line->data() + line->size(), value);
    if (error != std::errc() || end != line->data() + line->size()) return std::nullopt;
    return value;
  }
  // A path; the empty path only when mayBeEmpty.
  std::optional<fs::path> Path(bool mayBeEmpty) {
    const std::optional<std::size_t> length = Number();
    if (!length || (*length == 0 && !mayBeEmpty) || *length >= text_.size() || text_[*length] != '\n') {
      return std::nullopt;
    }
    const std::string_view text = text_.substr(0, *length);
    text_.remove_prefix(*length + 1);
    try {
      return PathOfFileNameText(text);
    } catch (const std::exception&) {
      return std::nullopt;  // not UTF-8, which Windows names cannot be
    }
  }
  bool AtEnd() const { return text_.empty(); }

 private:
  std::string_view text_;
};

// The first form named absolute paths and put the record in the folder of its first target: when
// that folder is no longer where the record lies (the folder was moved or copied), the paths
// into it are taken as paths into the record's folder.
void RebaseFirstForm(std::vector<RecordEntry>& entries, const fs::path& recordFolder) {
  if (entries.empty()) return;
  const fs::path writtenIn = FolderOf(entries.front().target);
  std::error_code error;
  if (fs::equivalent(writtenIn, recordFolder, error)) return;
  for (RecordEntry& entry : entries) {
    for (fs::path* path : {&entry.temporary, &entry.target}) {
      const fs::path inside = path->lexically_relative(writtenIn);
      if (!inside.empty() && *inside.begin() != "..") *path = recordFolder / inside;
    }
  }
}

std::optional<std::vector<RecordEntry>> DecodeRecord(std::string_view text, const fs::path& recordFolder) {
  RecordReader reader(text);
  const std::optional<std::string_view> header = reader.Line();
  const bool firstForm = header == FirstRecordHeader;
  if (!firstForm && header != RecordHeader) return std::nullopt;
  const std::optional<std::size_t> count = reader.Number();
  if (!count || *count > text.size()) return std::nullopt;
  std::vector<RecordEntry> entries;
  for (std::size_t i = 0; i < *count; ++i) {
    std::optional<fs::path> temporary = reader.Path(!firstForm);
    std::optional<fs::path> target = temporary ? reader.Path(false) : std::nullopt;
    if (!target) return std::nullopt;
    if (firstForm && (!temporary->is_absolute() || !target->is_absolute())) return std::nullopt;
    for (fs::path* path : {&*temporary, &*target}) {
      if (!path->empty() && path->is_relative()) *path = recordFolder / *path;
    }
    entries.push_back({std::move(*temporary), std::move(*target)});
  }
  if (reader.Line() != "end" || !reader.AtEnd()) return std::nullopt;
  if (firstForm) RebaseFirstForm(entries, recordFolder);
  return entries;
}

bool IsRegularFileItself(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(fs::symlink_status(path, error));
}

// An open file of a save that is no longer running: its lock could be taken, and the name still
// names it. Empty while a live save holds it, or when it is gone.
FileHandle OpenAbandoned(const fs::path& path) {
  NativeFile opened = NoNativeFile;
  if (OpenRegularForReading(path, opened) != 0) return {};
  FileHandle file(opened);
  // The name is checked after the lock is taken, because between opening and locking another
  // process may have renamed or removed the file.
  if (!TryLockFile(file.Get()) || !IsSameFile(file.Get(), path)) return {};
  return file;
}

void FinishRecord(const fs::path& record) {
  const FileHandle file = OpenAbandoned(record);
  if (!file) return;
  std::string text;
  char buffer[1 << 14];
  for (std::size_t got = 1; got != 0 && text.size() <= MaxRecordBytes;) {
    if (ReadFromFile(file.Get(), buffer, sizeof buffer, got) != 0) return;
    text.append(buffer, got);
  }
  if (const auto entries = DecodeRecord(text, FolderOf(AbsoluteOf(record)))) {
    bool finished = true;
    std::vector<fs::path> folders;
    for (const auto& [temporary, target] : *entries) {
      if (temporary.empty()) {
        if (IsRegularFileItself(target)) RemoveFileQuietly(target);
      } else if (IsRegularFileItself(temporary)) {  // else moved before the kill
        finished = RenameOver(temporary, target) == 0 && finished;
      } else {
        continue;
      }
      folders.push_back(FolderOf(target));
    }
    for (const fs::path& folder : folders) SyncFolder(folder);
    if (!finished) return;  // kept for the next save to try again
  }
  // Finished, or damaged from outside (it was complete when it got its name): no longer needed.
  RemoveFileQuietly(record);
  SyncFolder(FolderOf(record));
}

void RemoveIfAbandoned(const fs::path& path) {
  if (const FileHandle file = OpenAbandoned(path)) {
    RemoveFileQuietly(path);
  }
}

// ---- Folder locks

fs::path LockKeyOf(const fs::path& folder) {
  std::error_code error;
  const fs::path absolute = AbsoluteOf(folder);
  const fs::path resolved = fs::weakly_canonical(absolute, error);
  return error ? absolute : resolved;
}

// Finishes and clears what killed saves left in folder; the caller holds the folder's lock.
void FinishInterruptedCommitsLocked(const fs::path& folder) {
  std::vector<fs::path> records;
  std::vector<fs::path> leftovers;
  std::vector<fs::path> oldStaging;
  std::error_code error;
  for (fs::directory_iterator entry(folder.empty() ? fs::path(".") : folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = NameTextOf(entry->path().filename());
    if (name.empty() || name.front() != '.') continue;
    if (IsRecordName(name, RecordEnd)) {
      records.push_back(entry->path());
    } else if (IsRecordName(name, RecordPartEnd) || IsTemporaryName(name)) {
      leftovers.push_back(entry->path());
    } else if (IsOldStagingName(name) && entry->is_directory(error) && !entry->is_symlink(error)) {
      oldStaging.push_back(entry->path());
    }
  }
  for (const fs::path& record : records) FinishRecord(record);
  for (const fs::path& leftover : leftovers) RemoveIfAbandoned(leftover);
  for (const fs::path& staging : oldStaging) fs::remove_all(staging, error);
}

// ---- One save

struct PendingFile {
  const FileSetItem* item = nullptr;
  fs::path target;     // links followed (not for a removal)
  PathKind kind = PathKind::Missing;
  fs::path temporary;  // regular targets only, once created
  FileHandle file;
};

// Where the item's bytes go, or why they cannot go anywhere.
int ResolveTarget(const fs::path& given, fs::path& target, PathKind& kind) {
  target = given;
  kind = KindOf(given);  // through every link, as opening it would go
  switch (kind) {
    case PathKind::Folder: return EISDIR;
    case PathKind::Other: return NotRegularFile;
    // Opened by the name given: "/dev/stdout" may lead to a pipe that has no path of its own.
    case PathKind::CharacterDevice:
    case PathKind::Fifo: return 0;
    default: break;
  }
  std::error_code error;
  // The status of the link itself is needed here, since KindOf has already looked through it.
  if (fs::is_symlink(fs::symlink_status(given, error))) {
    // The file the link names is replaced, so that the link stays a link.
    target = fs::canonical(given, error);
    if (error) return error.value() == ENOENT ? DanglingLink : ErrorOf(error);
  }
  if (!target.has_filename()) return EISDIR;  // "name/" or "/"
  return 0;
}

bool IsRemoval(const PendingFile& pending) { return pending.item->remove; }

// Written through a temporary file (as opposed to a device written into, or a removal).
bool IsReplaced(const PendingFile& pending) {
  return !IsRemoval(pending) && (pending.kind == PathKind::Regular || pending.kind == PathKind::Missing);
}

bool IsDevice(const PendingFile& pending) { return !IsRemoval(pending) && !IsReplaced(pending); }

// A removal that has something to remove: a regular file, not a link.
bool RemovesFile(const PendingFile& pending) { return IsRemoval(pending) && IsRegularFileItself(pending.target); }

int CreateTemporary(PendingFile& pending) {
  const fs::path folder = FolderOf(pending.target);
  const std::string name = CutName(FileNameText(pending.target.filename()), MaxNameInTemporary);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path temporary =
        folder / PathOfFileNameText("." + name + std::string(TemporaryMark) + RandomHex() + std::string(TemporaryEnd));
    NativeFile opened = NoNativeFile;
    const int failure = CreateNewFile(temporary, opened);
    if (failure == EEXIST) continue;
    if (failure != 0) return failure;
    pending.temporary = temporary;
    pending.file.Reset(opened);
    // New and unknown to anyone else: always free. Clean-ups run under the folder's lock, which
    // this save holds, so none looks at the file before this lock is on it.
    TryLockFile(opened);
    return 0;
  }
  return EEXIST;
}

int WriteTemporary(PendingFile& pending, const FileWriteStep& write) {
  if (const int failure = CreateTemporary(pending); failure != 0) return failure;
  if (const int failure = write(pending.file.Get(), pending.item->bytes); failure != 0) return failure;
  // The contents must be on the disk before the rename, or a crash could leave the target's name
  // on an incomplete file.
  if (const int failure = SyncFile(pending.file.Get()); failure != 0) return failure;
  // A new name has no mode to copy. Failing to read or set the mode does not fail the save.
  if (pending.kind == PathKind::Regular) {
    std::error_code error;
    const fs::file_status existing = fs::status(pending.target, error);
    if (!error) fs::permissions(pending.temporary, existing.permissions(), error);
  }
  return 0;
}

struct Record {
  fs::path path;  // final name; empty when the set needs none
  FileHandle file;
};

int WriteRecord(const std::vector<PendingFile>& files, const FileWriteStep& write, Record& record) {
  std::vector<RecordEntry> entries;
  for (const PendingFile& pending : files) {
    if (!pending.temporary.empty()) entries.push_back({AbsoluteOf(pending.temporary), AbsoluteOf(pending.target)});
    if (RemovesFile(pending)) entries.push_back({{}, AbsoluteOf(pending.target)});
  }
  if (entries.size() < 2) return 0;  // one rename or removal is atomic by itself
  const fs::path folder = FolderOf(entries.front().target);
  const std::string name = std::string(RecordStart) + RandomHex();
  const fs::path part = folder / (name + std::string(RecordPartEnd));
  NativeFile opened = NoNativeFile;
  if (const int failure = CreateNewFile(part, opened); failure != 0) return failure;
  record.file.Reset(opened);
  TryLockFile(opened);
  int failure = write(opened, EncodeRecord(entries, folder));
  if (failure == 0) failure = SyncFile(opened);
  if (failure == 0) {
    record.path = folder / (name + std::string(RecordEnd));
    failure = RenameOver(part, record.path);
    if (failure != 0) record.path.clear();
  }
  if (failure == 0) failure = SyncFolder(folder);
  if (failure != 0) {
    RemoveFileQuietly(part);
    if (!record.path.empty()) RemoveFileQuietly(record.path);
    record.path.clear();
  }
  return failure;
}

void RemoveTemporaries(std::vector<PendingFile>& files) {
  for (PendingFile& pending : files) {
    if (!pending.temporary.empty()) RemoveFileQuietly(pending.temporary);
    pending.temporary.clear();
  }
}

void SortUnique(std::vector<fs::path>& paths) {
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
}

// Step 4; every file is tried even after one fails, since the record already says "saved".
int MoveIntoPlace(std::vector<PendingFile>& files) {
  int firstFailure = 0;
  std::vector<fs::path> folders;
  for (PendingFile& pending : files) {
    if (pending.temporary.empty()) continue;
    if (const int failure = RenameOver(pending.temporary, pending.target); failure != 0) {
      if (firstFailure == 0) firstFailure = failure;
      continue;
    }
    pending.temporary.clear();
    folders.push_back(FolderOf(pending.target));
  }
  for (const PendingFile& pending : files) {
    if (!RemovesFile(pending)) continue;
    RemoveFileQuietly(pending.target);
    folders.push_back(FolderOf(pending.target));
  }
  SortUnique(folders);
  for (const fs::path& folder : folders) {
    if (const int failure = SyncFolder(folder); failure != 0 && firstFailure == 0) firstFailure = failure;
  }
  return firstFailure;
}

// Reports the path the caller gave, not the file a link led to.
FileSetResult Failed(int error, const PendingFile& pending) { return {error, pending.item->target}; }

// Step 0: the locks of the folders written into (but held's), taken in the order of their
// names so that two sets over the same folders cannot wait for each other.
std::vector<FolderLock> LockFolders(const std::vector<PendingFile>& files, const FolderLock* held) {
  std::vector<fs::path> folders;
  for (const PendingFile& pending : files) {
    if (!IsDevice(pending)) folders.push_back(LockFolderOf(pending.target));
  }
  SortUnique(folders);
  std::vector<FolderLock> locks;
  for (const fs::path& folder : folders) {
    if (held != nullptr && held->Folder() == folder) continue;
    locks.push_back(FolderLock::Take(folder));
  }
  return locks;
}

}  // namespace

fs::path LockFolderOf(const fs::path& path) { return LockKeyOf(FolderOf(path)); }

bool TryLockProgramFolder(const fs::path& folder, FileHandle& lock) {
  lock.Reset(NoNativeFile);
  NativeFile opened = NoNativeFile;
  if (OpenLockFile(folder / ProgramFolderLockName, opened) != 0) return true;
  FileHandle file(opened);
  if (!TryLockFile(file.Get())) return false;
  lock = std::move(file);
  return true;
}

FolderLock FolderLock::Take(const fs::path& folder) {
  FolderLock lock;
  lock.folder_ = LockKeyOf(folder);
  NativeFile opened = NoNativeFile;
  if (OpenLockFile(lock.folder_ / FolderLockName, opened) != 0) return lock;
  FileHandle file(opened);
  if (LockFileWaiting(file.Get()) == 0) lock.file_ = std::move(file);
  return lock;
}

FileSetResult ReplaceFileSet(std::span<const FileSetItem> items, const FileWriteStep& write, const FolderLock* held) {
  std::vector<PendingFile> files(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    PendingFile& pending = files[i];
    pending.item = &items[i];
    if (items[i].remove) {
      pending.target = items[i].target;
      continue;
    }
    if (const int failure = ResolveTarget(items[i].target, pending.target, pending.kind); failure != 0) {
      return Failed(failure, pending);
    }
  }
  const std::vector<FolderLock> locks = LockFolders(files, held);
  std::vector<fs::path> folders;
  for (const PendingFile& pending : files) {
    if (!IsDevice(pending)) folders.push_back(FolderOf(pending.target));
  }
  SortUnique(folders);
  for (const fs::path& folder : folders) FinishInterruptedCommitsLocked(folder);

  // Devices first: a pipe without a reader is refused before anything is written.
  for (PendingFile& pending : files) {
    if (!IsDevice(pending)) continue;
    NativeFile opened = NoNativeFile;
    if (const int failure = OpenDeviceForWriting(pending.target, pending.kind, opened); failure != 0) {
      return Failed(failure, pending);
    }
    pending.file.Reset(opened);
  }
  for (PendingFile& pending : files) {
    if (!IsReplaced(pending)) continue;
    if (const int failure = WriteTemporary(pending, write); failure != 0) {
      RemoveTemporaries(files);
      return Failed(failure, pending);
    }
  }
  for (PendingFile& pending : files) {
    if (!IsDevice(pending)) continue;
    if (const int failure = write(pending.file.Get(), pending.item->bytes); failure != 0) {
      RemoveTemporaries(files);
      return Failed(failure, pending);
    }
  }

  Record record;
  if (const int failure = WriteRecord(files, write, record); failure != 0) {
    RemoveTemporaries(files);
    const auto first = std::find_if(files.begin(), files.end(), IsReplaced);
    return Failed(failure, first != files.end() ? *first : files.front());
  }
  const int failure = MoveIntoPlace(files);
  if (!record.path.empty()) {
    RemoveFileQuietly(record.path);
    SyncFolder(FolderOf(record.path));
  }
  if (failure != 0) {
    const auto unmoved = std::find_if(files.begin(), files.end(), [](const PendingFile& p) { return !p.temporary.empty(); });
    const FileSetResult result = Failed(failure, unmoved != files.end() ? *unmoved : files.front());
    RemoveTemporaries(files);
    return result;
  }
  return {};
}

void FinishInterruptedCommits(const fs::path& folder, const FolderLock* held) {
  FolderLock lock;
  if (held == nullptr || held->Folder() != LockKeyOf(folder)) lock = FolderLock::Take(folder);
  FinishInterruptedCommitsLocked(folder);
}

std::optional<std::vector<std::pair<fs::path, fs::path>>> ParseCommitRecord(std::string_view text,
                                                                          const fs::path& recordFolder) {
  const std::optional<std::vector<RecordEntry>> entries = DecodeRecord(text, recordFolder);
  if (!entries) return std::nullopt;
  std::vector<std::pair<fs::path, fs::path>> pairs;
  for (const RecordEntry& entry : *entries) pairs.emplace_back(entry.temporary, entry.target);
  return pairs;
}

}  // namespace rasterbok
