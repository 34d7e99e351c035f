// The start of a program installed by the Debian package (or unpacked from it): it lives in a
// system folder it cannot install itself into, so instead of offering to install it makes the
// user's program folder and puts the word list that came with the package into it.
#pragma once

#include <filesystem>

#include "platform/platform.h"

namespace rasterbok {

// The word list a package puts beside the program file: ../share/rasterbok/comp.trie from the
// program's folder (/usr/bin/rasterbok gives /usr/share/rasterbok/comp.trie).
std::filesystem::path PackagedWordList(const std::filesystem::path& modulePath);

// Whether the program file is one of a package: its packaged word list is there.
bool IsPackagedProgram(const std::filesystem::path& modulePath);

// Creates the program folder (and the folders above it) when missing and copies the packaged
// word list into it when it has no comp.trie; a list that is there is never replaced. The copy
// is written through the platform's ReplaceFiles, so an interrupted start leaves no half list.
// False when the folder or the list could not be made (the word list's own message follows then).
bool PreparePackagedProgramFolder(Platform& platform, const std::filesystem::path& programFolder,
                                  const std::filesystem::path& packagedList);

}  // namespace rasterbok
