/*
 * Pins down how the start arguments are read and how the program's folder is judged. The switch
 * tests first join the arguments with CommandLineText, because switches are searched for in one
 * text; turn count, games and phones are read from the separate arguments. WindowsFolderCheck
 * takes its path as text, so its cases run on every system.
 */
#include "ui/startup_args.h"

#include <gtest/gtest.h>

namespace rasterbok {
namespace {

// The first six characters are skipped whatever they are: "/laad=" is six long, so "/laad=30" sets
// 30 turns, while the games test expects the same argument to name a game.
TEST(TurnCountArguments, DigitsFromTheSeventhCharacterIn11To50) {
  const struct {
    std::vector<std::string> arguments;
    // 22 is also the fallback handed in below, so a 22 here means that no argument counted.
    int turnCount;
  } cases[] = {
      {{"zzzzzz25"}, 25},
      {{"zzzzzz10"}, 22},
      {{"zzzzzz51"}, 22},
      {{"zzzzzz2x"}, 22},
      {{"abc25"}, 22},
      {{"zzzzzz20", "zzzzzz30"}, 30},
      {{"zzzzzz30", "zzzzzz99"}, 30},  // a later argument out of range changes nothing
      {{"/laad=30"}, 30},
      {{"123456011"}, 11},
      {{"zzzzzz0000000050"}, 22},      // ten digits: ignored
      {{"zzzzzz000000050"}, 50},       // nine digits
      {{"zzzzzz4294967307"}, 22},      // would wrap to 11 in 32 bits
      {{"zzzzzz"}, 22},
      {{}, 22},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(TurnCountFromArguments(test.arguments, 22), test.turnCount)
        << (test.arguments.empty() ? "(none)" : test.arguments.back());
  }
}

TEST(CommandLineSwitches, SubstringSearchOverTheWholeLine) {
  EXPECT_TRUE(SwitchesFromCommandLine(CommandLineText({"/bestemming"})).bestOnly);
  // Three switches from two arguments: the x in front does not matter, and two of them may stand
  // back to back.
  const StartupSwitches all = SwitchesFromCommandLine(CommandLineText({"x/checksound", "/blancoblijft/showmore"}));
  EXPECT_EQ(all, (StartupSwitches{false, true, true, true}));
  // Case counts, and a space inside a switch breaks it.
  EXPECT_EQ(SwitchesFromCommandLine(CommandLineText({"/BESTE", "/check", "sound"})), StartupSwitches{});
  // The arguments are joined by spaces: a switch cannot span two of them.
  EXPECT_EQ(CommandLineText({"/bes", "te"}), "/bes te");
  EXPECT_FALSE(SwitchesFromCommandLine(CommandLineText({"/bes", "te"})).bestOnly);
}

TEST(CommandLineGames, EveryLaadArgumentInOrder) {
  // Here the argument must begin with "/laad=" in lower case; an empty name is still returned.
  EXPECT_EQ(GamesToLoad({"/laad=eerste.txt", "/beste", "x/laad=no", "/LAAD=no", "/laad=30", "/laad="}),
            (std::vector<std::string>{"eerste.txt", "30", ""}));
}

TEST(CommandLinePhones, AWholeArgumentWithAnAddressAndAPort) {
  EXPECT_EQ(PhonesFromArguments({"/zaal", "x/telefoons=1.2.3.4:80"}), std::nullopt);
  EXPECT_EQ(PhonesFromArguments({"/telefoons=127.0.0.1:8080"}), (PhonesSwitch{"127.0.0.1", 8080, {}}));
  EXPECT_EQ(PhonesFromArguments({"/telefoons=10.0.0.1:81", "/telefoons=192.168.1.10:65535"}),
            (PhonesSwitch{"192.168.1.10", 65535, {}}));
  for (const char* damaged : {"/telefoons=", "/telefoons=127.0.0.1", "/telefoons=127.0.0.1:0", "/telefoons=127.0.0.1:65536",
                              "/telefoons=127.0.0.1:08080", "/telefoons=256.0.0.1:80", "/telefoons=1.2.3:80",
                              "/telefoons=1.2.3.4.5:80", "/telefoons=a.b.c.d:80", "/telefoons=:80",
                              "/telefoons=1.2.3.4:80x", "/telefoons=1..3.4:80"}) {
    SCOPED_TRACE(damaged);
    const std::optional<PhonesSwitch> read = PhonesFromArguments({damaged});
    // A damaged argument still gives a value, which tells it from no argument at all; the
    // assertion also guards the dereferences below.
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->address.empty());
    EXPECT_NE(read->fault.find(damaged), std::string::npos);
  }
}

TEST(FolderCheck, WindowsRules) {
  EXPECT_EQ(WindowsFolderCheck("c:\\RASTERBOK\\x.exe", true), FolderCheck::RunHere);
  EXPECT_EQ(WindowsFolderCheck("C:\\Rasterbok\\Tavik2002.exe", false), FolderCheck::SelfInstall);
  EXPECT_EQ(WindowsFolderCheck("c:\\rasterbok\\old\\x.exe", true), FolderCheck::SelfInstall);
  EXPECT_EQ(WindowsFolderCheck("c:\\x.exe", true), FolderCheck::SelfInstall);
  EXPECT_EQ(WindowsFolderCheck("\\\\server\\share\\x.exe", true), FolderCheck::CannotRun);
  EXPECT_EQ(WindowsFolderCheck("x.exe", true), FolderCheck::RunHere);
  // A drive's root keeps its backslash: "c:" alone would mean the current folder on that drive.
  EXPECT_EQ(WindowsProgramFolder("c:\\x.exe"), "c:\\");
  EXPECT_EQ(WindowsProgramFolder("c:\\RASTERBOK\\x.exe"), "c:\\RASTERBOK");
}

TEST(FolderCheck, ElsewhereTheProgramFolderOnAFixedDrive) {
#ifdef _WIN32
  GTEST_SKIP() << "the rule of the other systems, which Windows does not use; its standard library cannot tell "
                  "two folders apart there (every inode number is 0)";
#endif
  const std::filesystem::path temp = std::filesystem::temp_directory_path();
  EXPECT_EQ(PosixFolderCheck(temp / "Tavik2002", temp, true), FolderCheck::RunHere);
  // The same folder spelled differently: comparing the path texts would miss it.
  EXPECT_EQ(PosixFolderCheck(temp / "." / "Tavik2002", temp, true), FolderCheck::RunHere);
  EXPECT_EQ(PosixFolderCheck(temp / "Tavik2002", temp, false), FolderCheck::SelfInstall);
  EXPECT_EQ(PosixFolderCheck(temp / "Tavik2002", temp / "absent-rasterbok-folder", true), FolderCheck::SelfInstall);
  EXPECT_EQ(PosixFolderCheck("/usr/bin/Tavik2002", temp, true), FolderCheck::SelfInstall);
}

}  // namespace
}  // namespace rasterbok
