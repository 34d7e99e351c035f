/*
 * Moves text and bytes between memory and disk. Whole-file saves go through a file set of one
 * item, with line ends converted first for text, while appends write straight to the end of the
 * target. Line reading builds its lines from fixed-size chunks, so one line may span several
 * reads.
 */
#include "files/file_output.h"

#include <cerrno>
#include <fstream>
#include <span>
#include <system_error>

#include "files/failure_reason.h"
#include "files/file_set.h"
#include "files/native_file.h"

namespace rasterbok {

namespace fs = std::filesystem;

std::string FileNameText(const fs::path& name) {
  const std::u8string text = name.u8string();
  return std::string(text.begin(), text.end());
}

fs::path PathOfFileNameText(std::string_view text) { return fs::path(std::u8string(text.begin(), text.end())); }

// A CR already present is not noticed: "a\r\n" becomes "a\r\r\n", so callers pass text with bare
// LF line ends.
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
  const FileSetItem item{path, std::string(bytes)};
  return ReplaceFileSet(std::span(&item, 1)).error;
}

int ReplaceTextFile(const fs::path& path, std::string_view text) {
  return ReplaceFile(path, TextModeBytes(text));
}

int AppendToFile(const fs::path& path, std::string_view bytes) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (status.type() != fs::file_type::not_found && !fs::is_regular_file(status)) {
    return fs::is_directory(status) ? EISDIR : NotRegularFile;
  }
  std::ofstream out(path, std::ios::binary | std::ios::app);
  // EIO stands in when errno is 0, so a failed open never returns the success code.
  if (!out) return errno != 0 ? errno : EIO;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered bytes, so the stream is tested only afterwards; a full disk may
  // show no sooner.
  out.close();
  return out ? 0 : EIO;
}

int ReadTextLines(const fs::path& path, std::size_t maxLines, std::vector<std::string>& lines) {
  lines.clear();
  NativeFile opened = NoNativeFile;
  if (const int failure = OpenRegularForReading(path, opened); failure != 0) return failure;
  const FileHandle file(opened);

  std::string line;
  // The CR is dropped from the assembled line, not from a chunk, so a CR LF pair split over two
  // reads is still recognised.
  auto finishLine = [&] {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    line.clear();
  };
  char buffer[1 << 16];
  while (lines.size() < maxLines) {
    std::size_t got = 0;
    if (const int failure = ReadFromFile(file.Get(), buffer, sizeof buffer, got); failure != 0) {
      lines.clear();
      return failure;
    }
    if (got == 0) break;
    std::string_view chunk(buffer, got);
    while (!chunk.empty() && lines.size() < maxLines) {
      const std::size_t end = chunk.find('\n');
      const std::string_view part = chunk.substr(0, end);
      // Tested before the append, so line itself never grows beyond the limit.
      if (line.size() + part.size() > MaxTextLineBytes) {
        lines.clear();
        return LineTooLong;
      }
      line += part;
      // The unfinished part stays in line, and the next chunk continues it.
      if (end == std::string_view::npos) break;
      finishLine();
      chunk.remove_prefix(end + 1);
    }
  }
  // After "a\n" line is empty and no extra line is added; after "a\nb" this delivers "b".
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
