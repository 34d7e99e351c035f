/*
 * Turns the program's arguments into a CommandLine or one Dutch error message, and builds the help
 * and version texts. Two tables drive both jobs: Commands gives each subcommand its operand counts
 * and help, and Options gives each option the subcommands it belongs to and a handler that stores
 * its value. ParseCommandLine first looks for a request for help or the version, then reads the
 * arguments from left to right and applies each option as it meets it. Checks that need the whole
 * line, such as required options and turn numbers, wait until the last argument is read. An empty
 * error string means success throughout.
 */
#include "tools/cli/options.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "files/players_file.h"
#include "files/result_page.h"
#include "resources/version.h"

#ifndef RASTERBOK_PACKAGE_VERSION
#error "RASTERBOK_PACKAGE_VERSION (the CMake project's version) is not defined"
#endif

namespace rasterbok::cli {
namespace {

using CommandMask = unsigned;
// Each Command value becomes one bit of an unsigned, so the values must stay below the number of
// bits in that type; a larger shift is undefined.
constexpr CommandMask Bit(Command c) { return 1u << static_cast<unsigned>(c); }
// The subcommands that load or replay a game.
constexpr CommandMask GameCommands = Bit(Command::Analyse) | Bit(Command::Save) | Bit(Command::Draw) |
                                     Bit(Command::Auto) | Bit(Command::Validate) | Bit(Command::Results) |
                                     Bit(Command::Answer) | Bit(Command::Prepare);
// The subcommands that judge answers on a prepared game: its word list and settings only, the
// game brings its own letters and turns.
constexpr CommandMask JudgingCommands = GameCommands | Bit(Command::Merge);
// The subcommands that draw letters. CheckCommandLine names the same two itself when it demands
// --seed, so another drawing subcommand has to be added in both places.
constexpr CommandMask DrawCommands = Bit(Command::Draw) | Bit(Command::Auto);

// One row per subcommand, used to recognise its name, to count its operands and to print its help.
// The rows appear in --help in table order.
struct CommandSpec {
  const char* name;
  Command command;
  // The counts leave out the subcommand's own name: "save SPEL UIT" has two operands. Equal bounds
  // demand exactly that number.
  std::size_t minOperands;
  std::size_t maxOperands;
  // Starts with the subcommand's name, because the help and the error messages put only
  // "rasterbok-cli " in front of it.
  const char* usage;
  // Wrapped refills this text, so its line ends count as blanks and don't decide where the printed
  // lines break.
  const char* help;  // lines of the --help text under the usage line
};

// The largest std::size_t, so the test for too many operands can't succeed and no special case is
// needed for an open-ended list.
constexpr std::size_t Many = static_cast<std::size_t>(-1);

// Only the subcommands whose engine parts exist are offered.
constexpr CommandSpec Commands[] = {
    {"analyse", Command::Analyse, 1, 1, "analyse SPEL [--squares] [--no-check]",
     "Laadt het spel zoals \"Inladen\" en toont de beurtenlijst: per beurt een regel met\n"
     "nummer, letters, woord, positie, richting en score, gescheiden door tabs (een lege\n"
     "cel blijft leeg), dan \"Totaal: N\" en de lijst van beste zetten van de beurt in\n"
     "uitvoering zoals het venster die toont. --squares voegt daarna per vakje (A1, B1,\n"
     "..., O15) elke zet toe die daar begint, als \"A8: WOORD A8v 92\".\n"
     "Op de standaardfout staat elke regel met tekst waar het lezen ophield (\"Beurt N:\n"
     "regel niet gelezen\") en elke gelegde beurt die het ingavevenster zou weigeren\n"
     "(\"Beurt N: \" en de melding); dan is de afsluitcode 1. Een bestand met tekst maar\n"
     "zonder leesbare beurt geeft \"geen beurten gelezen\" (afsluitcode 2). --no-check\n"
     "slaat de controles van de beurten over.\n"},
    {"save", Command::Save, 2, 2, "save SPEL UIT [--zonder-spelers]",
     "Laadt het spel en bewaart het zoals \"Bewaren\" onder de naam UIT: .html een pagina,\n"
     ".htm een reeks pagina's met een pagina per beurt, .max het spel met de analyse van\n"
     "elke beurt, elke andere naam (.txt, .asc, ...) het spelbestand. Een map van UIT die\n"
     "er nog niet is, wordt gemaakt. Met het .spelers-bestand naast SPEL krijgt een\n"
     "spelbestand zijn .spelers-bestand ernaast en krijgen .htm en .html de uitslagpagina\n"
     "met de koppeling \"Uitslag\"; --zonder-spelers bewaart het spel alleen. Weigert als\n"
     "analyse (\"geen beurten gelezen\", afsluitcode 2); een niet gelezen regel geeft\n"
     "\"Beurt N: regel niet gelezen\" en afsluitcode 1.\n"},
    {"draw", Command::Draw, 1, 1, "draw SPEL --seed S [trekopties] [-o UIT]",
     "Trekt de letters van de beurt in uitvoering zoals \"Trek (F5)\" en toont\n"
     "\"Rack: LETTERS\" en de beste zetten van die letters; -o bewaart het spel met de\n"
     "nieuwe letters (gekozen naar de naam, zoals bij save). Afsluitcode 1 als er geen\n"
     "rek getrokken is (het spel is vol, de zak kan geen rek meer geven of geen rek had\n"
     "een zet).\n"},
    {"auto", Command::Auto, 0, 1, "auto [SPEL] --seed S [trekopties] -o UIT",
     "Speelt het spel (zonder SPEL een nieuw spel) automatisch uit zoals \"Auto\", toont\n"
     "de beurtenlijst en het totaal zoals analyse en bewaart het spel als UIT (gekozen\n"
     "naar de naam). Op een terminal toont de standaardfout de voortgang.\n"},
    {"validate", Command::Validate, 6, 6, "validate SPEL BEURT REK WOORD VAKJE H|V [--skip-lookup]",
     "Controleert een ingave voor beurt BEURT (vanaf 1) zoals het ingavevenster dat doet,\n"
     "met REK en WOORD precies zoals gegeven en VAKJE het beginvakje (zoals H8). Toont\n"
     "de foutmelding, of niets als de ingave klopt (afsluitcode 0; anders 1).\n"
     "--skip-lookup slaat het opzoeken in de woordenlijst over.\n"},
    {"results", Command::Results, 1, 2, "results SPEL [SPELERS] [--per-beurt] [-o UIT.html] [--datum JJJJ-MM-DD]",
     "Beoordeelt de antwoorden van de spelers (SPELERS, standaard het .spelers-bestand\n"
     "naast SPEL) en toont de rangschikking, per speler een regel met plaats, naam,\n"
     "totaal, verschil met de tops, percentage en aantal tops, gescheiden door tabs.\n"
     "Alleen beurten met een gelegd woord tellen. --per-beurt voegt daarna per speler en\n"
     "beurt een regel toe: naam, beurt (vanaf 1), antwoord, score, top en de reden van\n"
     "weigering. -o schrijft de uitslagpagina (HTML) naar UIT.html, met als datum die van\n"
     "het bestand SPEL, of de datum van --datum.\n"},
    {"answer", Command::Answer, 5, 5, "answer SPEL SPELERS NAAM BEURT ANTWOORD",
     "Bewaart het antwoord van speler NAAM (nieuw: toegevoegd) voor beurt BEURT (vanaf 1)\n"
     "in het spelersbestand SPELERS (nieuw als het niet bestaat). ANTWOORD is een woord en\n"
     "een vakje in elke volgorde (\"HEERSTEN A8v\", \"8A WOORD\"), \"=N\" voor een score\n"
     "van de scheidsrechter, een zet gevolgd door \"=N\", of leeg. Toont de score\n"
     "(afsluitcode 0), of de reden van weigering (bewaard met 0 punten, afsluitcode 1).\n"},
    {"prepare", Command::Prepare, 1, 1, "prepare SPEL -o NAAM.simultaan --title T --date JJJJ-MM-DD",
     "Maakt van het spel een simultaanpartij om in meer zalen tegelijk te spelen: de letters\n"
     "en de gelegde zet van elke beurt, de letterverdeling, de premievakjes, de SHA-256 van\n"
     "de woordenlijst, de titel T en de datum, verzegeld met een SHA-256 van dat alles.\n"
     "Weigert een spel met een niet gelezen regel of een beurt die het ingavevenster zou\n"
     "weigeren (\"Beurt N: \" en de melding, afsluitcode 2).\n"},
    {"room-result", Command::RoomResult, 2, 2, "room-result NAAM.simultaan SPELERS --club CLUB -o ZAAL.uitslag",
     "Schrijft de uitslag van een zaal: de club CLUB, de SHA-256 van de simultaanpartij en\n"
     "de spelers met hun antwoorden uit het spelersbestand SPELERS, zonder scores.\n"},
    {"merge", Command::Merge, 2, Many, "merge NAAM.simultaan ZAAL.uitslag... [-o TOTAAL.html]",
     "Beoordeelt elk antwoord van elke zaal opnieuw op de simultaanpartij en toont de\n"
     "rangschikking van alle spelers samen, per speler een regel met plaats, naam, club,\n"
     "totaal, verschil met de tops, percentage en aantal tops, gescheiden door tabs; dan\n"
     "per club, na een lege regel, de rangschikking van die club in dezelfde kolommen.\n"
     "Dezelfde naam in twee zalen zijn twee spelers. -o schrijft de uitslagpagina.\n"
     "Een uitslag van een andere partij (\"BESTAND hoort bij een andere partij\"), een club\n"
     "die twee keer voorkomt of een andere woordenlijst dan die van de partij geeft\n"
     "afsluitcode 2, en er wordt niets geschreven.\n"},
    {"settings", Command::Settings, 0, 1, "settings [BESTAND]",
     "Leest een instellingenbestand zoals het programma bij het starten (zonder BESTAND:\n"
     "Tavik2002.cfg, of anders Rasterbok.cfg, in de programmamap) en toont elk veld als\n"
     "\"naam = waarde\", met als laatste regel \"fileRead = 1\" als er een bestand gelezen\n"
     "is. Velden die het bestand niet heeft, houden hun standaardwaarde; de\n"
     "standaardlettertypes horen bij een scherm van 1920 x 1080. Het bestand wordt nooit herschreven.\n"},
    {"check", Command::Check, 1, Many, "check WOORD...",
     "Zoekt elk woord op in de woordenlijst en toont per woord \"WOORD: Woord staat in de\n"
     "woordenlijst\" of \"WOORD: Woord staat NIET in de woordenlijst\"; afsluitcode 0 als\n"
     "elk woord erin staat, anders 1.\n"},
};

// A whole decimal number within [low, high], or nothing.
std::optional<long long> ReadNumber(std::string_view text, long long low, long long high) {
  // std::from_chars skips no blanks and takes no plus sign, so " 5" and "+5" give nothing. A minus
  // sign is read, after which the lower bound decides.
  long long value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  // The comparison of stop with end refuses trailing text: "12x" stops at the x. A number too
  // large for long long sets error, so it is refused rather than wrapped round.
  if (text.empty() || error != std::errc() || stop != end || value < low || value > high) return std::nullopt;
  return value;
}

// A value given on the command line, quoted for a message; control characters are shown as \xNN
// so that the message stays on one line.
std::string Quoted(std::string_view text) {
  // Uppercase digits for the two halves of a byte: a tab, 0x09, is written as \x09 from Hex[0] and
  // Hex[9].
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string quoted = "'";
  for (char c : text) {
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there,
    // pass the test for being below 0x20 and be escaped as a control character.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      quoted += "\\x";
      quoted += Hex[byte >> 4];
      quoted += Hex[byte & 15];
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// Both bounds are inclusive. Pass the same ones as to the ReadNumber call that failed, or the
// message will state another range than the one tested.
std::string RangeError(const char* option, long long low, long long high, std::string_view value) {
  return std::string(option) + " verwacht een getal van " + std::to_string(low) + " tot en met " +
         std::to_string(high) + ", niet " + Quoted(value);
}

using Handler = std::string (*)(CommandLine&, std::string_view value);

// One row per option. The handler runs as soon as the option is read, when the subcommand may
// still be unknown, so it can judge only the value itself; CheckCommandLine tests later whether
// the option belongs there. A repeated option is applied again, so "--loops 2 --loops 5" leaves 5.
struct OptionSpec {
  const char* name;
  // This also decides the parsing: an option with a valueName takes the next argument when no "="
  // supplies the value, and a switch refuses a value.
  const char* valueName;  // nullptr for a switch
  // The one source for which subcommands accept the option, for whether it is offered at all, and
  // for the names listed under it in the general help.
  CommandMask commands;
  const char* help;       // nullptr: described with its subcommand
  // Returns an empty string when the value is stored, otherwise the message for the user. A switch
  // receives an empty value and ignores it.
  Handler apply;
};

// The rows are in the order in which --help prints them. The lambdas must stay without captures,
// since only then do they convert to the plain function pointer Handler.
const OptionSpec Options[] = {
    {"--trie", "PAD", JudgingCommands | Bit(Command::Check), "woordenlijst (standaard comp.trie in de programmamap)",
     [](CommandLine& c, std::string_view v) -> std::string {
       // An empty value does reach a handler, through "--trie=" or an empty quoted argument.
       if (v.empty()) return "--trie verwacht een pad";
       c.engine.triePath = std::string(v);
       return {};
     }},
    {"--turns", "N", GameCommands, "aantal beurten van een spel, 11 tot en met 50 (22)",
     [](CommandLine& c, std::string_view v) -> std::string {
       auto n = ReadNumber(v, MinTurnCount, MaxTurns);
       if (!n) return RangeError("--turns", MinTurnCount, MaxTurns, v);
       c.engine.turnCount = static_cast<int>(*n);
       return {};
     }},
    {"--blank-symbol", "'*'|'+'", JudgingCommands, "teken voor een blanco in de letters ('*')",
     [](CommandLine& c, std::string_view v) -> std::string {
       // Only these two strings of one character pass, so v[0] below exists and is the whole
       // value.
       if (v != "*" && v != "+") return "--blank-symbol verwacht '*' of '+', niet " + Quoted(v);
       c.engine.blankSymbol = v[0];
       return {};
     }},
    {"--replace-first-blank", "0|1", GameCommands, "1e blanco vervangen (1)",
     [](CommandLine& c, std::string_view v) -> std::string {
       if (v != "0" && v != "1") return "--replace-first-blank verwacht 0 of 1, niet " + Quoted(v);
       // After the test above the value is "0" or "1", so anything but "1" here means 0.
       c.engine.replaceFirstBlank = v == "1";
       return {};
     }},
    {"--blank-stays", nullptr, GameCommands, "een gelegde blanco blijft altijd een blanco",
     [](CommandLine& c, std::string_view) -> std::string {
       c.engine.blankStays = true;
       return {};
     }},
    {"--preset", "oud|middel|nieuw", GameCommands, "ingebouwde letterverdeling (nieuw)",
     [](CommandLine& c, std::string_view v) -> std::string {
       if (v == "oud") c.engine.preset = LetterPreset::Oud;
       else if (v == "middel") c.engine.preset = LetterPreset::Middel;
       else if (v == "nieuw") c.engine.preset = LetterPreset::Nieuw;
       else return "--preset verwacht oud, middel of nieuw, niet " + Quoted(v);
       return {};
     }},
    {"--threads", "N", DrawCommands, "threads van de geoptimaliseerde trekking, 0 tot en met 256;\n0 gebruikt alle kernen (0)",
     [](CommandLine& c, std::string_view v) -> std::string {
       auto n = ReadNumber(v, 0, MaxThreads);
       if (!n) return RangeError("--threads", 0, MaxThreads, v);
       c.engine.threadCount = static_cast<int>(*n);
       return {};
     }},
    {"--beste", nullptr, Bit(Command::Analyse) | Bit(Command::Draw), "alleen de zetten met de hoogste score tonen",
     [](CommandLine& c, std::string_view) -> std::string {
       c.engine.bestOnly = true;
       return {};
     }},
    {"--showmore", nullptr, Bit(Command::Save) | DrawCommands, "de analyse (.max) toont ook zevenzetten vanaf 56 punten",
     [](CommandLine& c, std::string_view) -> std::string {
       c.engine.showMore = true;
       return {};
     }},
    {"--settings", "BESTAND", JudgingCommands,
     "letterverdeling, blancoteken en alfabetische trekking uit dit instellingenbestand\n"
     "(de opties hierboven gaan voor); zonder --settings de standaardinstellingen",
     [](CommandLine& c, std::string_view v) -> std::string {
       if (v.empty()) return "--settings verwacht een pad";
       // Only the path is kept; the file isn't opened while the arguments are read, so a path that
       // doesn't exist gives no error here.
       c.engine.settingsPath = std::string(v);
       return {};
     }},
    {"--seed", "S", DrawCommands, "beginwaarde van de toevalsgenerator, 0 tot en met 4294967295 (verplicht)",
     [](CommandLine& c, std::string_view v) -> std::string {
       // The upper bound is 2^32 - 1, the largest std::uint32_t, so the cast below keeps the
       // value. Reading as long long leaves room to see that 4294967296 is too large.
       auto n = ReadNumber(v, 0, 4294967295LL);
       if (!n) return RangeError("--seed", 0, 4294967295LL, v);
       c.draw.seed = static_cast<std::uint32_t>(*n);
       return {};
     }},
    {"--loops", "N", DrawCommands, "optimalisatielussen per beurt, 1 tot en met 9999 (1)",
     [](CommandLine& c, std::string_view v) -> std::string {
       auto n = ReadNumber(v, 1, MaxLoops);
       if (!n) return RangeError("--loops", 1, MaxLoops, v);
       c.draw.loops = static_cast<int>(*n);
       return {};
     }},
    {"--limit-blanks", nullptr, DrawCommands, "beperk blanco's in optimalisatie",
     [](CommandLine& c, std::string_view) -> std::string {
       c.draw.limitBlanks = true;
       return {};
     }},
    {"--stop-zevenzet", nullptr, DrawCommands, "stop bij eerste zevenzet",
     [](CommandLine& c, std::string_view) -> std::string {
       c.draw.stopAtFirstZevenzet = true;
       return {};
     }},
    {"--blank-every", nullptr, DrawCommands, "elke trekking minstens 1 blanco",
     [](CommandLine& c, std::string_view) -> std::string {
       c.draw.blankInEveryDraw = true;
       return {};
     }},
    {"--q-needs-u", nullptr, DrawCommands, "Q enkel met U of blanco",
     [](CommandLine& c, std::string_view) -> std::string {
       c.draw.qNeedsU = true;
       return {};
     }},
    {"--alphabetic", nullptr, DrawCommands, "trekking alfabetisch tonen",
     [](CommandLine& c, std::string_view) -> std::string {
       c.draw.alphabeticDraw = true;
       return {};
     }},
    {"-o", "UIT", DrawCommands | Bit(Command::Results) | Bit(Command::Prepare) | Bit(Command::RoomResult) |
                      Bit(Command::Merge),
     "bewaar het spel als UIT (gekozen naar de naam; ook --output); bij results en merge\n"
     "de uitslagpagina, bij prepare de simultaanpartij, bij room-result de uitslag van de zaal",
     [](CommandLine& c, std::string_view v) -> std::string {
       if (v.empty()) return "-o verwacht een bestandsnaam";
       // The subcommands that don't draw, such as results and prepare, keep their output file in
       // this same field; CheckCommandLine looks here for auto, prepare and room-result.
       c.draw.outputPath = std::string(v);
       return {};
     }},
    {"--squares", nullptr, Bit(Command::Analyse), nullptr,
     [](CommandLine& c, std::string_view) -> std::string {
       c.squares = true;
       return {};
     }},
    {"--zonder-spelers", nullptr, Bit(Command::Save), nullptr,
     [](CommandLine& c, std::string_view) -> std::string {
       c.withoutPlayers = true;
       return {};
     }},
    {"--no-check", nullptr, Bit(Command::Analyse), nullptr,
     [](CommandLine& c, std::string_view) -> std::string {
       c.noCheck = true;
       return {};
     }},
    {"--per-beurt", nullptr, Bit(Command::Results), nullptr,
     [](CommandLine& c, std::string_view) -> std::string {
       c.perTurn = true;
       return {};
     }},
    {"--datum", "JJJJ-MM-DD", Bit(Command::Results), nullptr,
     [](CommandLine& c, std::string_view v) -> std::string {
       // The parsed date serves only as a test. The field keeps the text as it was typed.
       if (!ParseCalendarDate(v)) return "--datum verwacht een datum JJJJ-MM-DD, niet " + Quoted(v);
       c.resultDate = std::string(v);
       return {};
     }},
    {"--title", "T", Bit(Command::Prepare), "de titel van de simultaanpartij (verplicht)",
     [](CommandLine& c, std::string_view v) -> std::string {
       // Emptiness is tested apart from the rule for the characters, so "--title=" is refused here
       // and doesn't count as a title given.
       if (!IsValidAnswerCell(v) || v.empty()) return "--title verwacht een tekst zonder tab of stuurteken, in UTF-8";
       c.title = std::string(v);
       return {};
     }},
    {"--date", "JJJJ-MM-DD", Bit(Command::Prepare), "de datum van de simultaanpartij (verplicht)",
     [](CommandLine& c, std::string_view v) -> std::string {
       if (!ParseCalendarDate(v)) return "--date verwacht een datum JJJJ-MM-DD, niet " + Quoted(v);
       c.preparedDate = std::string(v);
       return {};
     }},
    {"--club", "CLUB", Bit(Command::RoomResult), "de naam van de club van de zaal (verplicht)",
     [](CommandLine& c, std::string_view v) -> std::string {
       // A club has to pass the same test as a player's name.
       if (!IsValidPlayerName(v)) return "--club verwacht een naam zonder tab of stuurteken, in UTF-8";
       c.club = std::string(v);
       return {};
     }},
    {"--skip-lookup", nullptr, Bit(Command::Validate), nullptr,
     [](CommandLine& c, std::string_view) -> std::string {
       c.skipLookup = true;
       return {};
     }},
};

// An option is offered when one of its subcommands is.
bool Offered(const OptionSpec& option) {
  for (const CommandSpec& entry : Commands) {
    if (option.commands & Bit(entry.command)) return true;
  }
  return false;
}

// Names come out in the order of the Commands table, not of the bits: DrawCommands gives "draw,
// auto". Bits without a row in the table are left out.
std::string CommandNames(CommandMask mask) {
  std::string names;
  for (const CommandSpec& entry : Commands) {
    if (!(mask & Bit(entry.command))) continue;
    if (!names.empty()) names += ", ";
    names += entry.name;
  }
  return names;
}

// The widest line of the help text: the manual page indents it by 7 columns, and both stay
// within 80.
constexpr std::size_t HelpWidth = 72;

// Columns of UTF-8 text: every byte but continuation bytes.
std::size_t Columns(std::string_view text) {
  // Continuation bytes have the form 10xxxxxx, which the mask 0xC0 turns into 0x80. The two bytes
  // C3 AB of an e with diaeresis count once: C3 gives C0 and AB gives 80. Each code point thus
  // counts as one column.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The words of text (the line ends in it are blanks too) filled into lines of at most HelpWidth
// columns, the first indented by first, the others by rest. A word longer than a line stands alone.
std::string Wrapped(std::string_view text, std::size_t first, std::size_t rest) {
  std::string wrapped;
  // The line starts with its indentation already in it, so Columns(line) includes that. Whether a
  // word has been added has to be tracked apart, in lineEmpty.
  std::string line(first, ' ');
  bool lineEmpty = true;
  for (std::size_t at = text.find_first_not_of(" \n"); at != std::string_view::npos;
       at = text.find_first_not_of(" \n", at)) {
    // The last word has no blank after it, so find_first_of returns npos; std::min turns that into
    // the end of the text.
    const std::size_t end = std::min(text.find_first_of(" \n", at), text.size());
    const std::string_view word = text.substr(at, end - at);
    at = end;
    // The 1 is the blank before the word: after 66 columns a word of 5 still fits, 66 + 1 + 5 =
    // 72, and one of 6 goes to the next line. The test of lineEmpty keeps a word that is too long
    // from first pushing out a line of indentation alone.
    if (!lineEmpty && Columns(line) + 1 + Columns(word) > HelpWidth) {
      wrapped += line + '\n';
      line.assign(rest, ' ');
      lineEmpty = true;
    }
    if (!lineEmpty) line += ' ';
    line += word;
    lineEmpty = false;
  }
  // Writes the last, unfinished line. Text without words gives an empty string; any other result
  // ends in a line end, which callers count on when they join the pieces.
  if (!lineEmpty) wrapped += line + '\n';
  return wrapped;
}

// An option as --help lists it: its name and value, then what it does.
std::string OptionHelp(const OptionSpec& option) {
  // Call this only for an option whose help isn't nullptr, because Wrapped makes a string_view of
  // it; both HelpText functions skip the others first. The line with the name isn't wrapped.
  std::string text = "  " + std::string(option.name);
  if (option.valueName != nullptr) text += std::string(" ") + option.valueName;
  return text + "\n" + Wrapped(option.help, 6, 6);
}

// Gives the row in the static table, so the pointer stays valid after parsing, or nullptr for an
// unknown name. Names must match whole; abbreviations aren't recognised.
const OptionSpec* FindOption(std::string_view name) {
  // The parameter is a copy, so the caller still has "--output" as typed for its messages while
  // the search uses the one row "-o".
  if (name == "--output") name = "-o";
  for (const OptionSpec& option : Options) {
    if (name == option.name && Offered(option)) return &option;
  }
  return nullptr;
}

// Matches the exact lowercase name and returns nullptr for anything else. The result points into
// the static table and can be kept.
const CommandSpec* FindCommand(std::string_view name) {
  for (const CommandSpec& entry : Commands) {
    if (name == entry.name) return &entry;
  }
  return nullptr;
}

// The bare word "help" isn't included: ParseCommandLine treats it in the place of a subcommand.
bool IsHelpOption(std::string_view arg) { return arg == "--help" || arg == "-h"; }

// --help (of the first subcommand named, if any) or --version, when one of them is given before
// "--"; --help wins.
std::optional<CommandLine> HelpOrVersionAsked(std::span<const std::string> args) {
  // Works on the raw arguments before any option is checked, so "draw --onbekend --help" shows the
  // help of draw instead of an error.
  bool help = false, version = false;
  std::optional<Command> topic;
  for (const std::string& arg : args) {
    if (arg == "--") break;
    help = help || IsHelpOption(arg);
    version = version || arg == "--version";
    // The test of topic keeps the first subcommand found; later arguments that happen to match a
    // name don't replace it.
    if (const CommandSpec* entry = FindCommand(arg); entry != nullptr && !topic) topic = entry->command;
  }
  if (!help && !version) return std::nullopt;
  CommandLine asked;
  // At least one of the two was given, so without help it must be the version. A topic found
  // beside --version alone is dropped.
  asked.version = !help;
  if (help) asked.helpTopic = topic;
  return asked;
}

// A square in the notation of the turn list: column letter A..O, row 1..15 ("H8", "h8").
bool ReadSquare(std::string_view text, int& row, int& column) {
  // The column letter and at least one digit are needed; this also guards the read of text[0]. On
  // every refusal row and column keep their old values.
  if (text.size() < 2) return false;
  const char letter = static_cast<char>(text[0] >= 'a' && text[0] <= 'z' ? text[0] - 32 : text[0]);
  if (letter < 'A' || letter > 'O') return false;
  auto number = ReadNumber(text.substr(1), 1, BoardSize);
  if (!number) return false;
  // The row is counted from 0 from here on, like the column: "H8" gives row 7 and column 7, "A15"
  // row 14 and column 0.
  row = static_cast<int>(*number) - 1;
  column = letter - 'A';
  return true;
}

// Fills the entry from the operands of validate: o[0] is the game, then turn, rack, word, square
// and direction. CheckOperands must have accepted the six operands first, because they are indexed
// here without a test.
std::string ReadTurnEntry(CommandLine& c) {
  const std::vector<std::string>& o = c.operands;
  // The upper bound comes from --turns, which may stand after the operands, so this can run only
  // when all options are applied. With --turns 30, turn 30 is accepted and stored as 29.
  auto turn = ReadNumber(o[1], 1, c.engine.turnCount);
  if (!turn) return RangeError("BEURT", 1, c.engine.turnCount, o[1]);
  c.entry.turn = static_cast<int>(*turn) - 1;
  // Rack and word are copied exactly as given, without a test or a change of case.
  c.entry.rack = o[2];
  c.entry.word = o[3];
  if (!ReadSquare(o[4], c.entry.row, c.entry.column)) {
    return "VAKJE verwacht een kolomletter A..O en een rijnummer 1..15, zoals H8, niet " + Quoted(o[4]);
  }
  if (o[5] == "H" || o[5] == "h") c.entry.horizontal = true;
  else if (o[5] == "V" || o[5] == "v") c.entry.horizontal = false;
  else return "de richting is H of V, niet " + Quoted(o[5]);
  return {};
}

// Counts only; what the operands contain is judged elsewhere. "save" with one operand gives "te
// weinig argumenten voor save" and then the usage line.
std::string CheckOperands(CommandLine& c, const CommandSpec& entry) {
  const std::size_t n = c.operands.size();
  if (n < entry.minOperands || n > entry.maxOperands) {
    return std::string(n < entry.minOperands ? "te weinig" : "te veel") + " argumenten voor " + entry.name +
           "; gebruik: rasterbok-cli " + entry.usage;
  }
  return {};
}

// An option as it was given, for the checks that need the whole command line.
struct GivenOption {
  // Points into the static Options table.
  const OptionSpec* option;
  // The spelling the user chose, so that a message says "--output" when that was typed and not
  // "-o".
  std::string name;
};

// The checks once every argument is read: options that belong to the subcommand, the number of
// operands, the required options, and the operands of validate.
std::string CheckCommandLine(CommandLine& c, const CommandSpec* entry, const std::vector<GivenOption>& given) {
  // Comes first because the checks below use entry and c.command, which are set only once a
  // subcommand is found. An empty command line, or one with options alone, ends here.
  if (entry == nullptr) return "geen opdracht gegeven";
  bool seedGiven = false;
  for (const GivenOption& g : given) {
    // Tested only now because options may stand before the subcommand: in "--squares save ..." the
    // subcommand isn't known yet when --squares is read.
    if (!(g.option->commands & Bit(c.command))) return "optie " + g.name + " hoort niet bij de opdracht " + entry->name;
    seedGiven = seedGiven || std::string_view(g.option->name) == "--seed";
  }
  // Has to come before ReadTurnEntry and the use of operands[3] below, which rely on the number of
  // operands being right.
  if (std::string error = CheckOperands(c, *entry); !error.empty()) return error;
  const std::string usage = std::string("; gebruik: rasterbok-cli ") + entry->usage;
  // Presence is taken from the options given, not from the stored seed, because 0 is a valid seed.
  if ((c.command == Command::Draw || c.command == Command::Auto) && !seedGiven) {
    return entry->name + std::string(" verwacht --seed S") + usage;
  }
  // Only auto needs an output file here; draw may do without one and then passes.
  if (c.command == Command::Auto && !c.draw.outputPath) return "auto verwacht -o UIT" + usage;
  if (c.command == Command::Prepare) {
    if (!c.draw.outputPath) return "prepare verwacht -o NAAM.simultaan" + usage;
    if (!c.title) return "prepare verwacht --title T" + usage;
    if (c.preparedDate.empty()) return "prepare verwacht --date JJJJ-MM-DD" + usage;
  }
  if (c.command == Command::RoomResult) {
    if (!c.club) return "room-result verwacht --club CLUB" + usage;
    if (!c.draw.outputPath) return "room-result verwacht -o ZAAL.uitslag" + usage;
  }
  if (c.command == Command::Validate) return ReadTurnEntry(c);
  if (c.command == Command::Answer) {
    // The operands of answer are SPEL, SPELERS, NAAM, BEURT and ANTWOORD, so the turn has index 3.
    // Only the turn is converted, to count from 0; the other operands stay as text.
    auto turn = ReadNumber(c.operands[3], 1, c.engine.turnCount);
    if (!turn) return RangeError("BEURT", 1, c.engine.turnCount, c.operands[3]);
    c.entry.turn = static_cast<int>(*turn) - 1;
  }
  return {};
}

}  // namespace

// On failure error holds the first problem found, and commandLine may be partly filled, so test
// error before using it.
ParseResult ParseCommandLine(std::span<const std::string> args) {
  ParseResult result;
  CommandLine& c = result.commandLine;
  if (std::optional<CommandLine> asked = HelpOrVersionAsked(args)) {  // they win over everything else
    c = std::move(*asked);
    return result;
  }

  // The subcommand is the first operand; options may stand before it.
  const CommandSpec* entry = nullptr;
  std::vector<GivenOption> given;
  bool optionsEnded = false;
  // The first error ends the loop, so one message is reported and the rest of the line isn't read.
  for (std::size_t i = 0; i < args.size() && result.error.empty(); ++i) {
    const std::string& arg = args[i];
    // Only the first "--" ends the options; a second one is an ordinary argument. An operand that
    // starts with a dash has to stand after it, but a lone "-" is taken as an operand anywhere.
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      // Once the subcommand is known, every further argument that isn't an option is an operand,
      // even if it is the name of a subcommand or "help".
      if (entry != nullptr) {
        c.operands.push_back(arg);
      } else if (arg == "help") {  // "help" alone, or "help OPDRACHT"
        // An unknown name after help, or none, leaves helpTopic unset, which gives the general
        // help rather than an error.
        const CommandSpec* topic = i + 1 < args.size() ? FindCommand(args[i + 1]) : nullptr;
        if (topic != nullptr) c.helpTopic = topic->command;
        // Returns at once, since CheckCommandLine would refuse the line for having no subcommand.
        return result;
      } else if ((entry = FindCommand(arg)) != nullptr) {
        c.command = entry->command;
      } else {
        result.error = "onbekende opdracht " + Quoted(arg);
      }
    } else {
      std::string_view name = arg;
      std::optional<std::string_view> value;
      // Splits at the first "=", so "--trie=a=b" has the value "a=b". Only names with two dashes
      // are split: "-o=x" is looked up whole and isn't found. Both views point into args, which
      // outlives them.
      if (const std::size_t eq = name.find('='); eq != std::string_view::npos && name.starts_with("--")) {
        value = name.substr(eq + 1);
        name = name.substr(0, eq);
      }
      const OptionSpec* option = FindOption(name);
      if (option == nullptr) {
        result.error = "onbekende optie " + Quoted(name);
      } else if (option->valueName == nullptr && value) {
        // The test is whether a value is present, not whether it has text, so "--squares=" is
        // refused too.
        result.error = "optie " + std::string(name) + " neemt geen waarde";
      } else if (option->valueName != nullptr && !value && i + 1 >= args.size()) {
        result.error = "optie " + std::string(name) + " verwacht een waarde";
      } else {
        // The next argument is the value whatever it looks like: "--seed -1" hands "-1" to the
        // handler, which refuses it for its range. Moving i on keeps the value from being read
        // again as an operand.
        if (option->valueName != nullptr && !value) value = args[++i];
        result.error = option->apply(c, value.value_or(""));
        given.push_back({option, std::string(name)});
      }
    }
  }
  // The checks of the whole line run only after a clean read, so they don't replace an earlier,
  // more exact message.
  if (result.error.empty()) result.error = CheckCommandLine(c, entry, given);
  return result;
}

// Both tables are printed in full here, so a new row appears without a change to this function.
// The literal parts carry their own line ends and aren't wrapped.
std::string HelpText() {
  std::string text =
      "Gebruik: rasterbok-cli OPDRACHT [ARGUMENTEN] [OPTIES]\n"
      "         rasterbok-cli OPDRACHT --help\n"
      "         rasterbok-cli --help | --version\n"
      "\n" +
      Wrapped("Spelleiding zonder venster, met dezelfde spelregels, woordenlijst en bestanden als het programma. "
              "De opties mogen in elke volgorde staan, ook voor de opdracht. Met --help na een opdracht "
              "alleen het deel van die opdracht; --version toont de versie.",
              0, 0) +
      "\n"
      "Opdrachten:\n";
  for (const CommandSpec& entry : Commands) {
    // Continued usage lines get the same indentation of 6 as the help below them.
    text += Wrapped(std::string("rasterbok-cli ") + entry.usage, 2, 6);
    text += Wrapped(entry.help, 6, 6);
  }
  text += "\nOpties:\n";
  for (const OptionSpec& option : Options) {
    // An option without help of its own, such as --squares, is explained in the text of its
    // subcommand.
    if (!Offered(option) || option.help == nullptr) continue;
    text += OptionHelp(option);
    text += Wrapped("(bij " + CommandNames(option.commands) + ")", 6, 6);
  }
#ifdef _WIN32
  // This is only the folder named in the text; it has no influence on which folder is used.
  constexpr const char* DefaultFolder = "C:\\Rasterbok";
#else
  constexpr const char* DefaultFolder = "~/Rasterbok";
#endif
  text += "\n";
  text += Wrapped(std::string("De programmamap is de map in de omgevingsvariabele RASTERBOK_HOME, of ") + DefaultFolder +
                      " als die niet gezet is. Staat daar geen comp.trie, dan wordt de woordenlijst van het pakket "
                      "gebruikt (../share/rasterbok/comp.trie vanaf de map van rasterbok-cli), of anders die van de bouw.",
                  0, 0);
  text += "\n";
  text += Wrapped("Resultaten staan op de standaarduitvoer, meldingen op de standaardfout.", 0, 0);
  text += Wrapped("Afsluitcode: 0 gelukt; 1 het antwoord is nee (zie de opdracht); 2 een fout in de "
                  "opdrachtregel, een onleesbaar bestand of een beschadigde woordenlijst. Bij een fout "
                  "wordt geen bestaand bestand overschreven.",
                  0, 0);
  return text;
}

// The help of one subcommand, with only the options it accepts.
std::string HelpText(Command command) {
  const CommandSpec* entry = nullptr;
  for (const CommandSpec& candidate : Commands) {
    if (candidate.command == command) entry = &candidate;
  }
  // A command without a row in the table gets the general help, so entry can be used below.
  if (entry == nullptr) return HelpText();
  // The indentation of 9 is the width of "Gebruik: ", so a continued usage line starts under the
  // text after it.
  std::string text = Wrapped(std::string("Gebruik: rasterbok-cli ") + entry->usage, 0, 9) + "\n" + Wrapped(entry->help, 0, 0);
  bool first = true;
  for (const OptionSpec& option : Options) {
    if (!(option.commands & Bit(command)) || option.help == nullptr) continue;
    // The heading comes with the first option printed, so a subcommand without options, such as
    // settings, doesn't get an empty section.
    text += first ? "\nOpties:\n" : "";
    first = false;
    text += OptionHelp(option);
  }
  return text + "\n" + Wrapped("Alle opdrachten en de programmamap: rasterbok-cli --help", 0, 0);
}

// Gives two versions in one line: the CMake project's version, then VersionText between brackets.
// The line end is included.
std::string VersionLine(const std::string& program) {
  return program + " " + RASTERBOK_PACKAGE_VERSION + " (" + VersionText + ")\n";
}

// Testing version first doesn't let it win over help: HelpOrVersionAsked sets it only when no help
// was asked for.
std::string HelpOrVersionText(const CommandLine& commandLine) {
  if (commandLine.version) return VersionLine("rasterbok-cli");
  return commandLine.helpTopic ? HelpText(*commandLine.helpTopic) : HelpText();
}

}  // namespace rasterbok::cli
