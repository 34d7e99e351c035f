#include "files/game_file.h"

#include <algorithm>
#include <climits>

#include "engine/analysis.h"
#include "engine/drawing.h"
#include "files/failure_reason.h"
#include "files/file_output.h"
#include "files/html_export.h"
#include "files/text_fields.h"

namespace rasterbok {
namespace {

// ---- Reading

constexpr std::size_t TokensRead = 4;  // tokens after the fourth are never looked at

bool IsTokenSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The tokens are views into line, which must outlive them. A line with fewer than four gives a
// shorter result, so callers check the size.
std::vector<std::string_view> LeadingTokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (tokens.size() < TokensRead) {
    while (i < line.size() && IsTokenSeparator(line[i])) ++i;
    if (i == line.size()) break;
    const std::size_t start = i;
    while (i < line.size() && !IsTokenSeparator(line[i])) ++i;
    tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

bool IsBoardColumnToken(std::string_view token) {
  return token.size() == 1 && token[0] >= 'A' && token[0] <= 'O';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value atoi gives for a token (a sign, then the leading digits; 0 without digits), held
// within the range of int so that any number of digits is safe.
int DecimalValue(std::string_view token) {
  std::size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  long long value = 0;
  for (; i < token.size() && IsDigit(token[i]); ++i) {
    value = value * 10 + (token[i] - '0');
    // Clamped after each digit: at INT_MAX + 1 the next step reaches only about ten times that,
    // which long long holds. Negated, the clamped value falls on or below INT_MIN and is limited
    // below.
    if (value > INT_MAX) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

// "IDNXAET   B8 H TAXIEND": a start square whose second character is a digit, then H or V.
bool IsSquareFirstLayout(const std::vector<std::string_view>& tokens) {
  // The size tests come first because the later ones index into the tokens.
  return tokens.size() >= 4 && tokens[1].size() >= 2 && IsDigit(tokens[1][1]) &&
         (tokens[2] == "H" || tokens[2] == "V");
}

// A word the board can take: tiles A..Z, blanks a..z.
bool IsLetterWord(std::string_view word) {
  return std::all_of(word.begin(), word.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

enum class LineRead {
  Stop,    // the line ends the reading
  Turn,    // a turn as the line gives it
  Unread,  // a turn of the rack alone: a word without its square, or a word of other characters
};

// Fills an emptied turn from one line.
LineRead ReadTurnLine(std::string_view line, const Settings& settings, Turn& turn) {
  const std::vector<std::string_view> tokens = LeadingTokens(line);
  if (tokens.empty() || tokens[0].size() != RackSize) return LineRead::Stop;
  turn.rack = SortRackForDisplay(ConvertTypedRack(tokens[0], settings.blankSymbol), settings);
  if (tokens.size() == 1) return LineRead::Turn;
  if (tokens.size() < 4) return LineRead::Unread;  // cut after the word

  std::string_view word = tokens[1];
  std::string_view third = tokens[2];
  std::string_view fourth = tokens[3];
  if (IsSquareFirstLayout(tokens)) {
    // Rearranged into the other layout: "V" keeps the column letter first, "H" the row.
    const std::string_view square = tokens[1];
    word = tokens[3];
    const bool vertical = tokens[2] == "V";
    third = vertical ? square.substr(0, 1) : square.substr(1);
    fourth = vertical ? square.substr(1) : square.substr(0, 1);
  }
  if (!IsLetterWord(word)) return LineRead::Unread;
  turn.word = std::string(word);

  const bool vertical = IsBoardColumnToken(third);
  if (!vertical && !IsBoardColumnToken(fourth)) return LineRead::Turn;
  const int row = DecimalValue(vertical ? fourth : third);
  if (row < 1 || row > BoardSize) return LineRead::Turn;
  turn.row = row;
  turn.column = ColumnNumber(vertical ? third[0] : fourth[0]);
  turn.horizontal = !vertical;
  return LineRead::Turn;
}

bool HasToken(std::string_view line) { return !LeadingTokens(line).empty(); }

// ---- Writing

// Format 1 with the score and running total: "%-10s%-16s%-3d%-3c%5d - %5d" (horizontal).
void AppendTurnFields(std::string& out, const Turn& turn, long long& runningTotal) {
  AppendLeft(out, turn.rack, 10);
  // A turn without a word gets only its padded rack and leaves the running total alone.
  if (!HasWrittenWord(turn)) return;
  AppendLeft(out, turn.word, 16);
  if (turn.horizontal) {
    AppendDecimalLeft(out, turn.row, 3);
    AppendCharLeft(out, ColumnLetter(turn.column), 3);
  } else {
    AppendCharLeft(out, ColumnLetter(turn.column), 3);
    AppendDecimalLeft(out, turn.row, 3);
  }
  // Added before printing, so the total includes this turn: scores 20 and 30 end the second line
  // with 30 and 50.
  runningTotal += turn.score;
  AppendDecimalRight(out, turn.score, 5);
  out += " - ";
  AppendDecimalRight(out, runningTotal, 5);
}

// " %s %d%c" horizontal, " %s %c%d" vertical.
void AppendListedMove(std::string& out, const Move& move) {
  out += ' ';
  out += move.word;
  out += ' ';
  if (move.horizontal) {
    AppendDecimal(out, move.row);
    // A move's column is already a character code, unlike a turn's column, which goes through
    // ColumnLetter. Row 8 and 'H' give "8H" here and "H8" when vertical.
    out += static_cast<char>(move.column);
  } else {
    out += static_cast<char>(move.column);
    AppendDecimal(out, move.row);
  }
}

constexpr int ShowMoreMinimumScore = 56;
constexpr std::size_t ShowMoreMinimumLength = 7;

// The top score (marked " * " when the turn scored less), every top move, and with showMore
// the long moves of 56 points or more that follow them.
void AppendTurnAnalysis(std::string& out, const BestMoveList& moves, int turnScore, bool showMore) {
  if (moves.empty()) return;
  // Relies on the moves being ordered from the highest score down: the first is the top, and both
  // loops stop at the first score that is too low.
  const int top = moves.front().score;
  out += turnScore < top ? " * " : "   ";
  AppendDecimalRight(out, top, 3);
  std::size_t i = 0;
  for (; i < moves.size() && moves[i].score == top; ++i) AppendListedMove(out, moves[i]);
  if (!showMore) return;
  bool first = true;
  // Continues where the top moves ended, so none is listed twice. Shorter words are skipped
  // without ending the search, and the heading appears only before the first move that qualifies.
  for (; i < moves.size() && moves[i].score >= ShowMoreMinimumScore; ++i) {
    if (moves[i].word.size() < ShowMoreMinimumLength) continue;
    if (first) out += " ZEVENZETS:";
    first = false;
    AppendListedMove(out, moves[i]);
    out += " (";
    AppendDecimal(out, moves[i].score);
    out += ')';
  }
}

// Fifteen lines of 45 characters: " X " a tile, "(X)" a blank laid as X, three blanks empty.
void AppendBoardPicture(std::string& out, const Board& board) {
  for (int row = 1; row <= BoardSize; ++row) {
    for (int column = 1; column <= BoardSize; ++column) {
      const char letter = board[SquareIndex(row, column)].letter;
      // A lower-case letter is a blank laid as that letter, so 'b' is drawn as "(B)"; '?' stands
      // for an empty square.
      if (IsLowerLetter(letter)) {
        out += '(';
        out += static_cast<char>(letter - 'a' + 'A');
        out += ')';
      } else if (letter == '?') {
        out += "   ";
      } else {
        out += ' ';
        out += letter;
        out += ' ';
      }
    }
    out += '\n';
  }
}

// Only text is folded to lower case, so ending must be given in lower case. Only A to Z are
// folded, whatever the locale.
bool EndsWithIgnoringCase(std::string_view text, std::string_view ending) {
  if (text.size() < ending.size()) return false;
  text.remove_prefix(text.size() - ending.size());
  for (std::size_t i = 0; i < ending.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != ending[i]) return false;
  }
  return true;
}

}  // namespace

std::vector<int> ReadGameLines(GameState& state, const Settings& settings, const std::vector<std::string>& lines) {
  const int turnCount = state.turnCount;
  for (int t = 0; t < turnCount; ++t) {
    Turn& turn = state.turns[t];
    turn.rack.clear();
    turn.word.clear();
    turn.row = 1;
    turn.column = 1;
    turn.horizontal = true;
  }
  std::vector<int> unread;
  for (int t = 0; t < turnCount && t < static_cast<int>(lines.size()); ++t) {
    const LineRead read = ReadTurnLine(lines[t], settings, state.turns[t]);
    if (read == LineRead::Stop) break;
    if (read == LineRead::Unread) unread.push_back(t + 1);
  }
  return unread;
}

bool HoldsNoTurn(const std::vector<std::string>& lines) {
  if (lines.empty() || !HasToken(lines.front())) return false;
  Turn scratch;
  return ReadTurnLine(lines.front(), Settings{}, scratch) == LineRead::Stop;
}

std::vector<int> LoadGameText(GameState& state, const Settings& settings, std::string_view text) {
  std::vector<int> unread = ReadGameLines(state, settings, SplitTextLines(text, state.turnCount));
  StandardRefresh(state, settings);
  return unread;
}

int LoadGame(GameState& state, const Settings& settings, const std::filesystem::path& path,
             std::vector<int>* unreadTurns) {
  std::vector<std::string> lines;
  if (const int failure = ReadTextLines(path, state.turnCount, lines); failure != 0) return failure;
  if (HoldsNoTurn(lines)) return NoTurnRead;
  std::vector<int> unread = ReadGameLines(state, settings, lines);
  StandardRefresh(state, settings);
  if (unreadTurns != nullptr) *unreadTurns = std::move(unread);
  return 0;
}

std::string UnreadTurnsText(const std::vector<int>& unreadTurns) {
  std::string text = "Beurt ";
  for (std::size_t i = 0; i < unreadTurns.size(); ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(unreadTurns[i]);
  }
  return text + ": regel niet gelezen";
}

std::string GameText(const GameState& state, const Settings& settings, const GameTextOptions& options) {
  GameState game = CopyWithoutCallbacks(state);
  StandardRefresh(game, settings);
  // Taken after the refresh and before the words are cleared.
  const std::array<Turn, MaxTurns> turns = game.turns;  // the words, kept aside
  const int turnCount = game.turnCount;
  if (options.withAnalysis) {
    for (int t = 0; t < turnCount; ++t) game.turns[t].word.clear();
  }

  std::string out;
  long long runningTotal = 0;
  // Stops at the first turn without a full rack, as the reader does; later turns get no line.
  for (int t = 0; t < turnCount && turns[t].rack.size() == RackSize; ++t) {
    AppendTurnFields(out, turns[t], runningTotal);
    if (options.withAnalysis) {
      // The earlier turns are back on the board; this one and the later ones are not.
      StandardRefresh(game, settings);
      AppendTurnAnalysis(out, game.bestMoves, turns[t].score, options.showMore);
      // Put back only after this turn's analysis: when t is 2, the words of turns 0 and 1 are in
      // place and those from 2 on are not.
      game.turns[t].word = turns[t].word;
    }
    out += '\n';
  }
  out += '\n';
  if (options.withAnalysis) {
    // The loop may have stopped early with later words still cleared, so all turns are restored
    // before the final board is drawn.
    game.turns = turns;
    StandardRefresh(game, settings);
  }
  out += '\n';
  AppendBoardPicture(out, game.board);
  return out;
}

int WriteGameText(const GameState& state, const Settings& settings, const std::filesystem::path& path,
                  const GameTextOptions& options) {
  return ReplaceTextFile(path, GameText(state, settings, options));
}

SaveTarget ChooseSaveTarget(const std::filesystem::path& path) {
  const std::string name = FileNameText(path.filename());
  // At least one character must stand before the ending: a file named just ".html" has 5 and
  // becomes a plain game file.
  if (EndsWithIgnoringCase(name, ".html") && name.size() >= 6) return {SaveFormat::HtmlPage, {}};
  if (EndsWithIgnoringCase(name, ".htm") && name.size() >= 5) {
    // Drops the four characters of ".htm" and keeps the case of the rest: "Game.HTM" gives "Game".
    return {SaveFormat::HtmlTurnPages, name.substr(0, name.size() - 4)};
  }
  if (EndsWithIgnoringCase(name, ".max") && name.size() >= 5) return {SaveFormat::AnalysisListing, {}};
  return {SaveFormat::GameFile, {}};
}

int SaveGame(const GameState& state, const Settings& settings, const std::filesystem::path& path,
             bool showMore) {
  const SaveTarget target = ChooseSaveTarget(path);
  switch (target.format) {
    case SaveFormat::HtmlPage: return WriteHtmlPage(state, settings, path);
    case SaveFormat::HtmlTurnPages: return WriteHtmlTurnPages(state, settings, path, target.baseName);
    case SaveFormat::AnalysisListing: return WriteGameText(state, settings, path, {true, showMore});
    case SaveFormat::GameFile: break;
  }
  // showMore has no effect here, since GameText looks at it only with the analysis switched on.
  return WriteGameText(state, settings, path, {false, showMore});
}

}  // namespace rasterbok
