#include "tools/cli/word_list_file.h"

#include <system_error>

#include "files/wordlist_file.h"
#include "tools/cli/text_path.h"

namespace rasterbok::cli {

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

std::filesystem::path DefaultWordList(const Environment& environment) {
  const std::filesystem::path own = environment.programFolder / "comp.trie";
  std::error_code error;
  if (std::filesystem::exists(own, error)) return own;
  for (const std::filesystem::path& spare : environment.spareWordLists) {
    if (std::filesystem::is_regular_file(spare, error)) return spare;
  }
  return own;  // its message names the file the user is expected to provide
}

std::shared_ptr<const WordList> OpenWordList(const EngineOptions& options, const Environment& environment,
                                             Streams& streams) {
  const std::filesystem::path path = options.triePath ? PathFromText(*options.triePath) : DefaultWordList(environment);
  auto list = std::make_shared<WordList>();
  const WordListError error = LoadWordList(path, *list);
  if (error == WordListError::CannotOpen) {
    Fail(streams, "kan de woordenlijst " + TextFromPath(path) + " niet openen");
    return nullptr;
  }
  if (error != WordListError::None) {
    Fail(streams, "de woordenlijst " + TextFromPath(path) + " is beschadigd: " + WordListDamageText(error));
    return nullptr;
  }
  return list;
}

}  // namespace rasterbok::cli
