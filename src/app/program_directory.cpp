/*
 * Finds a folder to write in, asking the system afresh at every call. The per-user folder is
 * looked up and created only when the executable's own fails the write test, and failure is passed
 * along as an empty string, which that test refuses too.
 */
#include "app/program_directory.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

bool writableFolder(const std::string& folder) {
  // Creating a file in a folder takes both write and search permission.
  return !folder.empty() && access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

std::string executableDirectory() {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !exe.has_parent_path()) return {};
  std::string folder = exe.parent_path().string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string userDataDirectory() {
  std::string base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    // A relative HOME would put the files wherever the game was started from.
    base = std::string(home) + "/.local/share";
  } else {
    return {};
  }
  std::string folder = base + "/vorel-viduvu/";
  std::error_code error;
  // The error is not looked at: the test below decides.
  std::filesystem::create_directories(folder, error);
  return writableFolder(folder) ? folder : std::string();
}

std::string ProgramDirectory() {
  std::string folder = executableDirectory();
  if (writableFolder(folder)) return folder;
  return userDataDirectory();
}
