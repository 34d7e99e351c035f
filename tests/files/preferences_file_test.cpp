// voorkeuren.txt: lines "key TAB value" read back as written, damaged lines skipped, other keys
// kept when one preference is written.
#include "files/preferences_file.h"

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace rasterbok {
namespace {

TEST(PreferencesFile, DamagedLinesAreSkippedAndTheRestKept) {
  const Preferences read = Preferences::Parse(
      "telefoons-regel\teerste\r\nzonder tab\n\tgeen sleutel\ntelefoons-regel\tlaatste\nander\twaarde met spatie\n"
      "\x01\xff\tbinair");
  EXPECT_EQ(read.Value(PhoneRuleKey), "eerste");  // the first of a key seen twice
  EXPECT_EQ(read.Value("ander"), "waarde met spatie");
  EXPECT_EQ(read.Value("zonder tab"), std::nullopt);
  EXPECT_EQ(read.Text(), "telefoons-regel\teerste\nander\twaarde met spatie\n\x01\xff\tbinair\n");
}

TEST(PreferencesFile, OnePreferenceWrittenKeepsTheOthers) {
  TempFolder folder;
  folder.Write(PreferencesFileName, "ander\t1\n");
  Preferences preferences = ReadPreferences(folder.Path());
  preferences.Set(PhoneRuleKey, "eerste");
  preferences.Set("ander", "2");
  preferences.Set("kapot", "met\nregeleinde");  // not storable: nothing changes
  ASSERT_TRUE(WritePreferences(folder.Path(), preferences));
  EXPECT_EQ(TempFolder::Read(folder / PreferencesFileName), "ander\t2\ntelefoons-regel\teerste\n");
  EXPECT_EQ(ReadPreferences(folder.Path()).Value(PhoneRuleKey), "eerste");
  EXPECT_EQ(ReadPreferences(folder / "ontbreekt").Text(), "");
  EXPECT_FALSE(WritePreferences({}, preferences));
}

}  // namespace
}  // namespace rasterbok
