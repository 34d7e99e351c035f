// Why a file could not be read or written, in the Dutch words that the window and the tool show.
//
// File functions return 0 or an error code: the system's errno values, and the few failures of
// the program's own below, which lie above every errno value.
#pragma once

#include <string>

namespace rasterbok {

constexpr int NotRegularFile = 100001;  // a device, pipe or socket where a file was expected
constexpr int LineTooLong = 100002;     // a text line longer than any file of the program holds
constexpr int DanglingLink = 100003;    // a symbolic link to nothing
constexpr int NoReaderOnPipe = 100004;  // a pipe that nobody reads from
constexpr int NoTurnRead = 100005;      // a game file whose first line holds text but no turn

// The reason in Dutch words, never a bare number ("onbekende fout" for codes not in the table).
std::string FailureReason(int error);

}  // namespace rasterbok
