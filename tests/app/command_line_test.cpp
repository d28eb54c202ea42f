/*
 * Checks the command line apart from the application: how arguments become an action, a file and
 * an error, what each action prints and returns, how a file argument becomes an absolute path, and
 * which names count as saved puzzles. Most tests run down a table of cases, so a new rule usually
 * needs only a new row.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

namespace {

using Action = CommandLine::Action;

// Puts a program name first, as in a real argv, so one argument gives a count of 2. The vector is
// taken by value, and the insertion leaves the caller's list alone.
CommandLine parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "vorel-viduvu");
  return parseCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

TEST(CommandLineTest, ReadsOptionsAndOneFile) {
  struct Case {
    std::vector<const char*> arguments;
    Action action;
    const char* file;
  };
  const Case cases[] = {
      {{}, Action::kRun, ""},
      {{"clip.avi"}, Action::kRun, "clip.avi"},
      {{"--help"}, Action::kHelp, ""},
      {{"-h"}, Action::kHelp, ""},
      {{"--version"}, Action::kVersion, ""},
      // The first option decides, wherever the file stands.
      {{"clip.avi", "--version"}, Action::kVersion, ""},
      {{"--help", "--bogus"}, Action::kHelp, ""},
      {{"--bogus"}, Action::kUsageError, ""},
      {{"-platform", "offscreen"}, Action::kUsageError, ""},
      {{"a.avi", "b.avi"}, Action::kUsageError, ""},
      {{""}, Action::kUsageError, ""},
      // After "--" a name that begins with "-" is a file; a lone "-" always is.
      {{"--", "-odd.jpg"}, Action::kRun, "-odd.jpg"},
      {{"--", "--help"}, Action::kRun, "--help"},
      {{"-"}, Action::kRun, "-"},
  };
  for (const Case& c : cases) {
    const CommandLine line = parse(c.arguments);
    // Names the case in a failure message; the test for empty avoids reading the first element of
    // an empty list.
    const std::string shown = c.arguments.empty() ? "(none)" : c.arguments[0];
    EXPECT_EQ(line.action, c.action) << shown;
    EXPECT_EQ(line.file, c.file) << shown;
    // The error text is filled for a usage error and empty for every other action.
    EXPECT_EQ(line.error.empty(), c.action != Action::kUsageError) << shown;
  }
}

TEST(CommandLineTest, NamesTheUnknownOption) {
  EXPECT_NE(parse({"--bogus"}).error.find("'--bogus'"), std::string::npos);
}

TEST(CommandLineTest, ExitCodesOfTheActions) {
  // Each capture begins before the call and ends when its text is fetched, so the next one starts
  // empty.
  testing::internal::CaptureStdout();
  EXPECT_EQ(runCommandLineAction(parse({"--help"})), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), usageText());
  testing::internal::CaptureStdout();
  EXPECT_EQ(runCommandLineAction(parse({"--version"})), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("vorel-viduvu ", 0), 0u);
  testing::internal::CaptureStderr();
  EXPECT_EQ(runCommandLineAction(parse({"--bogus"})), 2);
  EXPECT_NE(testing::internal::GetCapturedStderr().find(usageText()), std::string::npos);
  // For a run there is no exit code yet: -1 stands apart from the 0 and 2 above.
  EXPECT_EQ(runCommandLineAction(parse({"clip.avi"})), -1);
}

TEST(CommandLineTest, TheFileIsKeptAsAWholeLocalPath) {
  // Relative names are completed with the current folder. Dot parts and doubled slashes are folded
  // away, and in a file address %20 becomes a space.
  const std::string here = std::filesystem::current_path().string();
  const std::pair<const char*, std::string> cases[] = {
      {"/srv/clip.avi", "/srv/clip.avi"},
      {"clip.avi", here + "/clip.avi"},
      {"/srv/pictures/../clip.avi", "/srv/clip.avi"},
      {"./pictures//clip.avi", here + "/pictures/clip.avi"},
      {"file:///tmp/own%20clip.avi", "/tmp/own clip.avi"},
      // Not an address: a file whose name begins so.
      {"filestore/clip.avi", here + "/filestore/clip.avi"},
  };
  for (const auto& [given, path] : cases)
    EXPECT_EQ(commandLinePath(given), path) << given;
}

// The ending counts in either case, but it must be the last one and have a name before it.
TEST(CommandLineTest, SavedPuzzleNames) {
  EXPECT_TRUE(isSavedPuzzleName("/home/a/round.pzk"));
  EXPECT_TRUE(isSavedPuzzleName("ROUND.PZK"));
  EXPECT_FALSE(isSavedPuzzleName(".pzk"));
  EXPECT_FALSE(isSavedPuzzleName("round.pzk.avi"));
  EXPECT_FALSE(isSavedPuzzleName("clip.avi"));
}

}  // namespace
