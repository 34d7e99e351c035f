// The file services of Platform done with the standard library, shared by the program's
// platform and the tests' scripted one.
#pragma once

#include <filesystem>

#include "platform/platform.h"

namespace rasterbok {

bool FileExistsOnDisk(const std::filesystem::path& path);
bool CreateFolderOnDisk(const std::filesystem::path& folder);
// Copies content and permissions; an existing target is replaced. A source equal to the target
// is an error, as is a target that is a folder.
CopyResult CopyFileOnDisk(const std::filesystem::path& from, const std::filesystem::path& to);
// Gives the owner write permission back.
bool SetNormalAttributesOnDisk(const std::filesystem::path& path);

}  // namespace rasterbok
