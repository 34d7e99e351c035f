/*
 * Checks the progress line by letting it write to a temporary file and reading that back; the
 * second constructor argument stands in for the terminal check.
 */
#include "tools/cli/progress_line.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace rasterbok::cli {
namespace {

// The write position gives the length, so call this straight after writing, before anything else
// moves it.
std::string Written(std::FILE* file) {
  std::fflush(file);
  std::string text(static_cast<std::size_t>(std::ftell(file)), '\0');
  std::rewind(file);
  text.resize(std::fread(text.data(), 1, text.size(), file));
  return text;
}

TEST(ProgressLine, OneLineRewrittenInPlaceAtMostTenTimesASecond) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ProgressLine line(file, true, 22, std::chrono::milliseconds(0));
  // Turns are reported from 0 and shown from 1: 2 becomes "Beurt 3". The zero delay lets this
  // first report through.
  line.Report({2, 5, 10});
  line.Report({2, 6, 10});  // within 100 ms of the first: not shown
  line.Finish();
  const std::string text = Written(file);
  EXPECT_EQ(text.rfind("\rBeurt 3 van 22, lus 5 van 10, 0:00 verstreken", 0), 0u) << text;
  EXPECT_EQ(text.find("lus 6"), std::string::npos);
  EXPECT_EQ(text.back(), '\n');
  std::fclose(file);
}

TEST(ProgressLine, NothingWhenNotATerminalOrBeforeTheRunIsLong) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ProgressLine notTerminal(file, false, 22, std::chrono::milliseconds(0));
  notTerminal.Report({0, 1, 1});
  notTerminal.Finish();
  // With the default delay, only the run's shortness keeps this one silent.
  ProgressLine shortRun(file, true, 22);
  shortRun.Report({0, 1, 1});
  shortRun.Finish();
  EXPECT_EQ(Written(file), "");
  std::fclose(file);
}

}  // namespace
}  // namespace rasterbok::cli
