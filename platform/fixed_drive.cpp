// Whether a path lies on a fixed drive. On Windows the system's drive type says it
// (IsFixedDriveOnWindows); elsewhere that means a local file system on a device that the system
// does not call removable.
#include <QStorageInfo>

#include <array>
#include <fstream>
#include <string>

#include "platform/file_services.h"
#include "platform/qt_platform.h"

namespace rasterbok {
#ifndef _WIN32
namespace {

// The nearest folder of path that exists: QStorageInfo needs one.
std::filesystem::path ExistingAncestor(std::filesystem::path path) {
  std::error_code error;
  path = std::filesystem::absolute(path, error);
  while (!path.empty() && !std::filesystem::exists(path, error)) {
    if (path == path.parent_path()) break;
    path = path.parent_path();
  }
  return path;
}

// /sys/class/block/<name>/removable, or that of the disk a partition belongs to.
bool IsRemovableDevice(const std::string& device) {
  if (device.rfind("/dev/", 0) != 0) return false;
  std::error_code error;
  const std::filesystem::path node = std::filesystem::canonical(device, error);
  if (error) return false;
  const std::filesystem::path sysEntry = std::filesystem::path("/sys/class/block") / node.filename();
  const std::filesystem::path real = std::filesystem::canonical(sysEntry, error);
  if (error) return false;
  for (const std::filesystem::path& folder : {real, real.parent_path()}) {
    std::ifstream in(folder / "removable");
    char flag = 0;
    if (in >> flag) return flag == '1';
  }
  return false;
}

}  // namespace
#endif

bool IsNetworkFileSystem(const std::string& type) {
  static constexpr std::array<const char*, 16> NetworkTypes = {
      "nfs", "nfs4", "cifs", "smb3", "smbfs", "sshfs", "fuse.sshfs", "9p", "afs", "ceph",
      "glusterfs", "fuse.glusterfs", "davfs", "fuse.davfs2", "fuse.rclone", "ncpfs"};
  for (const char* network : NetworkTypes) {
    if (type == network) return true;
  }
  return false;
}

bool QtPlatform::IsFixedDrive(const std::filesystem::path& path) {
#ifdef _WIN32
  return IsFixedDriveOnWindows(path);
#else
  const QStorageInfo storage(QString::fromStdString(ExistingAncestor(path).string()));
  if (!storage.isValid()) return false;
  if (IsNetworkFileSystem(storage.fileSystemType().toStdString())) return false;
  return !IsRemovableDevice(storage.device().toStdString());
#endif
}

}  // namespace rasterbok
