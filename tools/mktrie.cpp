// mktrie: builds comp.trie from a plain UTF-8 word list, or lists the words of a comp.trie file.
//
// Input lines may end in LF or CR LF and may carry surrounding blanks; a byte-order mark at the
// start is skipped. Each line is folded with FoldWord; lines that fold to nothing (empty lines,
// phrases, capitals, digits, invalid UTF-8, too short or too long) are left out.

#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/long_word_letters.h"
#include "engine/sha256.h"
#include "engine/word_index.h"
#include "engine/wordlist.h"
#include "files/file_set.h"
#include "files/wordlist_file.h"
#include "tools/cli/commands.h"
#include "tools/cli/options.h"
#include "tools/cli/word_list_file.h"
#include "tools/trie_builder.h"

namespace rasterbok {
namespace {

// The exit codes of rasterbok-cli: 1 for an input without a usable word, 2 for bad use and for
// files that cannot be read or written.
constexpr int ExitOk = 0;
constexpr int ExitNoWords = 1;
constexpr int ExitFailure = 2;
constexpr int ExitUsage = 2;

void PrintUsage(std::FILE* to) {
  std::fputs(
      "Gebruik: mktrie INVOER UITVOER   maak UITVOER (een comp.trie-bestand) van\n"
      "                                 INVOER, een UTF-8-woordenlijst met één\n"
      "                                 woord per regel\n"
      "         mktrie --list BESTAND   toon de woorden van een comp.trie-bestand,\n"
      "                                 één per regel\n"
      "         mktrie --help           toon deze tekst\n"
      "         mktrie --version        toon de versie\n"
      "\n"
      "Accenten vallen weg (é, ë, ç worden e, e, c); woorden met hoofdletters,\n"
      "cijfers, koppeltekens, apostrofs of spaties, en woorden van minder dan 2 of\n"
      "meer dan 15 letters, worden overgeslagen.\n"
      "\n"
      "Afsluitcode: 0 gelukt; 1 de invoer heeft geen bruikbaar woord; 2 een fout in\n"
      "de opdrachtregel, een onleesbaar bestand of een uitvoer die niet geschreven\n"
      "kan worden.\n",
      to);
}

int Fail(const std::string& message, int exitCode = ExitFailure) {
  std::fprintf(stderr, "mktrie: %s\n", message.c_str());
  return exitCode;
}

std::string Reason(int error) { return " (" + cli::ErrorText(error) + ")"; }

std::string_view TrimLine(std::string_view line) {
  constexpr std::string_view blanks = " \t\r\n\v\f";
  const std::size_t first = line.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(blanks) - first + 1);
}

struct ReadResult {
  std::vector<std::string> words;
  std::size_t lines = 0;
};

bool ReadWords(const std::filesystem::path& input, ReadResult& result, std::string& error) {
  std::ifstream in(input, std::ios::binary);
  if (std::error_code code; std::filesystem::is_directory(input, code)) {
    error = "kan " + input.string() + " niet lezen" + Reason(EISDIR);
    return false;
  }
  if (!in) {
    error = "kan " + input.string() + " niet openen" + Reason(errno);
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    std::string_view text = line;
    if (result.lines++ == 0 && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    if (std::optional<std::string> word = FoldWord(TrimLine(text))) result.words.push_back(std::move(*word));
  }
  if (in.bad()) {
    error = "fout bij het lezen van " + input.string();
    return false;
  }
  return true;
}

int Build(const std::filesystem::path& input, const std::filesystem::path& output) {
  ReadResult read;
  std::string error;
  if (!ReadWords(input, read, error)) return Fail(error);
  if (read.words.empty()) return Fail(input.string() + " bevat geen bruikbaar woord", ExitNoWords);

  std::vector<std::uint8_t> image;
  try {
    image = BuildTrieFile(read.words);
  } catch (const std::exception& e) {
    return Fail(input.string() + ": " + e.what());
  }
  // The loader's own checks, so that a fault of the builder never reaches a user.
  WordList list;
  if (const WordListError check = ParseWordList(image, list); check != WordListError::None) {
    return Fail("interne fout: het gemaakte bestand wordt geweigerd: " + cli::WordListDamageText(check));
  }
  std::size_t distinct = 0;
  ForEachWord(list, [&](std::string_view) { ++distinct; });
  // The long words' letter tables, so that the program need not make them at its first draw.
  const std::shared_ptr<const WordIndex> index = BuildWordIndex(std::make_shared<const WordList>(list));
  const std::vector<std::uint8_t> letters = LongWordLetters(*index).Bytes(*index);
  // The list, its letter tables and their checksums are replaced as one set: a run stopped
  // halfway never leaves a list beside a checksum of other bytes, nor a damaged comp.trie.
  const std::filesystem::path checksum = WordListChecksumPath(output);
  const std::filesystem::path lettersPath = WordListLettersPath(output);
  const FileSetItem files[] = {{output, std::string(image.begin(), image.end())},
                               {lettersPath, std::string(letters.begin(), letters.end())},
                               {checksum, Sha256SumLine(image, output.filename().string()) +
                                              Sha256SumLine(letters, lettersPath.filename().string())}};
  if (const FileSetResult written = ReplaceFileSet(files); written.error != 0) {
    const std::filesystem::path& failed = written.failedPath;
    return Fail(failed == checksum || failed == lettersPath ? "kan " + failed.string() + " niet schrijven" + Reason(written.error)
                                                           : "kan " + output.string() + " niet vervangen" + Reason(written.error));
  }
  std::printf("mktrie: %zu regels, %zu verschillende woorden, %zu knopen (%zu bytes) geschreven naar %s\n", read.lines, distinct,
              list.nodes.size(), image.size(), output.string().c_str());
  return ExitOk;
}

int List(const std::filesystem::path& file) {
  WordList list;
  if (const std::string message = cli::WordListLoadMessage(file, LoadWordListFile(file, list)); !message.empty()) {
    return Fail(message);
  }
  std::string buffer;
  bool written = true;
  auto flush = [&] {
    if (written && !buffer.empty()) written = std::fwrite(buffer.data(), 1, buffer.size(), stdout) == buffer.size();
    buffer.clear();
  };
  const bool loopFree = ForEachWord(list, [&](std::string_view word) {
    buffer.append(word);
    buffer.push_back('\n');
    if (buffer.size() >= 1 << 16) flush();
  });
  if (!loopFree) return Fail("de woordenlijst " + file.string() + " is beschadigd: de letterboom loopt in een kring");
  flush();
  if (!written || std::fflush(stdout) != 0) return Fail("kan de woorden niet naar de standaarduitvoer schrijven");
  return ExitOk;
}

int Run(const std::vector<std::string_view>& args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    PrintUsage(stdout);
    return ExitOk;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::fputs(cli::VersionLine("mktrie").c_str(), stdout);
    return ExitOk;
  }
  if (args.size() == 2 && args[0] == "--list") return List(std::string(args[1]));
  if (args.size() == 2 && !args[0].starts_with("-") && !args[1].starts_with("-")) {
    return Build(std::string(args[0]), std::string(args[1]));
  }
  PrintUsage(stderr);
  return ExitUsage;
}

}  // namespace
}  // namespace rasterbok

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  try {
    return rasterbok::Run(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mktrie: interne fout: %s\n", e.what());
    return rasterbok::ExitFailure;
  }
}
