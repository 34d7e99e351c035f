/*
 * Turns a played game into a sealed text that other rooms can load, and back into a game state. On
 * the way out PrepareGame copies the racks and laid moves, and PreparedGameText writes them in a
 * fixed order of lines and adds a SHA-256 over them. On the way in the seal is checked first, then
 * a line reader walks the body in that same order and stops at its first fault. LayPreparedGame
 * finally puts the result into a game state. Writer and reader share the line order and the blank
 * written as "*", so a change to one needs the same change in the other.
 */
#include "files/prepared_game.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <span>
#include <system_error>

#include "engine/analysis.h"
#include "engine/sha256.h"
#include "files/failure_reason.h"
#include "files/file_output.h"
#include "files/players_file.h"

namespace rasterbok {
namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view SealKey = "sha256 ";
// Header, four fields, the letters, the premiums, the turns and the seal; with room for empty
// lines at the end.
constexpr std::size_t MaxLines = 1 + 4 + LetterKinds + BoardSize + MaxTurns + 1 + 16;

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  std::size_t at = 0;
  while ((at = line.find_first_not_of(' ', at)) != std::string_view::npos) {
    // The last token has no space after it: find then gives npos, which min brings back to the
    // line's end.
    const std::size_t end = std::min(line.find(' ', at), line.size());
    tokens.push_back(line.substr(at, end - at));
    at = end;
  }
  return tokens;
}

std::optional<int> Number(std::string_view text, int low, int high) {
  int value = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be the number: "15" passes for 1..15, while "15x", "+5", an empty text and
  // a number too large for an int are refused.
  if (text.empty() || error != std::errc() || stop != text.data() + text.size() || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

std::string DigestHex(const Sha256Digest& digest) {
  static constexpr char Hex[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t byte : digest) {
    text += Hex[byte >> 4];
    text += Hex[byte & 15];
  }
  return text;
}

char LetterSymbol(int code) { return code == 0 ? '*' : TileCharacter(code); }

std::string DateText(const CalendarDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

// The index counts from 0 and the file from 1, so index 2 gives "beurt 3". The rack's blank
// becomes "*" whatever symbol the game used, so that the file does not depend on one user's
// settings.
std::string TurnLine(std::size_t index, const Turn& turn) {
  std::string line = "beurt " + std::to_string(index + 1) + " " + ConvertTypedRack(turn.rack, '*');
  if (IsTurnLaid(turn)) {
    line += " " + turn.word + " " + ColumnLetter(turn.column) + std::to_string(turn.row) + (turn.horizontal ? " H" : " V");
  }
  return line;
}

// Reads the body of a sealed file line by line; the first fault ends it with its message.
class BodyReader {
 public:
  // Keeps a reference to the lines, and the values it returns are views into them: the lines must
  // outlive the reader and those values.
  explicit BodyReader(const std::vector<std::string>& lines) : lines_(lines) {}

  // The value after "key " on the next line, or nothing (and the fault).
  std::optional<std::string_view> Field(std::string_view key) {
    // After a fault no further line is read. Callers can thus go on asking for fields without
    // checking each time, and the message stays that of the first fault.
    if (!fault_.empty()) return std::nullopt;
    const std::string_view line = Next();
    // The size test comes first, so that the character after the key exists. "titel " with nothing
    // after it passes and gives an empty value.
    if (line.size() <= key.size() || !line.starts_with(key) || line[key.size()] != ' ') {
      Fault("\"" + std::string(key) + "\" verwacht");
      return std::nullopt;
    }
    return line.substr(key.size() + 1);
  }
  // The tokens of the next line after key, when there are low..high of them.
  std::optional<std::vector<std::string_view>> Fields(std::string_view key, std::size_t low, std::size_t high) {
    const std::optional<std::string_view> value = Field(key);
    if (!value) return std::nullopt;
    std::vector<std::string_view> tokens = Tokens(*value);
    if (tokens.size() < low || tokens.size() > high) {
      Fault("verkeerd aantal waarden na \"" + std::string(key) + "\"");
      return std::nullopt;
    }
    return tokens;
  }
  bool AtEnd() const { return next_ >= lines_.size(); }
  // A fault of the line read last.
  void Fault(const std::string& what) { FaultAt(next_, what); }
  // A fault of the line not read yet.
  void FaultAhead(const std::string& what) { FaultAt(next_ + 1, what); }
  void FaultAt(std::size_t lineNumber, const std::string& what) {
    if (fault_.empty()) fault_ = "regel " + std::to_string(lineNumber) + ": " + what;
  }
  const std::string& FaultText() const { return fault_; }

 private:
  // The next line; past the last, an empty one (the fault then names the line that is missing).
  std::string_view Next() {
    // Moves on even past the end, so that a missing line gets its own number in the message.
    const std::size_t at = next_++;
    return at < lines_.size() ? std::string_view(lines_[at]) : std::string_view();
  }

  const std::vector<std::string>& lines_;
  std::size_t next_ = 1;  // after the header
  std::string fault_;
};

void ReadLetters(BodyReader& reader, LetterTable& letters) {
  // The letters must come in code order, the blank "*" first: a line that is missing, doubled or
  // out of place fails on its symbol.
  for (int code = 0; code < LetterKinds; ++code) {
    const auto fields = reader.Fields("letter", 3, 3);
    if (!fields) return;
    const std::optional<int> count = Number((*fields)[1], 0, 99);
    const std::optional<int> value = Number((*fields)[2], 0, 99);
    if ((*fields)[0] != std::string(1, LetterSymbol(code)) || !count || !value) {
      return reader.Fault(std::string("de letter ") + LetterSymbol(code) + " met aantal en waarde (0..99) verwacht");
    }
    letters.counts[static_cast<std::size_t>(code)] = *count;
    letters.values[static_cast<std::size_t>(code)] = *value;
  }
}

// Nothing is stored here. The premiums in the file serve as a check that it was made for the same
// board, since scores would differ on another one.
void ReadPremiums(BodyReader& reader) {
  for (int row = 1; row <= BoardSize; ++row) {
    const auto fields = reader.Fields("premies", BoardSize, BoardSize);
    if (!fields) return;
    for (int column = 1; column <= BoardSize; ++column) {
      if ((*fields)[static_cast<std::size_t>(column - 1)] != std::to_string(PremiumAt(row, column))) {
        return reader.Fault("de premievakjes wijken af van die van het programma");
      }
    }
  }
}

bool IsWord(std::string_view word) {
  if (word.size() < 2 || word.size() > static_cast<std::size_t>(MaxWordLength)) return false;
  for (char c : word) {
    if (!IsLetter(c)) return false;
  }
  return true;
}

void ReadTurn(BodyReader& reader, std::size_t index, Turn& turn) {
  const auto fields = reader.Fields("beurt", 2, 5);
  if (!fields) return;
  const std::vector<std::string_view>& f = *fields;
  // An unreadable number gives an empty optional, which never equals the expected turn, so it is
  // refused like a wrong one.
  if (Number(f[0], 1, MaxTurns) != static_cast<int>(index + 1)) {
    return reader.Fault("beurt " + std::to_string(index + 1) + " verwacht");
  }
  if (f[1].empty() || f[1].size() > static_cast<std::size_t>(RackSize)) return reader.Fault("een rek van 1 tot 7 letters verwacht");
  turn.rack = std::string(f[1]);
  if (f.size() == 2) return;
  // A turn has two tokens when nothing is laid and five when a word is: "beurt 3 ABCDEFG BAD H8
  // V". Three or four tokens pass the count in Fields and are refused here.
  if (f.size() != 5 || !IsWord(f[2])) return reader.Fault("een woord, een vakje en H of V verwacht");
  const std::string_view square = f[3];
  // The row is what follows the column letter: "H8" gives column H and row 8, and "A16" is
  // refused. A lone letter has no row.
  const std::optional<int> row = square.size() >= 2 ? Number(square.substr(1), 1, BoardSize) : std::nullopt;
  if (!row || square[0] < 'A' || square[0] > 'O' || (f[4] != "H" && f[4] != "V")) {
    return reader.Fault("een vakje A1..O15 en H of V verwacht");
  }
  turn.word = std::string(f[2]);
  turn.row = *row;
  turn.column = ColumnNumber(square[0]);
  turn.horizontal = f[4] == "H";
}

// Fills a local game and moves it out only when no fault was met, so a bad body leaves the
// caller's game alone.
std::string ReadBody(const std::vector<std::string>& lines, PreparedGame& game) {
  BodyReader reader(lines);
  PreparedGame read;
  if (const auto title = reader.Field("titel"); title && !IsValidAnswerCell(*title)) {
    reader.Fault("de titel bevat een stuurteken of is geen UTF-8");
  } else if (title) {
    read.title = std::string(*title);
  }
  if (const auto date = reader.Field("datum")) {
    if (const std::optional<CalendarDate> day = ParseCalendarDate(*date)) read.date = *day;
    else reader.Fault("een datum JJJJ-MM-DD verwacht");
  }
  if (const auto list = reader.Field("woordenlijst"); list && !IsSha256Text(*list)) {
    reader.Fault("64 hexadecimale cijfers verwacht");
  } else if (list) {
    read.wordListSha256 = std::string(*list);
  }
  // Stays 0 when the count is missing or invalid, so that no turns are made or read after such a
  // fault.
  int turnCount = 0;
  if (const auto count = reader.Field("beurten")) {
    const std::optional<int> n = Number(*count, 1, MaxTurns);
    if (n) turnCount = *n;
    else reader.Fault("een aantal beurten van 1 tot en met " + std::to_string(MaxTurns) + " verwacht");
  }
  ReadLetters(reader, read.letters);
  ReadPremiums(reader);
  read.turns.resize(static_cast<std::size_t>(turnCount));
  for (std::size_t t = 0; t < read.turns.size(); ++t) ReadTurn(reader, t, read.turns[t]);
  // Too few turn lines already failed in ReadTurn. A line left over is reported by its own number,
  // which is one past the line read last.
  if (reader.FaultText().empty() && !reader.AtEnd()) reader.FaultAhead("meer beurten dan \"beurten\" zegt");
  if (!reader.FaultText().empty()) return reader.FaultText();
  game = std::move(read);
  return {};
}

}  // namespace

bool IsSha256Text(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text) {
    // Upper-case digits are refused: DigestHex writes lower case, and a seal is compared as text.
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string ReadFileText(const std::filesystem::path& path, std::size_t maxLines, std::string_view name,
                         std::string& text) {
  std::vector<std::string> lines;
  if (const int error = ReadTextLines(path, maxLines, lines); error != 0) {
    return "kan " + std::string(name) + " niet lezen (" +
           (error == ENOENT ? std::string("het bestand bestaat niet") : FailureReason(error)) + ")";
  }
  text.clear();
  for (const std::string& line : lines) text += line + "\n";
  return {};
}

std::optional<std::string> FileSha256(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  Sha256 hash;
  char buffer[1 << 16];
  // The last block is usually short: read then fails but gcount tells how many bytes came in. A
  // file of 70000 bytes is hashed as 65536 and then 4464, after which the stream has failed and
  // the loop ends.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    hash.Update(Bytes(std::string_view(buffer, static_cast<std::size_t>(in.gcount()))));
    if (!in) break;
  }
  // A read error gives nothing, rather than the digest of the part that was read.
  if (in.bad()) return std::nullopt;
  return DigestHex(hash.Finish());
}

PreparedGame PrepareGame(const GameState& state, std::string title, const CalendarDate& date,
                         std::string wordListSha256) {
  PreparedGame game{std::move(title), date, std::move(wordListSha256), state.letterTable, {}, {}};
  // Stops at the first turn without a rack, even when a later turn has one, so that the prepared
  // turns stay numbered without a gap.
  for (int t = 0; t < state.turnCount && !state.turns[static_cast<std::size_t>(t)].rack.empty(); ++t) {
    const Turn& played = state.turns[static_cast<std::size_t>(t)];
    Turn turn;
    turn.rack = played.rack;
    // A turn whose move is not laid keeps its rack only, and its other fields stay as a new Turn
    // has them.
    if (IsTurnLaid(played)) {
      turn.word = played.word;
      turn.row = played.row;
      turn.column = played.column;
      turn.horizontal = played.horizontal;
    }
    game.turns.push_back(std::move(turn));
  }
  return game;
}

std::string PreparedGameText(PreparedGame& game) {
  std::string text = std::string(PreparedGameHeader) + "\n";
  text += "titel " + game.title + "\n";
  text += "datum " + DateText(game.date) + "\n";
  text += "woordenlijst " + game.wordListSha256 + "\n";
  text += "beurten " + std::to_string(game.turns.size()) + "\n";
  for (int code = 0; code < LetterKinds; ++code) {
    const auto k = static_cast<std::size_t>(code);
    text += std::string("letter ") + LetterSymbol(code) + " " + std::to_string(game.letters.counts[k]) + " " +
            std::to_string(game.letters.values[k]) + "\n";
  }
  for (int row = 1; row <= BoardSize; ++row) {
    text += "premies";
    for (int column = 1; column <= BoardSize; ++column) text += " " + std::to_string(PremiumAt(row, column));
    text += "\n";
  }
  for (std::size_t t = 0; t < game.turns.size(); ++t) text += TurnLine(t, game.turns[t]) + "\n";
  // The seal is taken over the text as it stands here, with LF line ends and before its own line
  // is added. Anything added above this point is sealed too.
  game.sha256 = Sha256Hex(Bytes(text));
  return text + std::string(SealKey) + game.sha256 + "\n";
}

std::string ParsePreparedGameText(std::string_view text, std::string_view name, PreparedGame& game) {
  const std::string damaged = std::string(name) + " is beschadigd: ";
  if (text.starts_with(ByteOrderMark)) text.remove_prefix(ByteOrderMark.size());
  // One line more than allowed is asked for, so that the size test below can tell a text that is
  // too long.
  std::vector<std::string> lines = SplitTextLines(text, MaxLines + 1);
  if (lines.empty() || lines.front() != PreparedGameHeader) return damaged + "geen simultaanpartij van dit programma";
  if (lines.size() > MaxLines) return damaged + "te veel regels";
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  // The header is not empty, so at least that line is left here. A text of the header alone fails
  // on the missing seal.
  if (!lines.back().starts_with(SealKey) || !IsSha256Text(std::string_view(lines.back()).substr(SealKey.size()))) {
    return damaged + "de laatste regel \"sha256\" ontbreekt (afgebroken?)";
  }
  const std::string seal = lines.back().substr(SealKey.size());
  lines.pop_back();
  Sha256 hash;
  // Each line is hashed with an LF after it, as PreparedGameText did, so CR LF line ends, a
  // byte-order mark or empty lines at the end do not break the seal.
  for (const std::string& line : lines) {
    hash.Update(Bytes(line));
    hash.Update(Bytes("\n"));
  }
  // Comes before the body is read: an edited file is reported as changed, not by whatever fault
  // the edit caused.
  if (DigestHex(hash.Finish()) != seal) return std::string(name) + " is gewijzigd na het maken";
  PreparedGame read;
  if (std::string fault = ReadBody(lines, read); !fault.empty()) return damaged + fault;
  read.sha256 = seal;
  game = std::move(read);
  return {};
}

std::string ReadPreparedGameFile(const std::filesystem::path& path, std::string_view name, PreparedGame& game) {
  std::string text;
  if (std::string message = ReadFileText(path, MaxLines + 1, name, text); !message.empty()) return message;
  return ParsePreparedGameText(text, name, game);
}

// The seal is stored into game before the file is replaced, so game.sha256 is set even when an
// error code comes back.
int WritePreparedGameFile(const std::filesystem::path& path, PreparedGame& game) {
  return ReplaceTextFile(path, PreparedGameText(game));
}

void LayPreparedGame(const PreparedGame& game, const Settings& settings, std::shared_ptr<const WordList> wordList,
                     GameState& state) {
  InitGameState(state, std::move(wordList), static_cast<int>(game.turns.size()));
  state.letterTable = game.letters;
  ClearGameTurns(state);
  for (std::size_t t = 0; t < game.turns.size() && t < state.turns.size(); ++t) {
    state.turns[t] = game.turns[t];
    // The stored "*" becomes the blank symbol of this user's settings, the reverse of what
    // TurnLine does.
    state.turns[t].rack = ConvertTypedRack(game.turns[t].rack, settings.blankSymbol);
  }
  // Comes last, so that it works with the prepared letter table and with every turn in place.
  StandardRefresh(state, settings);
}

}  // namespace rasterbok
