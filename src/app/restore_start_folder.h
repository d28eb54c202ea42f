#pragma once

#include <string>

// The folder the Restore Puzzles dialog opens on first: the program's folder while it holds a
// saved puzzle. An installed game writes to a per-user folder that starts out empty, so there
// the dialog opens on the example puzzles installed with the game, found from the executable's
// own folder. Ends with "/".
std::string RestoreStartFolder(const std::string& programFolder);
