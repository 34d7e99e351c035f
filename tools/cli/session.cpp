/*
 * Builds the session a subcommand works on, loads and saves its game, and prints its turn list and
 * moves. Opening goes in a fixed order: word list, fresh game state, settings file, flags,
 * notifications, and only then the game file. Later steps override or depend on earlier ones.
 * Engine notifications fill the session's turn list view, which is printed from there. Functions
 * that can fail send their message themselves and return false or nullptr, so callers add none.
 */
#include "tools/cli/session.h"

#include <cstdio>

#include "engine/analysis.h"
#include "files/autoplay_diagnostics.h"
#include "files/game_file.h"
#include "files/failure_reason.h"
#include "files/html_export.h"
#include "files/players_file.h"
#include "files/result_page.h"
#include "platform/usable_cores.h"
#include "tools/cli/settings_source.h"
#include "tools/cli/text_path.h"
#include "tools/cli/word_list_file.h"

namespace rasterbok::cli {
namespace {

// The letter table, blank symbol and alphabetic draw of a --settings file.
bool ApplySettingsFile(const std::string& path, Session& session, Streams& streams) {
  Settings fromFile;
  // The file is read into copies, so a failed read leaves the session as it was. It also keeps the
  // file's other settings out: only the letter table, blank symbol and alphabetic draw are carried
  // over below.
  LetterTable letters = session.state.letterTable;
  int failure = 0;
  switch (ReadSettingsAt(PathFromText(path), fromFile, letters, &failure)) {
    case SettingsRead::CannotOpen:
      Fail(streams, "kan het instellingenbestand " + path + " niet openen (" + ErrorText(failure) + ")");
      return false;
    case SettingsRead::Unusable: Fail(streams, path + " is geen bruikbaar instellingenbestand"); return false;
    case SettingsRead::Read: break;
  }
  session.state.letterTable = letters;
  session.settings.blankSymbol = fromFile.blankSymbol;
  session.settings.alphabeticDraw = fromFile.alphabeticDraw;
  return true;
}

// Runs after the settings file, so a flag wins over the file, while an unset optional leaves the
// file's value or the default in place.
void ApplyFlags(const CommandLine& c, Session& session) {
  Settings& settings = session.settings;
  GameState& state = session.state;
  const EngineOptions& e = c.engine;
  if (e.preset) ApplyLetterPreset(state.letterTable, *e.preset);
  if (e.blankSymbol) settings.blankSymbol = *e.blankSymbol;
  if (e.replaceFirstBlank) settings.replaceFirstBlank = *e.replaceFirstBlank;
  if (e.threadCount) settings.threadCount = *e.threadCount;
  settings.usableCores = UsableCores();
  state.blankStays = e.blankStays;
  // The bag is filled from the letter table, so this must follow both the settings file and the
  // preset. Earlier, the bag would hold the counts of the old table.
  state.bag = state.letterTable.counts;
  if (c.command == Command::Draw || c.command == Command::Auto) {
    const DrawOptions& d = c.draw;
    settings.optimisationLoops = d.loops;
    settings.limitBlanks = d.limitBlanks;
    settings.stopAtFirstZevenzet = d.stopAtFirstZevenzet;
    settings.blankInEveryDraw = d.blankInEveryDraw;
    settings.qNeedsU = d.qNeedsU;
    // The flag can only switch this on. Without it the value of the settings file stands, whereas
    // the draw options above overwrite theirs unconditionally.
    if (d.alphabeticDraw) settings.alphabeticDraw = true;
    state.random.Seed(d.seed);
  }
}

// Needs the state's final turn count, as the view gets one row per turn here and the callback does
// not add rows.
void ConnectNotifications(Session& session) {
  TurnListView& view = session.turnList;
  view.rows.assign(static_cast<std::size_t>(session.state.turnCount), {});
  for (std::size_t t = 0; t < view.rows.size(); ++t) view.rows[t][0] = std::to_string(t + 1);
  EngineCallbacks& callbacks = session.state.callbacks;
  callbacks.setTurnListText = [&view](int row, int column, const std::string& text) {
    // Texts for a row or column outside the view are dropped. Column 0 is refused too, since it
    // holds the turn number set above.
    if (row >= 0 && static_cast<std::size_t>(row) < view.rows.size() && column > 0 && column < TurnListColumns) {
      view.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
    }
  };
  callbacks.setTotalText = [&view](const std::string& text) { view.total = text; };
  callbacks.diagnostic = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
  const Settings& settings = session.settings;
  // Settings are captured by reference, so the diagnostics see the values at the time of the call,
  // including changes made after connecting.
  callbacks.writeNoMoveDiagnostics = [&settings](const GameState& state, int turn, const std::string& rack, int page) {
    WriteNoMoveDiagnostics({}, state, settings, turn, rack, page);
  };
}

bool Refuse(Streams& streams, const std::string& text) {
  Fail(streams, text);
  return false;
}

}  // namespace

std::unique_ptr<Session> OpenSession(const CommandLine& c, const Environment& environment, Streams& streams) {
  std::shared_ptr<const WordList> list = OpenWordList(c.engine, environment, streams);
  if (!list) return nullptr;
  auto session = std::make_unique<Session>();
  // Comes before the settings file and flags, which start from the letter table in the state.
  InitGameState(session->state, std::move(list), c.engine.turnCount);
  if (c.engine.settingsPath && !ApplySettingsFile(*c.engine.settingsPath, *session, streams)) return nullptr;
  ApplyFlags(c, *session);
  ConnectNotifications(*session);
  return session;
}

std::unique_ptr<Session> OpenGame(const CommandLine& c, const Environment& environment, Streams& streams) {
  std::unique_ptr<Session> session = OpenSession(c, environment, streams);
  // The notifications are already connected when the game is loaded. If loading fails, the
  // half-filled session is destroyed with the return.
  if (session && !LoadGameFile(*session, c.operands.front(), streams)) return nullptr;
  return session;
}

bool LoadGameFile(Session& session, const std::string& path, Streams& streams) {
  // A load can succeed and still leave entries in unreadTurns, so a caller that needs a complete
  // game must look at UnreadTurnReports as well.
  const int error = LoadGame(session.state, session.settings, PathFromText(path), &session.unreadTurns);
  if (error == NoTurnRead) return Refuse(streams, path + ": " + ErrorText(error));
  if (error != 0) return Refuse(streams, "kan het spel " + path + " niet lezen (" + ErrorText(error) + ")");
  return true;
}

std::vector<std::string> UnreadTurnReports(const Session& session) {
  std::vector<std::string> reports;
  // Each turn is passed as a list of its own, giving one report per turn instead of one for the
  // whole set.
  for (const int turn : session.unreadTurns) reports.push_back(UnreadTurnsText({turn}));
  return reports;
}

bool ReadPlayersOfGame(const Session& session, const std::filesystem::path& gamePath, std::vector<Player>& players,
                       Streams& streams) {
  const PlayersFileRead read = LoadPlayersForGame(gamePath, players, GameHasTurns(session.state));
  return read.message.empty() || Refuse(streams, read.message);
}

bool SaveGameFile(Session& session, const std::string& path, bool showMore, const std::vector<Player>& players,
                  Streams& streams) {
  // Without players the overload below does the work, including its choice of format. With
  // players, game and players go to a single save call.
  if (players.empty()) return SaveGameFile(session, path, showMore, streams);
  const int error = SaveGameWithPlayers(session.state, session.settings, PathFromText(path), showMore, players);
  if (error != 0) return Refuse(streams, "kan " + path + " niet schrijven (" + ErrorText(error) + ")");
  return true;
}

bool SaveGameFile(Session& session, const std::string& path, bool showMore, Streams& streams) {
  const std::filesystem::path target = PathFromText(path);
  // A name that stands for a chain of turn pages is saved as a set. The error then names the page
  // that failed, which need not be the path the user typed.
  if (const SaveTarget chosen = ChooseSaveTarget(target); chosen.format == SaveFormat::HtmlTurnPages) {
    const FileSetResult result = ReplaceHtmlTurnPages(session.state, session.settings, target, chosen.baseName);
    if (result.error == 0) return true;
    return Refuse(streams, "kan " + TextFromPath(result.failedPath) + " niet schrijven (" + ErrorText(result.error) + ")");
  }
  const int error = SaveGame(session.state, session.settings, target, showMore);
  if (error != 0) return Refuse(streams, "kan " + path + " niet schrijven (" + ErrorText(error) + ")");
  return true;
}

void PrintTurnList(std::FILE* out, const TurnListView& view) {
  for (const auto& row : view.rows) {
    for (std::size_t column = 0; column < row.size(); ++column) {
      // The tab goes before every cell but the first, so a line does not end in a tab and empty
      // cells keep their place.
      std::fprintf(out, column == 0 ? "%s" : "\t%s", row[column].c_str());
    }
    std::fputc('\n', out);
  }
  std::fprintf(out, "Totaal: %s\n", view.total.c_str());
}

void PrintBestMoves(std::FILE* out, const GameState& state, bool bestOnly) {
  for (const std::string& entry : BestMoveEntries(state, bestOnly)) std::fprintf(out, "%s\n", entry.c_str());
}

// Rows and columns count from 1, as SquareIndex is called with them. A square with three moves
// gives three lines with the same prefix, one without moves gives none.
void PrintSquareMoves(std::FILE* out, const GameState& state) {
  for (int row = 1; row <= BoardSize; ++row) {
    for (int column = 1; column <= BoardSize; ++column) {
      for (const Move& move : state.squareMoves[SquareIndex(row, column)]) {
        std::fprintf(out, "%c%d: %s\n", ColumnLetter(column), row, MoveEntryText(move).c_str());
      }
    }
  }
}

}  // namespace rasterbok::cli
