#include "files/file_output.h"

#include <cerrno>
#include <cstdio>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#endif
#include <memory>
#include <random>
#include <system_error>

namespace rasterbok {
namespace {

namespace fs = std::filesystem;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// errno of the call that just failed; some C libraries leave it 0 for short writes.
int LastError() { return errno != 0 ? errno : EIO; }

// fopen of a path in any script: Windows takes its file names in UTF-16.
std::FILE* OpenByPath(const fs::path& path, const char* mode) {
#ifdef _WIN32
  const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(path.c_str(), wideMode.c_str());
#else
  return std::fopen(path.c_str(), mode);
#endif
}

// A new file opened for writing, or nullptr when the name is taken (errno EEXIST) or the file
// cannot be made. The C library of Windows knows no "x" mode of fopen.
std::FILE* CreateNewFile(const fs::path& path) {
#ifdef _WIN32
  const int descriptor = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (descriptor < 0) return nullptr;
  std::FILE* file = _fdopen(descriptor, "wb");
  if (file == nullptr) _close(descriptor);
  return file;
#else
  return std::fopen(path.c_str(), "wbx");
#endif
}

// A symbolic link is replaced by what it points to, so the link itself survives the rename.
fs::path ResolvedTarget(const fs::path& path) {
  std::error_code error;
  if (fs::is_symlink(fs::symlink_status(path, error))) {
    fs::path resolved = fs::weakly_canonical(path, error);
    if (!error) return resolved;
  }
  return path;
}

// Creates a new, empty file next to target that no one else uses.
FileHandle CreateTemporaryFile(const fs::path& target, fs::path& temporary, int& failure) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::random_device seed;
  std::mt19937_64 generator(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(generator()));
    // Built from the native name, which a narrow string could not hold in every script.
    fs::path name(".");
    name += target.filename().native();
    name += suffix;
    temporary = folder / name;
    errno = 0;
    // Fail rather than reuse a file that happens to exist.
    if (std::FILE* file = CreateNewFile(temporary)) return FileHandle(file);
    if (errno != EEXIST) break;
  }
  failure = LastError();
  return nullptr;
}

int WriteAll(FileHandle file, std::string_view bytes) {
  errno = 0;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
    return LastError();
  }
  if (std::fflush(file.get()) != 0) return LastError();
  if (std::fclose(file.release()) != 0) return LastError();
  return 0;
}

#ifdef _WIN32
bool IsMarkedReadOnly(const fs::file_status& status) {
  return fs::is_regular_file(status) && (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}
#endif

// Puts the temporary file in the target's place. Windows refuses to rename over a file marked
// read-only, which Linux allows when the folder is writable: there the mark is taken off the old
// file for the rename (the new file carries it already) and put back when the rename fails.
void RenameOverTarget(const fs::path& temporary, const fs::path& target, std::error_code& error) {
#ifdef _WIN32
  const bool readOnly = IsMarkedReadOnly(fs::status(target, error));
  error.clear();
  if (readOnly) fs::permissions(target, fs::perms::owner_write, fs::perm_options::add, error);
  error.clear();
  fs::rename(temporary, target, error);
  std::error_code ignored;
  if (error && readOnly) fs::permissions(target, fs::perms::owner_write, fs::perm_options::remove, ignored);
#else
  fs::rename(temporary, target, error);
#endif
}

// Windows cannot remove a file marked read-only, and the temporary file may carry the mark.
void RemoveTemporary(const fs::path& temporary) {
  std::error_code ignored;
#ifdef _WIN32
  if (IsMarkedReadOnly(fs::status(temporary, ignored))) {
    fs::permissions(temporary, fs::perms::owner_write, fs::perm_options::add, ignored);
  }
#endif
  fs::remove(temporary, ignored);
}

}  // namespace

std::string FileNameText(const fs::path& name) {
  const std::u8string text = name.u8string();
  return std::string(text.begin(), text.end());
}

fs::path PathOfFileNameText(std::string_view text) { return fs::path(std::u8string(text.begin(), text.end())); }

std::string TextModeBytes(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

int ReplaceFile(const fs::path& path, std::string_view bytes) {
  const fs::path target = ResolvedTarget(path);
  fs::path temporary;
  int failure = 0;
  FileHandle file = CreateTemporaryFile(target, temporary, failure);
  if (!file) return failure;

  failure = WriteAll(std::move(file), bytes);
  std::error_code error;
  if (failure == 0) {
    const fs::file_status existing = fs::status(target, error);
    if (!error && fs::is_regular_file(existing)) fs::permissions(temporary, existing.permissions(), error);
    error.clear();
    RenameOverTarget(temporary, target, error);
    if (error) failure = error.value() != 0 ? error.value() : EIO;
  }
  if (failure != 0) RemoveTemporary(temporary);
  return failure;
}

int ReplaceTextFile(const fs::path& path, std::string_view text) {
  return ReplaceFile(path, TextModeBytes(text));
}

int ReadTextLines(const fs::path& path, std::size_t maxLines, std::vector<std::string>& lines) {
  lines.clear();
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error) return error.value() != 0 ? error.value() : ENOENT;
  if (fs::is_directory(status)) return EISDIR;
  if (!fs::is_regular_file(status)) return EINVAL;
  errno = 0;
  FileHandle file(OpenByPath(path, "rb"));
  if (!file) return LastError();

  std::string line;
  auto finishLine = [&] {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    line.clear();
  };
  char buffer[1 << 16];
  while (lines.size() < maxLines) {
    errno = 0;
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
    std::string_view chunk(buffer, got);
    while (!chunk.empty() && lines.size() < maxLines) {
      const std::size_t end = chunk.find('\n');
      const std::string_view part = chunk.substr(0, end);
      if (line.size() + part.size() > MaxTextLineBytes) {
        lines.clear();
        return EFBIG;
      }
      line += part;
      if (end == std::string_view::npos) break;
      finishLine();
      chunk.remove_prefix(end + 1);
    }
    if (got < sizeof buffer) break;
  }
  if (std::ferror(file.get())) {
    const int failure = LastError();
    lines.clear();
    return failure;
  }
  if (!line.empty() && lines.size() < maxLines) finishLine();
  return 0;
}

std::vector<std::string> SplitTextLines(std::string_view text, std::size_t maxLines) {
  std::vector<std::string> lines;
  while (!text.empty() && lines.size() < maxLines) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace rasterbok
