#include "files/wordlist_file.h"

#include <fstream>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "engine/sha256.h"

namespace rasterbok {
namespace {

// No checksum file: agrees (lists from elsewhere have none). Otherwise its first line must name
// the bytes' SHA-256.
bool ChecksumFileAgrees(const std::filesystem::path& checksum, std::span<const std::uint8_t> bytes) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::symlink_status(checksum, error);
  if (status.type() == std::filesystem::file_type::not_found) return true;
  // A pipe in its place must not hold the loading up.
  if (!std::filesystem::is_regular_file(checksum, error)) return false;
  std::ifstream in(checksum, std::ios::binary);
  std::string text(256, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return Sha256SumLineMatches(text, bytes);
}

// The letter tables beside a list, empty when there are none or they cannot be read: they are
// only a head start.
std::vector<std::uint8_t> ReadLetterTables(const std::filesystem::path& path) noexcept try {
  // Larger than any list's tables could be.
  constexpr std::uintmax_t MostLetterBytes = std::uintmax_t{1} << 30;
  std::error_code code;
  if (!std::filesystem::is_regular_file(path, code)) return {};
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
  if (size <= 0 || static_cast<std::uintmax_t>(size) > MostLetterBytes) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  file.seekg(0);
  if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
  return bytes;
} catch (...) {
  return {};
}

}  // namespace

std::filesystem::path WordListLettersPath(const std::filesystem::path& list) {
  std::filesystem::path letters = list;
  letters += ".letters";
  return letters;
}

std::filesystem::path WordListChecksumPath(const std::filesystem::path& list) {
  std::filesystem::path checksum = list;
  checksum += ".sha256";
  return checksum;
}

WordListError LoadWordList(const std::filesystem::path& path, WordList& list) {
  list = WordList{};
  // A folder opens as a stream on some systems and reports a meaningless size.
  std::error_code code;
  if (!std::filesystem::is_regular_file(path, code)) return WordListError::CannotOpen;
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return WordListError::CannotOpen;
  const std::streamoff size = file.tellg();
  if (size < 0) return WordListError::CannotOpen;
  if (static_cast<std::uintmax_t>(size) > MaxWordListBytes) return WordListError::TooManyNodes;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  file.seekg(0);
  if (size > 0 && !file.read(reinterpret_cast<char*>(bytes.data()), size)) return WordListError::CannotOpen;
  if (!ChecksumFileAgrees(WordListChecksumPath(path), bytes)) return WordListError::ChecksumMismatch;
  const WordListError error = TakeWordListBytes(bytes, list);
  // Read when the first draw needs them: a single analysis never does.
  if (error == WordListError::None) list.letterTable = [letters = WordListLettersPath(path)] { return ReadLetterTables(letters); };
  return error;
}

}  // namespace rasterbok
