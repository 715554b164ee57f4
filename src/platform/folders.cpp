#include "platform/folders.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/host_path.h"

namespace fs = std::filesystem;

namespace {

bool IsFolder(const std::string& hostPath) {
  std::error_code error;
  return !hostPath.empty() && fs::is_directory(hostPath, error);
}

// Copies what `from` holds into the existing folder `to`: files with their
// bytes, links as links, folders entry by entry. Anything else (a device, a
// pipe) cannot be copied faithfully and fails the copy.
bool CopyContents(const fs::path& from, const fs::path& to) {
  std::error_code error;
  for (fs::directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
    const fs::path target = to / it->path().filename();
    const fs::file_status status = it->symlink_status(error);
    if (error) return false;
    if (fs::is_symlink(status))
      fs::copy_symlink(it->path(), target, error);
    else if (fs::is_regular_file(status))
      fs::copy_file(it->path(), target, error);
    else if (!fs::is_directory(status) || !fs::create_directory(target, it->path(), error) ||
             !CopyContents(it->path(), target))
      return false;
  }
  return !error;
}

}  // namespace

bool CreateStoredFolder(std::string_view storedFolder) {
  const std::string host = ResolveHostPathForWrite(storedFolder);
  if (host.empty()) return false;
  return ::mkdir(host.c_str(), 0777) == 0 || IsFolder(host);
}

bool CopyStoredFolder(std::string_view source, std::string_view target) {
  const std::string from = ResolveHostPath(source);
  if (!IsFolder(from)) return false;
  const std::string to = ResolveHostPathForWrite(target);
  // mkdir refuses a target that exists in any form: nothing there is ours.
  if (to.empty() || ::mkdir(to.c_str(), 0777) != 0) return false;
  if (CopyContents(from, to)) return true;
  std::error_code ignored;
  fs::remove_all(to, ignored);
  return false;
}

bool RemoveStoredFolder(std::string_view storedFolder) {
  const std::string host = ResolveHostPathForWrite(storedFolder);
  std::error_code error;
  if (host.empty() || !fs::is_directory(fs::symlink_status(host, error))) return false;
  fs::remove_all(host, error);
  return !error;
}
