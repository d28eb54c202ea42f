// The command line: any arguments (the input split at its zero bytes) give one action, a file
// only when the game is to run, and a reason for every refusal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> arguments{"vorel-viduvu"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      arguments.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  if (size > 0) arguments.push_back(current);
  std::vector<const char*> argv;
  for (const std::string& argument : arguments)
    argv.push_back(argument.c_str());
  const CommandLine line = parseCommandLine(static_cast<int>(argv.size()), argv.data());
  const bool runs = line.action == CommandLine::Action::kRun;
  if (!runs && !line.file.empty()) std::abort();
  if ((line.action == CommandLine::Action::kUsageError) == line.error.empty()) std::abort();
  return 0;
}
