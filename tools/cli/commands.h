// The subcommands of rasterbok-cli. Each one reads its files, runs the same engine and file code
// as the window, writes its results to Streams::results and every message to Streams::messages,
// and returns the process's exit status.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/cli/options.h"

namespace rasterbok::cli {

constexpr int ExitSuccess = 0;
constexpr int ExitNegative = 1;   // a word not found, an entry refused, no rack drawn
constexpr int ExitFailure = 2;    // usage error, unreadable file, damaged word list

struct Streams {
  std::FILE* results;
  std::FILE* messages;
  bool messagesOnTerminal = false;  // long runs show their progress there
};

struct Environment {
  std::filesystem::path programFolder;
  // Word lists taken, in order, when the program folder has no comp.trie (see program_folder.h).
  std::vector<std::filesystem::path> spareWordLists;
};

int RunCommand(const CommandLine& commandLine, const Environment& environment, Streams& streams);

// Writes "rasterbok-cli: " and text as one line to the messages and returns ExitFailure.
int Fail(Streams& streams, const std::string& text);

// Makes the folder of an output that is not there yet (web/partij.htm); on failure tells why
// and returns false.
bool CreateOutputFolder(const std::filesystem::path& path, Streams& streams);

// The Dutch words for an error code of the file layer (FailureReason).
std::string ErrorText(int error);

}  // namespace rasterbok::cli
