/*
 * Picks the word list's path, loads the file and words a failed load as one message. OpenWordList
 * runs these steps in order, and an empty message is its sign of success.
 */
#include "tools/cli/word_list_file.h"

#include <system_error>

#include "tools/cli/text_path.h"

namespace rasterbok::cli {

std::filesystem::path DefaultWordList(const Environment& environment) {
  const std::filesystem::path own = environment.programFolder / "comp.trie";
  std::error_code error;
  // symlink_status does not follow a link, and a status that fails for another reason than absence
  // is not not_found either, so the folder's own entry still wins over a spare.
  if (std::filesystem::symlink_status(own, error).type() != std::filesystem::file_type::not_found) return own;
  for (const std::filesystem::path& spare : environment.spareWordLists) {
    // With the error argument a spare that cannot be examined counts as false and is passed over
    // instead of throwing.
    if (std::filesystem::is_regular_file(spare, error)) return spare;
  }
  return own;  // its message names the file the user is expected to provide
}

std::filesystem::path WordListPath(const EngineOptions& options, const Environment& environment) {
  return options.triePath ? PathFromText(*options.triePath) : DefaultWordList(environment);
}

std::string WordListLoadMessage(const std::filesystem::path& path, const WordListLoad& load) {
  // Tested before the plain CannotOpen case, which would otherwise name the list when its checksum
  // file is the unreadable one.
  if (load.error == WordListError::CannotOpen && load.checksumUnreadable) {
    return "kan " + TextFromPath(WordListChecksumPath(path)) + " niet lezen (" + ErrorText(load.reason) + ")";
  }
  if (load.error == WordListError::CannotOpen) {
    return "kan de woordenlijst " + TextFromPath(path) + " niet openen (" + ErrorText(load.reason) + ")";
  }
  if (load.error != WordListError::None) {
    return "de woordenlijst " + TextFromPath(path) + " is beschadigd: " + WordListDamageText(load.error);
  }
  return {};
}

std::shared_ptr<const WordList> OpenWordList(const EngineOptions& options, const Environment& environment,
                                             Streams& streams) {
  const std::filesystem::path path = WordListPath(options, environment);
  auto list = std::make_shared<WordList>();
  if (const std::string message = WordListLoadMessage(path, LoadWordListFile(path, *list)); !message.empty()) {
    Fail(streams, message);
    return nullptr;
  }
  return list;
}

}  // namespace rasterbok::cli
