// Recovery record reader (herstel.spelers): any bytes are either not a record, or a record whose
// players a players file can hold and whose text, written again, reads back as the same record
// (a game path holding a line break is not written, so it comes back empty).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/answers.h"
#include "engine/basics.h"
#include "files/players_file.h"
#include "files/recovery_copy.h"
#include "fuzz/fuzz_setup.h"

using namespace rasterbok;
using namespace rasterbok::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<RecoveryRecord> record = ParseRecoveryPlayersText(InputText(data, size));
  if (!record) return 0;
  Require(record->turnCount >= 0);
  Require(record->gamePath.find('\n') == std::string::npos);
  for (const Player& player : record->players) {
    Require(IsValidPlayerName(player.name));
    for (const std::string& cell : player.answers) Require(IsValidAnswerCell(cell));
  }
  // The window writes its own turn count, never more than MaxTurns; a larger count read here
  // would only make the text long.
  if (record->turnCount > MaxTurns) return 0;
  const std::optional<RecoveryRecord> reread = ParseRecoveryPlayersText(RecoveryPlayersText(*record));
  Require(reread.has_value());
  const bool pathFits = record->gamePath.find('\r') == std::string::npos;
  Require(reread->gamePath == (pathFits ? record->gamePath : std::string()));
  Require(reread->turnCount == record->turnCount);
  Require(reread->players == record->players);
  return 0;
}
