#pragma once

#include <string>

// What the game was asked to do on its command line: `vorel-viduvu [FILE]`, `--help` or
// `--version`. Read before Qt starts, so that the two options need no display.
struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kUsageError };

  Action action = Action::kRun;
  // The file to open once the game is up: a picture or video for a new puzzle, or a saved
  // puzzle to restore. Empty when none was given.
  std::string file;
  // What was wrong with a refused command line, for the first line of the message.
  std::string error;
};

// Reads the arguments after the program's name. "--" ends the options, so a file whose name
// begins with "-" can still be named; a lone "-" is a file name too.
CommandLine parseCommandLine(int argc, const char* const* argv);

// The text of --help, ending in a newline.
std::string usageText();
// The text of --version, ending in a newline.
std::string versionText();

// Prints what the command line asks for when it ends the program before any window opens, and
// gives the exit code: 0 after --help or --version, 2 after a refused command line (the usage
// goes to the error stream), -1 when the game is to run.
int runCommandLineAction(const CommandLine& line);

// True for a saved puzzle's name: one ending in ".pzk", in any case, as the Restore Puzzles
// dialog lists them.
bool isSavedPuzzleName(const std::string& path);

// The file named on the command line as a whole path: a "file:" address (as some desktops hand
// files over) as its local path, and a relative name taken from the current folder, so that a
// puzzle saved later names its picture wherever the game runs from then.
std::string commandLinePath(const std::string& argument);
