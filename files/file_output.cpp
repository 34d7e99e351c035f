#include "files/file_output.h"

#include <cerrno>
#include <cstdio>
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
    temporary = folder / ("." + target.filename().string() + suffix);
    errno = 0;
    // "x": fail rather than reuse a file that happens to exist.
    if (std::FILE* file = std::fopen(temporary.c_str(), "wbx")) return FileHandle(file);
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

}  // namespace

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
    fs::rename(temporary, target, error);
    if (error) failure = error.value() != 0 ? error.value() : EIO;
  }
  if (failure != 0) fs::remove(temporary, error);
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
  FileHandle file(std::fopen(path.c_str(), "rb"));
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
