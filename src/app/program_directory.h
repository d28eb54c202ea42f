#pragma once

#include <string>

// The folder every file the game extracts or writes lives in, with a trailing "/": the folder
// of the executable when it can be written, otherwise the per-user data folder
// ($XDG_DATA_HOME/vorel-viduvu/, by default ~/.local/share/vorel-viduvu/), created on demand.
// Empty when neither can be found, so that files are taken from the current folder.
std::string ProgramDirectory();

// The two candidates, separated so they can be tested.
std::string executableDirectory();
std::string userDataDirectory();
