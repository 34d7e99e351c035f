#include "platform/file_services.h"

#include <cerrno>
#include <system_error>

namespace rasterbok {

bool FileExistsOnDisk(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

bool CreateFolderOnDisk(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directory(folder, error);
  return std::filesystem::is_directory(folder, error);
}

CopyResult CopyFileOnDisk(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code error;
  if (std::filesystem::is_directory(to, error)) return {false, EISDIR};
  if (std::filesystem::exists(to, error) && std::filesystem::equivalent(from, to, error)) {
    return {false, EEXIST};
  }
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
  if (error) return {false, error.value()};
  return {true, 0};
}

bool SetNormalAttributesOnDisk(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add, error);
  return !error;
}

}  // namespace rasterbok
