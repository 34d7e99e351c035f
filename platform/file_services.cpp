/*
 * Does the file work of the platform with std::filesystem, and with Windows calls where the
 * system's own answer is needed. The functions keep no state and report failure in their result,
 * using error codes instead of exceptions for file errors.
 */
#include "platform/file_services.h"

#include <cerrno>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace rasterbok {

bool FileExistsOnDisk(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

bool CreateFolderOnDisk(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directory(folder, error);
  // Asks for the outcome, since create_directory returns false for an existing folder. Only the
  // last level is made: with a missing parent the answer is false.
  return std::filesystem::is_directory(folder, error);
}

CopyResult CopyFileOnDisk(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef _WIN32
  // The system's own copy, and its error number. (The standard library of MinGW takes any two
  // files of a drive for the same file, as their inode numbers are all 0, and copies over none.)
  if (CopyFileW(from.c_str(), to.c_str(), FALSE)) return {true, 0};
  return {false, static_cast<int>(GetLastError())};
#else
  std::error_code error;
  if (std::filesystem::is_directory(to, error)) return {false, EISDIR};
  // Catches one file reached by two paths, such as through a link. The target must exist first, as
  // equivalent reports an error for a missing file.
  if (std::filesystem::exists(to, error) && std::filesystem::equivalent(from, to, error)) {
    return {false, EEXIST};
  }
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
  if (error) return {false, error.value()};
  return {true, 0};
#endif
}

bool SetNormalAttributesOnDisk(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  // Adding leaves the other bits alone: mode 0444 becomes 0644.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add, error);
  return !error;
}

#ifdef _WIN32
bool IsFixedDriveOnWindows(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path root = std::filesystem::absolute(path, error).root_path();
  if (error || root.empty()) return false;
  // With slashes turned into backslashes, the test of the last character below works for "C:/"
  // too. GetDriveTypeW wants that closing backslash, which a network share's root may lack.
  root.make_preferred();
  const std::wstring name = root.native().back() == L'\\' ? root.native() : root.native() + L'\\';
  const UINT type = GetDriveTypeW(name.c_str());
  return type == DRIVE_FIXED || type == DRIVE_RAMDISK;
}
#endif

}  // namespace rasterbok
