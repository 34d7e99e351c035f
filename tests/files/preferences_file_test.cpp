#include "files/preferences_file.h"

#include <gtest/gtest.h>

#include "files/file_output.h"
#include "tests/files/files_test_util.h"
#include "tests/support/temp_folder.h"

namespace rasterbok {
namespace {

using files_test::ReadBytes;
using files_test::WriteBytes;

// Each part of the program sets only its own key: the others' lines stay as they were, in place.
TEST(PreferencesFile, SettingAKeyKeepsTheOthers) {
  TempFolder folder;
  WriteBytes(folder / PreferencesFileName, "telefoons-regel\tkies 1\r\nkapot\r\nclub\tOud\r\n");
  Preferences preferences = ReadPreferencesFile(folder.Path());
  EXPECT_EQ(preferences.Get("club"), "Oud");
  EXPECT_FALSE(preferences.Get("kapot"));  // a line without TAB is no preference
  ASSERT_TRUE(preferences.Set("club", "Noord"));
  ASSERT_TRUE(preferences.Set("nieuw", "a\tb"));  // a value may hold a TAB
  EXPECT_FALSE(preferences.Set("club", "twee\nregels"));
  EXPECT_FALSE(preferences.Set("met\ttab", "x"));
  ASSERT_EQ(WritePreferencesFile(folder.Path(), preferences), 0);
  EXPECT_EQ(ReadBytes(folder / PreferencesFileName), "telefoons-regel\tkies 1\r\nclub\tNoord\r\nnieuw\ta\tb\r\n");
  EXPECT_EQ(ReadPreferencesFile(folder.Path()).Get("nieuw"), "a\tb");
}

TEST(PreferencesFile, AMissingFileHoldsNothing) {
  TempFolder folder;
  EXPECT_TRUE(ReadPreferencesFile(folder.Path()).Entries().empty());
  EXPECT_TRUE(ReadPreferencesFile(folder / "geen map").Entries().empty());
}

}  // namespace
}  // namespace rasterbok
