// The file services of Platform done with the standard library, shared by the program's
// platform and the tests' scripted one.
#pragma once

#include <filesystem>

#include "platform/platform.h"

namespace rasterbok {

bool FileExistsOnDisk(const std::filesystem::path& path);
bool CreateFolderOnDisk(const std::filesystem::path& folder);
// Copies content and permissions; an existing target is replaced. A source equal to the target
// is an error, as is a target that is a folder. The error code is errno's, on Windows that of
// GetLastError (where a target marked read-only is refused as well).
CopyResult CopyFileOnDisk(const std::filesystem::path& from, const std::filesystem::path& to);
// Gives the owner write permission back (on Windows: clears the read-only attribute).
bool SetNormalAttributesOnDisk(const std::filesystem::path& path);

#ifdef _WIN32
// Whether GetDriveTypeW calls the drive of the path (that of the working directory for a path
// without one) a fixed disk; a RAM disk counts as one, removable, network and CD drives do not.
bool IsFixedDriveOnWindows(const std::filesystem::path& path);
#endif

}  // namespace rasterbok
