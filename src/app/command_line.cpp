/*
 * Turns the program's arguments into one CommandLine and prints the answer when that ends the run.
 * main parses first and hands the result to runCommandLineAction; only a negative code lets it go
 * on to build the QApplication. The last two functions serve the file afterwards: a name given at
 * start is made whole before it is opened, and its ending then decides between restoring and a new
 * puzzle.
 */
#include "app/command_line.h"

#include <QFile>
#include <QUrl>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string_view>

CommandLine parseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i] ? argv[i] : "";
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      // A file read before the option is dropped, so "a.png --help" gives kHelp with an empty
      // file. The first option decides, and what follows it is not read.
      line.file.clear();
      if (argument == "--help" || argument == "-h") {
        line.action = CommandLine::Action::kHelp;
        return line;
      }
      if (argument == "--version") {
        line.action = CommandLine::Action::kVersion;
        return line;
      }
      line.action = CommandLine::Action::kUsageError;
      line.error = "unknown option '" + std::string(argument) + "'";
      return line;
    }
    // An empty line.file also means that no file has come yet, so an empty argument stored there
    // would pass for none given.
    if (argument.empty() || !line.file.empty()) {
      line.action = CommandLine::Action::kUsageError;
      line.error = argument.empty() ? "empty file name" : "more than one file";
      line.file.clear();
      return line;
    }
    line.file = argument;
  }
  return line;
}

std::string usageText() {
  return "Usage: vorel-viduvu [FILE]\n"
         "A jigsaw puzzle whose picture may be a moving video.\n"
         "\n"
         "  FILE       a picture or video to cut into a new puzzle (the New Puzzle\n"
         "             dialog opens with it chosen), or a saved puzzle (.pzk) to restore\n"
         "  --help     print this help and exit\n"
         "  --version  print the version and exit\n"
         "\n"
         "Without FILE the game starts with its built-in puzzle.\n";
}

std::string versionText() {
  return std::string("vorel-viduvu ") + VV_VERSION + "\n";
}

int runCommandLineAction(const CommandLine& line) {
  switch (line.action) {
    case CommandLine::Action::kHelp:
      std::fputs(usageText().c_str(), stdout);
      return 0;
    case CommandLine::Action::kVersion:
      std::fputs(versionText().c_str(), stdout);
      return 0;
    case CommandLine::Action::kUsageError:
      std::fprintf(stderr, "vorel-viduvu: %s\n", line.error.c_str());
      std::fputs(usageText().c_str(), stderr);
      return 2;
    case CommandLine::Action::kRun:
      break;
  }
  return -1;
}

bool isSavedPuzzleName(const std::string& path) {
  constexpr std::string_view kExtension = ".pzk";
  // A bare ".pzk" has 4 characters, not more than 4, and is refused. The test also keeps the
  // subtraction below from wrapping.
  if (path.size() <= kExtension.size()) return false;
  const std::string_view tail = std::string_view(path).substr(path.size() - kExtension.size());
  for (size_t i = 0; i < tail.size(); ++i) {
    // tolower is undefined for a negative char, hence the cast for bytes above 127.
    if (std::tolower(static_cast<unsigned char>(tail[i])) != kExtension[i]) return false;
  }
  return true;
}

std::string commandLinePath(const std::string& argument) {
  const QString given = QFile::decodeName(argument.c_str());
  const QUrl url(given);
  const std::string local = given.startsWith(QStringLiteral("file:")) && url.isLocalFile()
                                ? QFile::encodeName(url.toLocalFile()).toStdString()
                                : argument;
  std::error_code error;
  // "../clip.avi" is shown and stored as the folder it names, not with its dots.
  const std::string whole = std::filesystem::absolute(local, error).lexically_normal().string();
  // When the path cannot be made absolute, the local name is returned as given.
  return error ? local : whole;
}
