// herstel.telefoons: the phones' room read back as written; a copy cut off or damaged is none.
#include "files/phone_room_file.h"

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace rasterbok {
namespace {

TEST(PhoneRoomFile, ReadBackAsWrittenAndNothingWhenDamaged) {
  // Two places, one name with spaces in it: the fields are split by tabs, so "Bert de Vries" stays
  // one name.
  const PhoneRoomCopy copy{"192.168.1.10", 8081, "ABCD",
                           {{"Anna", "0123456789abcdef0123456789abcdef"}, {"Bert de Vries", "ffffffffffffffffffffffffffffffff"}}};
  const std::string text = PhoneRoomText(copy);
  EXPECT_EQ(text,
            "Rasterbok telefoons 1\nadres\t192.168.1.10:8081\ncode\tABCD\nplaats\tAnna\t0123456789abcdef0123456789abcdef\n"
            "plaats\tBert de Vries\tffffffffffffffffffffffffffffffff\neinde\t2\n");
  EXPECT_EQ(ParsePhoneRoomText(text), copy);
  // A room without places is still a whole copy: its closing line then counts 0, and it must not
  // be taken for a damaged one.
  const PhoneRoomCopy none{"127.0.0.1", 8080, "WXYZ", {}};
  EXPECT_EQ(ParsePhoneRoomText(PhoneRoomText(none)), none);
  // The first copy lacks nothing but its last line end and is refused all the same, so a cut of a
  // single byte is noticed. Further down, the port must lie within 1..65535 (0 and 99999 fail),
  // "einde" must count the places that were read (1 is claimed, none is there), a place needs its
  // third field, and nothing may follow "einde".
  for (const std::string& damaged :
       {text.substr(0, text.size() - 1), text.substr(0, text.size() / 2), std::string("Rasterbok telefoons 2\neinde\t0\n"),
        std::string("Rasterbok telefoons 1\ncode\tABCD\neinde\t0\n"),  // no address
        std::string("Rasterbok telefoons 1\nadres\t1.2.3.4:0\neinde\t0\n"),
        std::string("Rasterbok telefoons 1\nadres\t1.2.3.4:99999\neinde\t0\n"),
        std::string("Rasterbok telefoons 1\nadres\t1.2.3.4:80\neinde\t1\n"),
        std::string("Rasterbok telefoons 1\nadres\t1.2.3.4:80\nplaats\tAnna\neinde\t0\n"),
        std::string("Rasterbok telefoons 1\nadres\t1.2.3.4:80\neinde\t0\nmeer\n"), std::string()}) {
    SCOPED_TRACE(damaged);
    EXPECT_EQ(ParsePhoneRoomText(damaged), std::nullopt);
  }
}

TEST(PhoneRoomFile, ReadFromTheFolderAndRemoved) {
  TempFolder folder;
  // A folder without the file gives the same answer as a damaged text: no copy.
  EXPECT_EQ(ReadPhoneRoomCopy(folder.Path()), std::nullopt);
  const PhoneRoomCopy copy{"10.0.0.1", 8080, "ABCD", {}};
  folder.Write(RecoveryPhonesFile, PhoneRoomText(copy));
  EXPECT_EQ(ReadPhoneRoomCopy(folder.Path()), copy);
  EXPECT_TRUE(RemovePhoneRoomCopy(folder.Path()));
  EXPECT_FALSE(std::filesystem::exists(folder / RecoveryPhonesFile));
  EXPECT_TRUE(RemovePhoneRoomCopy(folder.Path()));  // none left: nothing to do
}

}  // namespace
}  // namespace rasterbok
