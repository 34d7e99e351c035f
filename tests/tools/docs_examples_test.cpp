// Every rasterbok-cli line of README.md and docs/cli.md, run as a reader of the docs would run it:
// the build's tools first on the PATH, a fresh home without a program folder, from a folder that
// holds docs/voorbeeld.txt, one example after the other. Where the docs show the output it must
// match ("..." alone on a line stands for any lines, within a line for any text).
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/run_process.h"
#include "tests/support/temp_folder.h"
#include "tests/tools/cli_fixture.h"

namespace rasterbok::testing {
namespace {

const std::filesystem::path SourceRoot = std::filesystem::path(RASTERBOK_TEST_FIXTURES).parent_path().parent_path();

struct Example {
  std::string command;
  bool outputShown = false;            // "$ rasterbok-cli ..." blocks show it; README lines do not
  std::vector<std::string> output;     // the lines shown after the command
  int line = 0;                        // where it stands in the file
};

// The commands of the indented code blocks: "$ rasterbok-cli ..." with the lines up to the next
// command or the end of the block as its output, or a bare "rasterbok-cli ..." line (a trailing
// "# ..." comment left out).
std::vector<Example> Examples(const std::string& markdown) {
  std::vector<Example> examples;
  bool inOutput = false;
  int number = 0;
  for (const std::string& raw : Lines(markdown)) {
    ++number;
    if (!raw.starts_with("    ")) {
      inOutput = false;
      continue;
    }
    const std::string line = raw.substr(4);
    if (line.starts_with("$ rasterbok-cli ")) {
      examples.push_back({line.substr(2), true, {}, number});
      inOutput = true;
    } else if (line.starts_with("$ ")) {
      inOutput = false;
    } else if (line.starts_with("rasterbok-cli ")) {
      const std::size_t comment = line.find(" #");
      std::string command = line.substr(0, comment);
      command.erase(command.find_last_not_of(' ') + 1);
      examples.push_back({command, false, {}, number});
      inOutput = false;
    } else if (inOutput) {
      examples.back().output.push_back(line);
    }
  }
  return examples;
}

// A shown line against a real one: "..." within it matches any text.
bool LineMatches(std::string_view shown, std::string_view actual) {
  const std::size_t gap = shown.find("...");
  if (gap == std::string_view::npos) return shown == actual;
  const std::string_view head = shown.substr(0, gap);
  if (!actual.starts_with(head)) return false;
  const std::string_view rest = shown.substr(gap + 3);
  for (std::size_t from = head.size(); from <= actual.size(); ++from) {
    if (LineMatches(rest, actual.substr(from))) return true;
  }
  return false;
}

bool OutputMatches(const std::vector<std::string>& shown, std::size_t s, const std::vector<std::string>& actual,
                   std::size_t a) {
  if (s == shown.size()) return a == actual.size();
  if (shown[s] == "...") {
    for (std::size_t skip = a; skip <= actual.size(); ++skip) {
      if (OutputMatches(shown, s + 1, actual, skip)) return true;
    }
    return false;
  }
  return a < actual.size() && LineMatches(shown[s], actual[a]) && OutputMatches(shown, s + 1, actual, a + 1);
}

void RunExamplesOf(const std::string& document) {
  const std::vector<Example> examples = Examples(ReadFile(SourceRoot / document));
  ASSERT_FALSE(examples.empty()) << document;
  TempFolder scratch;
  std::filesystem::create_directories(scratch / "docs");
  std::filesystem::create_directories(scratch / "home");
  std::filesystem::copy_file(SourceRoot / "docs/voorbeeld.txt", scratch / "docs/voorbeeld.txt");
  const std::string tools = std::filesystem::path(RASTERBOK_CLI).parent_path().string() + ":" +
                            std::filesystem::path(RASTERBOK_MKTRIE).parent_path().string();
  const char* path = std::getenv("PATH");
  const ProcessOptions options{scratch.Path(),
                               {{"PATH", tools + ":" + (path != nullptr ? path : "/usr/bin:/bin")},
                                {"HOME", (scratch / "home").string()},
                                {"RASTERBOK_HOME", std::nullopt},
                                {"RASTERBOK_WORDLIST_URL", std::nullopt}}};
  for (const Example& example : examples) {
    SCOPED_TRACE(document + ":" + std::to_string(example.line) + ": " + example.command);
    const ProcessResult r = RunProcess("/bin/bash", {"-c", example.command}, options);
    EXPECT_EQ(r.err, "");
    // An example shown with its output may be a "no" (exit 1: a refused move); the README's
    // examples all succeed.
    EXPECT_TRUE(r.exitStatus == 0 || (example.outputShown && r.exitStatus == 1)) << "exit " << r.exitStatus;
    if (example.outputShown) {
      EXPECT_TRUE(OutputMatches(example.output, 0, Lines(r.out), 0)) << r.out;
    }
  }
}

TEST(DocsExamples, TheReadmesRasterbokCliLinesRunAsWritten) { RunExamplesOf("README.md"); }

TEST(DocsExamples, TheCliPagesExamplesGiveTheOutputTheyShow) { RunExamplesOf("docs/cli.md"); }

TEST(DocsExamples, DotsStandForAnyLinesOrAnyTextInALine) {
  const std::vector<std::string> actual = {"a", "b", "c", "lfHeight 36, lfWidth 19, lfWeight 700, lfFaceName x"};
  EXPECT_TRUE(OutputMatches({"a", "...", "lfHeight 36, ..., lfFaceName x"}, 0, actual, 0));
  EXPECT_TRUE(OutputMatches({"...", "c", "..."}, 0, actual, 0));
  EXPECT_FALSE(OutputMatches({"a", "c", "..."}, 0, actual, 0));
  EXPECT_FALSE(OutputMatches({"a", "..."}, 0, {"b"}, 0));
  EXPECT_FALSE(OutputMatches({"a"}, 0, {"a", "b"}, 0));
  EXPECT_FALSE(OutputMatches({"lfHeight 36, ..., lfFaceName y"}, 0, {actual[3]}, 0));
}

}  // namespace
}  // namespace rasterbok::testing
