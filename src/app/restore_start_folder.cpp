/*
 * Chooses between two folders by what is on disk at each call. A scan of the program folder for a
 * .pzk file decides first; failing that, the folder named by VV_EXAMPLES_FROM_GAME is tried, and
 * any step that fails falls back to the program folder.
 */
#include "app/restore_start_folder.h"

#include <filesystem>
#include <system_error>

#include "app/program_directory.h"

namespace fs = std::filesystem;

namespace {

bool holdsSavedPuzzle(const std::string& folder) {
  std::error_code error;
  // A folder that cannot be read sets error and ends the loop, so it counts as holding no puzzle
  // instead of throwing.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->path().extension() == ".pzk" && it->is_regular_file(error)) return true;
  }
  return false;
}

}  // namespace

std::string RestoreStartFolder(const std::string& programFolder) {
#ifdef VV_EXAMPLES_FROM_GAME
  if (holdsSavedPuzzle(programFolder)) return programFolder;
  const std::string game = executableDirectory();
  if (game.empty()) return programFolder;
  // The macro's path is relative to the executable's folder: "/opt/game/bin" with "../share/x"
  // gives "/opt/game/share/x".
  std::string examples = (fs::path(game) / VV_EXAMPLES_FROM_GAME).lexically_normal().string();
  std::error_code error;
  if (!fs::is_directory(examples, error)) return programFolder;
  if (examples.back() != '/') examples += '/';
  return examples;
#else
  return programFolder;
#endif
}
