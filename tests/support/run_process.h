// Runs a program as a user would: arguments, working directory and environment given, standard
// input empty, standard output and standard error captured, exit status returned.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rasterbok::testing {

struct ProcessResult {
  int exitStatus = -1;  // the process's exit status; 128 + n when signal n ended it
  std::string out;      // everything written to standard output
  std::string err;      // everything written to standard error
};

struct ProcessOptions {
  std::filesystem::path workingDirectory;  // empty: the test's own
  // Changes to the test's environment: a value sets the variable, nullopt removes it.
  std::map<std::string, std::optional<std::string>> environment;
};

ProcessResult RunProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const ProcessOptions& options = {});

}  // namespace rasterbok::testing
