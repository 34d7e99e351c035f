// Room display place reader (zaalscherm.txt): any bytes give a place within the limits the file
// allows (the defaults when they are not one), and the place written reads back as itself.
#include <cstddef>
#include <cstdint>

#include "files/room_display_place.h"
#include "fuzz/fuzz_setup.h"

using namespace rasterbok;
using namespace rasterbok::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const RoomDisplayPlace place = ParseRoomDisplayPlace(InputText(data, size));
  Require(place.width >= 1 && place.width <= 100000);
  Require(place.height >= 1 && place.height <= 100000);
  Require(ParseRoomDisplayPlace(FormatRoomDisplayPlace(place)) == place);
  return 0;
}
