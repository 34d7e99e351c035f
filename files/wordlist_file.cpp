#include "files/wordlist_file.h"

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "engine/sha256.h"
#include "files/failure_reason.h"
#include "files/native_file.h"

namespace rasterbok {
namespace {

namespace fs = std::filesystem;

// OpenRegularForReading, with a link to nothing told from a missing file.
int OpenForReading(const fs::path& path, FileHandle& file) {
  NativeFile opened = NoNativeFile;
  const int failure = OpenRegularForReading(path, opened);
  file.Reset(opened);
  std::error_code error;
  if (failure == ENOENT && fs::is_symlink(fs::symlink_status(path, error))) return DanglingLink;
  return failure;
}

// Reads from the open file until size bytes are in or the file ends; filled says how many.
int ReadUpTo(const FileHandle& file, char* data, std::size_t size, std::size_t& filled) {
  filled = 0;
  while (filled < size) {
    std::size_t got = 0;
    if (const int failure = ReadFromFile(file.Get(), data + filled, size - filled, got); failure != 0) return failure;
    if (got == 0) break;
    filled += got;
  }
  return 0;
}

// No checksum file: agrees (lists from elsewhere have none). One that is there but cannot be
// read gives its reason; otherwise agrees tells whether it names the bytes.
int ReadChecksumFile(const fs::path& checksum, std::span<const std::uint8_t> bytes, bool& agrees) {
  agrees = true;
  std::error_code error;
  if (fs::symlink_status(checksum, error).type() == fs::file_type::not_found) return 0;
  FileHandle file;
  if (const int failure = OpenForReading(checksum, file); failure != 0) return failure;
  std::string text;
  text.resize(ChecksumFileReadBytes);
  std::size_t filled = 0;
  if (const int failure = ReadUpTo(file, text.data(), text.size(), filled); failure != 0) return failure;
  text.resize(filled);
  agrees = ChecksumTextAgrees(text, bytes);
  return 0;
}

WordListLoad Unreadable(int reason, bool checksum) { return {WordListError::CannotOpen, checksum, reason}; }

// The letter tables beside a list, empty when there are none or they cannot be read: they are
// only a head start.
std::vector<std::uint8_t> ReadLetterTables(const fs::path& path) noexcept try {
  // Larger than any list's tables could be.
  constexpr std::uintmax_t MostLetterBytes = std::uintmax_t{1} << 30;
  FileHandle file;
  if (OpenForReading(path, file) != 0) return {};
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error || size == 0 || size > MostLetterBytes) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::size_t filled = 0;
  if (ReadUpTo(file, reinterpret_cast<char*>(bytes.data()), bytes.size(), filled) != 0) return {};
  bytes.resize(filled);
  return bytes;
} catch (...) {
  return {};
}

}  // namespace

fs::path WordListLettersPath(const fs::path& list) {
  fs::path letters = list;
  letters += ".letters";
  return letters;
}

fs::path WordListChecksumPath(const fs::path& list) {
  fs::path checksum = list;
  checksum += ".sha256";
  return checksum;
}

bool ChecksumTextAgrees(std::string_view text, std::span<const std::uint8_t> bytes) {
  return Sha256SumLineMatches(text.substr(0, ChecksumFileReadBytes), bytes);
}

WordListLoad LoadWordListFile(const fs::path& path, WordList& list) {
  list = WordList{};
  FileHandle file;
  if (const int failure = OpenForReading(path, file); failure != 0) return Unreadable(failure, false);
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error) return Unreadable(error.value(), false);
  if (size > MaxWordListBytes) return {WordListError::TooManyNodes};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::size_t filled = 0;
  if (const int failure = ReadUpTo(file, reinterpret_cast<char*>(bytes.data()), bytes.size(), filled); failure != 0) {
    return Unreadable(failure, false);
  }
  bytes.resize(filled);  // a file that shrank while it was read is cut there
  bool agrees = true;
  if (const int failure = ReadChecksumFile(WordListChecksumPath(path), bytes, agrees); failure != 0) {
    return Unreadable(failure, true);
  }
  if (!agrees) return {WordListError::ChecksumMismatch};
  const WordListError taken = TakeWordListBytes(bytes, list);
  // Read when the first draw needs them: a single analysis never does.
  if (taken == WordListError::None) list.letterTable = [letters = WordListLettersPath(path)] { return ReadLetterTables(letters); };
  return {taken};
}

WordListError LoadWordList(const fs::path& path, WordList& list) { return LoadWordListFile(path, list).error; }

std::string WordListDamageText(WordListError error) {
  switch (error) {
    case WordListError::None:
    case WordListError::CannotOpen: break;
    case WordListError::NoRecords: return "er staat niets na de kop";
    case WordListError::TruncatedRecord: return "het bestand houdt op midden in een knoop";
    case WordListError::TooManyNodes: return "het bestand heeft te veel knopen";
    case WordListError::ChildOutOfRange: return "een knoop verwijst naar buiten het bestand";
    case WordListError::UnterminatedList: return "een lijst loopt door tot voorbij het einde";
    case WordListError::BadLetter: return "een knoop heeft een ongeldige letter";
    case WordListError::DuplicateLetter: return "een lijst bevat dezelfde letter twee keer";
    case WordListError::NoWords: return "er staat geen enkel woord in";
    case WordListError::ChecksumMismatch: return "de controlesom ernaast klopt niet";
  }
  return "onbekende fout";
}

}  // namespace rasterbok
