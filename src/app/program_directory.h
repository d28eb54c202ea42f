#pragma once

#include <string>

// The folder every file the game extracts or writes lives in, with a trailing "/": the folder
// of the executable when it can be written, otherwise the per-user data folder
// ($XDG_DATA_HOME/vorel-viduvu/, by default ~/.local/share/vorel-viduvu/), created on demand.
// Only absolute folders count: a relative XDG_DATA_HOME is passed over and a relative HOME is
// none. Empty when neither can be found; the game then writes nowhere and its start-up fails as
// for a folder it cannot write (see ResourceFiles::Extract).
std::string ProgramDirectory();

// The two candidates, separated so they can be tested.
std::string executableDirectory();
std::string userDataDirectory();
