// Start-up of the program until the main window exists: finds the program folder, loads the
// word list and says that the window is not there yet.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/wordlist.h"

int main() {
  const char* home = std::getenv("RASTERBOK_HOME");
  std::filesystem::path folder = home ? home : std::filesystem::path(std::getenv("HOME") ? std::getenv("HOME") : ".") / "Rasterbok";
  rasterbok::WordList list;
  const rasterbok::WordListError error = rasterbok::LoadWordList(folder / "comp.trie", list);
  if (error != rasterbok::WordListError::None) {
    std::fprintf(stderr, "Rasterbok probleem: Kan woordenlijst niet openen - voer de installatie opnieuw uit vanaf https://rasterbok.example/s/KVL\n");
    return 1;
  }
  std::printf("Woordenlijst geladen (%zu knopen). Het programmavenster bestaat nog niet in deze versie.\n", list.nodes.size());
  return 0;
}
