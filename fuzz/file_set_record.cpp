// Commit record reader (.rasterbok-set-*.commit): any bytes are either not a record, or a record
// of (temporary, target) pairs whose paths are whole, none of them leading out of nowhere: the
// target never empty, the temporary path empty only for a file to remove in the second form; a
// record with anything after its end line is no record.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "files/file_set.h"
#include "fuzz/fuzz_setup.h"

using namespace rasterbok;
using namespace rasterbok::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(InputText(data, size));
  const std::filesystem::path folder = std::filesystem::path("/srv") / "avond";
  const auto pairs = ParseCommitRecord(text, folder);
  if (!pairs) return 0;
  const bool firstForm = text.starts_with("rasterbok file set 1\n");
  Require(firstForm || text.starts_with("rasterbok file set 2\n"));
  Require(text.ends_with("end\n"));
  Require(pairs->size() <= text.size());
  for (const auto& [temporary, target] : *pairs) {
    Require(!target.empty() && target.is_absolute());
    Require(temporary.empty() ? !firstForm : temporary.is_absolute());
  }
  Require(!ParseCommitRecord(text + "x", folder).has_value());
  return 0;
}
