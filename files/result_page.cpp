#include "files/result_page.h"

#include "engine/analysis.h"
#include "engine/utf8.h"
#include "files/file_output.h"
#include "files/file_set.h"
#include "files/game_file.h"
#include "files/html_export.h"
#include "files/players_file.h"

namespace rasterbok {
namespace {

constexpr std::string_view PageEnd = "</BODY></HTML>\n";

void AppendCell(std::string& out, std::string_view tag, std::string_view text, std::string_view attributes = {}) {
  out += '<';
  out += tag;
  out += attributes;
  out += '>';
  out += text;
  out += "</";
  out += tag;
  out += '>';
}

bool Counts(const EveningResults& results, std::size_t t) { return t < results.tops.size() && results.tops[t].counts; }

void AppendHead(std::string& out) {
  out += "<HTML><HEAD><meta HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-1\">"
         "<TITLE>Rasterbok uitslag</TITLE>\n"
         "<STYLE type=\"text/css\">\n"
         ".top {background: #00FFFF}\n"
         ".geweigerd {background: #FF8080}\n"
         "</STYLE></HEAD><BODY>\n";
}

void AppendRanking(std::string& out, const std::vector<Player>& players, const std::vector<RankingEntry>& ranking) {
  out += "<table id=\"uitslag\" border=\"1\" cellspacing=\"0\" bgcolor=\"FFFFC0\" bordercolor=\"C0C0C0\">\n<tr>";
  for (const char* heading : {"Plaats", "Naam", "Totaal", "Verschil", "Procent", "Tops"}) AppendCell(out, "th", heading);
  out += "</tr>\n";
  for (const RankingEntry& entry : ranking) {
    out += "<tr>";
    AppendCell(out, "td", std::to_string(entry.rank));
    AppendCell(out, "td", HtmlLatin1Text(players[entry.player].name));
    AppendCell(out, "td", std::to_string(entry.total));
    AppendCell(out, "td", std::to_string(entry.difference));
    AppendCell(out, "td", entry.Percentage());
    AppendCell(out, "td", std::to_string(entry.tops));
    out += "</tr>\n";
  }
  out += "</table><br>\n";
}

void AppendAnswerCell(std::string& out, const AnswerResult& answer) {
  std::string text = std::to_string(answer.score);
  if (answer.refused) {
    AppendCell(out, "td", text + " (" + EscapeHtmlText(answer.message) + ")", " class=geweigerd");
  } else if (answer.reachedTop) {
    AppendCell(out, "td", text, " class=top");
  } else {
    AppendCell(out, "td", text);
  }
}

void AppendGrid(std::string& out, const std::vector<Player>& players, const EveningResults& results,
                const std::vector<RankingEntry>& ranking) {
  out += "<table id=\"beurten\" border=\"1\" cellspacing=\"0\" bgcolor=\"FFFFC0\" bordercolor=\"C0C0C0\">\n<tr>";
  AppendCell(out, "th", "Naam");
  for (std::size_t t = 0; t < results.tops.size(); ++t) {
    if (Counts(results, t)) AppendCell(out, "th", std::to_string(t + 1));
  }
  out += "</tr>\n<tr>";
  AppendCell(out, "td", "Top");
  for (std::size_t t = 0; t < results.tops.size(); ++t) {
    if (Counts(results, t)) AppendCell(out, "td", std::to_string(results.tops[t].top));
  }
  out += "</tr>\n";
  for (const RankingEntry& entry : ranking) {
    out += "<tr>";
    AppendCell(out, "td", HtmlLatin1Text(players[entry.player].name));
    const std::vector<AnswerResult>& answers = results.answers[entry.player];
    for (std::size_t t = 0; t < results.tops.size() && t < answers.size(); ++t) {
      if (Counts(results, t)) AppendAnswerCell(out, answers[t]);
    }
    out += "</tr>\n";
  }
  out += "</table><br>\n";
}

void AppendMisses(std::string& out, const std::vector<Player>& players, const EveningResults& results,
                  const std::vector<RankingEntry>& ranking) {
  out += "<b>Missers per speler</b><br>\n";
  for (const RankingEntry& entry : ranking) {
    out += "<br><b>";
    out += HtmlLatin1Text(players[entry.player].name);
    out += "</b><br>\n";
    const std::vector<AnswerResult>& answers = results.answers[entry.player];
    for (std::size_t t = 0; t < results.tops.size() && t < answers.size(); ++t) {
      if (!Counts(results, t) || answers[t].score >= results.tops[t].top) continue;
      const TurnTop& top = results.tops[t];
      out += EscapeHtmlText(MissText(static_cast<int>(t) + 1, top.top, answers[t].score, top.topMoves));
      out += "<br>\n";
    }
  }
}

// The base name of a ".html" page or of the chain's first page.
std::string PageBaseName(const std::filesystem::path& path, const SaveTarget& target) {
  if (target.format == SaveFormat::HtmlTurnPages) return target.baseName;
  return FileNameText(path.stem());
}

// The chain's pages as set items, the closing page linking to the result page.
void AddChainWithLink(const GameState& state, const Settings& settings, const std::filesystem::path& path,
                      const std::string& baseName, std::vector<FileSetItem>& items) {
  std::vector<HtmlTurnPage> pages = HtmlTurnPages(state, settings, path, baseName);
  if (!pages.empty()) pages.back().text = WithResultLink(std::move(pages.back().text), baseName);
  for (HtmlTurnPage& page : pages) items.push_back({std::move(page.path), TextModeBytes(page.text)});
  AddStaleTurnPageRemovals(path.parent_path(), baseName, pages.size(), items);
}

std::string ResultPageOfGame(const GameState& state, const Settings& settings, const std::vector<Player>& players) {
  GameState game = CopyWithoutCallbacks(state);
  StandardRefresh(game, settings);
  EveningResults results;
  ScoreEvening(game, settings, players, results);
  return ResultPageText(players, results);
}

}  // namespace

std::filesystem::path ResultPagePath(const std::filesystem::path& folder, std::string_view baseName) {
  return folder / (std::string(baseName) + "_uitslag.html");
}

std::string HtmlLatin1Text(std::string_view utf8) {
  std::string out;
  for (const Utf8Sequence& sequence : Utf8Sequences(utf8)) {
    const char32_t c = sequence.codePoint;
    switch (c) {
      case U'&': out += "&amp;"; break;
      case U'<': out += "&lt;"; break;
      case U'>': out += "&gt;"; break;
      case U'"': out += "&quot;"; break;
      default:
        if (c <= 0xFF) {
          out += static_cast<char>(c);
        } else {
          out += "&#" + std::to_string(static_cast<unsigned long>(c)) + ";";
        }
    }
  }
  return out;
}

std::string ResultPageText(const std::vector<Player>& players, const EveningResults& results) {
  const std::vector<RankingEntry> ranking = RankPlayers(players, results);
  std::string out;
  AppendHead(out);
  AppendRanking(out, players, ranking);
  AppendGrid(out, players, results, ranking);
  AppendMisses(out, players, results, ranking);
  out += PageEnd;
  return out;
}

std::string WithResultLink(std::string closingPage, std::string_view baseName) {
  const std::size_t end = closingPage.rfind(PageEnd);
  if (end == std::string::npos) return closingPage;
  closingPage.insert(end, "<br><a href=\"" + EncodeLinkName(baseName) + "_uitslag.html\">Uitslag</a>");
  return closingPage;
}

int SaveGameWithPlayers(const GameState& state, const Settings& settings, const std::filesystem::path& path,
                        bool showMore, const std::vector<Player>& players) {
  if (players.empty()) return SaveGame(state, settings, path, showMore);
  const SaveTarget target = ChooseSaveTarget(path);
  // Everything written for one save is committed as one set: a reader never finds the game of
  // one save beside the players file or result page of another.
  std::vector<FileSetItem> items;
  switch (target.format) {
    case SaveFormat::AnalysisListing: return SaveGame(state, settings, path, showMore);
    case SaveFormat::GameFile: {
      std::string playersText;
      if (const int failure = PlayersFileBytes(players, state.turnCount, playersText); failure != 0) return failure;
      items.push_back({path, TextModeBytes(GameText(state, settings, {false, showMore}))});
      items.push_back({PlayersFilePath(path), std::move(playersText)});
      return ReplaceFileSet(items).error;
    }
    case SaveFormat::HtmlPage:
      items.push_back({path, TextModeBytes(HtmlPageText(state, settings))});
      break;
    case SaveFormat::HtmlTurnPages:
      AddChainWithLink(state, settings, path, target.baseName, items);
      break;
  }
  const std::string baseName = PageBaseName(path, target);
  items.push_back({ResultPagePath(path.parent_path(), baseName),
                   TextModeBytes(ResultPageOfGame(state, settings, players))});
  return ReplaceFileSet(items).error;
}

}  // namespace rasterbok
