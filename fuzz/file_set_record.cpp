// Commit record reader (.rasterbok-set-*.commit): any bytes are either not a record, or a record
// of as many (temporary, target) pairs as it says, none of them empty; a record with anything
// after its end line is no record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "files/file_set.h"
#include "fuzz/fuzz_setup.h"

using namespace rasterbok;
using namespace rasterbok::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(InputText(data, size));
  const auto pairs = ParseCommitRecord(text);
  if (!pairs) return 0;
  Require(text.ends_with("end\n"));
  Require(pairs->size() <= text.size());
  for (const auto& [temporary, target] : *pairs) {
    Require(!temporary.empty());
    Require(!target.empty());
  }
  Require(!ParseCommitRecord(text + "x").has_value());
  return 0;
}
