// The room display's place in zaalscherm.txt: read back as written, and the defaults for anything
// damaged.
#include "files/room_display_place.h"

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace rasterbok {
namespace {

TEST(RoomDisplayPlaceFile, DamagedPlaceGivesDefaults) {
  const RoomDisplayPlace place{-20, 30, 800, 600, 2, true};
  EXPECT_EQ(ParseRoomDisplayPlace(FormatRoomDisplayPlace(place)), place);
  EXPECT_EQ(ParseRoomDisplayPlace("1 2 3 4 0 0\r\nrest"), (RoomDisplayPlace{1, 2, 3, 4, 0, false}));
  for (const char* damaged : {"", "1 2 3", "1 2 0 4 0 0", "1 2 3 4 0 2", "a b c d e f", "1 2 3 4 0 0 7",
                              "99999999999999999999 2 3 4 0 0", "1 2 -3 4 0 0", "\x01\xff garbage"}) {
    SCOPED_TRACE(damaged);
    EXPECT_EQ(ParseRoomDisplayPlace(damaged), RoomDisplayPlace{});
  }
}

TEST(RoomDisplayPlaceFile, WrittenWholeThroughTheFileLayer) {
  TempFolder folder;
  const RoomDisplayPlace place{40, 50, 640, 480, 0, false};
  folder.Write(RoomDisplayFileName, "1 2 3 4 0 0 and a much longer line than the new one\n");
  ASSERT_TRUE(WriteRoomDisplayPlace(folder.Path(), place));
  EXPECT_EQ(TempFolder::Read(folder / RoomDisplayFileName), "40 50 640 480 0 0\n");
  EXPECT_EQ(ReadRoomDisplayPlace(folder.Path()), place);
  EXPECT_FALSE(WriteRoomDisplayPlace({}, place));
  EXPECT_EQ(ReadRoomDisplayPlace({}), RoomDisplayPlace{});
  // A folder in the file's place: refused, and left as it was.
  TempFolder other;
  std::filesystem::create_directory(other / RoomDisplayFileName);
  EXPECT_FALSE(WriteRoomDisplayPlace(other.Path(), place));
  EXPECT_TRUE(std::filesystem::is_directory(other / RoomDisplayFileName));
}

}  // namespace
}  // namespace rasterbok
