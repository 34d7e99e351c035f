// Game files: one text line per turn, the analysis listing (".max") with the top moves of every
// turn, and the choice of output by the extension of the name a game is saved under.
//
// Reading accepts two line layouts:
//   format 1  "IDNXAET TAXIEND   8  B"  rack, word, row and column letter (horizontal) or
//             "KWEEZBJ BEZWIJKE  E  4"  column letter and row (vertical); later tokens ignored
//   format 2  "IDNXAET   B8 H TAXIEND"  rack, start square, H or V, word
// Tokens are separated by runs of blanks and tabs (CR, VT and FF count as blanks too); lines
// and tokens may be of any length. Writing gives format 1 with the score and running total,
// CR LF line ends, two empty lines and a picture of the board.
//
// The writers never change the game they are given: their analyses run on a copy.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game_state.h"
#include "engine/settings.h"

namespace rasterbok {

// ---- Reading

// Replaces the racks, words and positions of turns 0..turnCount-1 by the lines (the reading
// rules: the first line that is empty, holds no token or whose first token is not exactly seven
// characters ends the reading, later turns stay empty). Scores are left to the analysis; the
// game is not analysed here. Returns the turns (numbered from 1) whose line was not read whole:
// a word without its square (two or three tokens), or a word with a character that is no letter
// A..Z or a..z; such a turn keeps its rack alone.
std::vector<int> ReadGameLines(GameState& state, const Settings& settings, const std::vector<std::string>& lines);

// ReadGameLines on the lines of text, then the standard refresh (the replay and the analysis of
// the turn in progress, with the state's notifications). Returns ReadGameLines's turns.
std::vector<int> LoadGameText(GameState& state, const Settings& settings, std::string_view text);

// Loads a game file: at most turnCount lines are read, then the standard refresh runs (the
// window refills its best-move list afterwards). Returns 0, or the error code of opening or
// reading the file (see ReadTextLines), or NoTurnRead when its first line holds text but no turn
// (a file of another kind; an empty file or one whose first line is empty is an empty game); the
// game is then not changed at all. unreadTurns, when given, gets ReadGameLines's turns.
int LoadGame(GameState& state, const Settings& settings, const std::filesystem::path& path,
             std::vector<int>* unreadTurns = nullptr);

// "Beurt 3, 7: regel niet gelezen" for unread turns 3 and 7.
std::string UnreadTurnsText(const std::vector<int>& unreadTurns);

// ---- Writing

struct GameTextOptions {
  bool withAnalysis = false;  // the ".max" listing: top score and top moves on every turn line
  bool showMore = false;      // the "/showmore" switch: seven-letter moves of 56 points or more
};

// The text of the game file or the analysis listing, with LF line ends.
std::string GameText(const GameState& state, const Settings& settings, const GameTextOptions& options);

// Writes GameText to path in text mode, replacing the file only once it is complete. Returns 0
// or the error code; nothing else happens on failure.
int WriteGameText(const GameState& state, const Settings& settings, const std::filesystem::path& path,
                  const GameTextOptions& options);

// ---- Save As: the output chosen by the name

enum class SaveFormat {
  GameFile,         // ".txt", ".asc" and any other name
  AnalysisListing,  // ".max"
  HtmlPage,         // ".html": the single page
  HtmlTurnPages,    // ".htm": the chain of pages, one per turn
};

struct SaveTarget {
  SaveFormat format = SaveFormat::GameFile;
  std::string baseName;  // HtmlTurnPages only: the file name without folder and ".htm" (FileNameText)
  friend bool operator==(const SaveTarget&, const SaveTarget&) = default;
};

// What saving under path writes: by the end of the path, case ignored, and the length of the
// file name (".html" needs a name of at least 6 characters, ".htm" and ".max" at least 5).
SaveTarget ChooseSaveTarget(const std::filesystem::path& path);

// What the Save As command does with the chosen path: writes the output that ChooseSaveTarget
// picks (the chain's further pages next to the first one). Returns 0 or the error code of the
// first file that could not be written; the game is never changed.
int SaveGame(const GameState& state, const Settings& settings, const std::filesystem::path& path,
             bool showMore);

}  // namespace rasterbok
