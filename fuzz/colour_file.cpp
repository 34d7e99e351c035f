// The colour file: any content gives two colours whose values come from the first line only.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/colour_file.h"
#include "fuzz/fuzz_setup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content = rasterbok::fuzz::InputText(data, size);
  const rasterbok::ColourFile colours = rasterbok::ParseColourFile(content);
  // Only the first line counts: whatever follows it changes nothing.
  const std::size_t end = content.find('\n');
  if (end != std::string_view::npos && !(rasterbok::ParseColourFile(content.substr(0, end)) == colours)) std::abort();
  for (const rasterbok::FileColour& colour : {colours.notFound, colours.found}) {
    if (const auto value = rasterbok::ColourValue(colour)) {
      for (int channel : *value) {
        if (channel < 0 || channel > 255) std::abort();
      }
    }
  }
  return 0;
}
