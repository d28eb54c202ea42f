/*
 * Checks which per-user folder is chosen from XDG_DATA_HOME and HOME, by setting both for each
 * case and comparing the returned path. An absolute XDG_DATA_HOME wins, an absolute HOME is the
 * fallback, and otherwise the result is empty.
 */
#include "app/program_directory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for one scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : m_name(name) {
    // The old value is copied before the change, because setenv or unsetenv may invalidate the
    // pointer getenv returned.
    if (const char* old = std::getenv(name)) m_old = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (m_old) {
      setenv(m_name, m_old->c_str(), 1);
    } else {
      unsetenv(m_name);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive this object; the callers pass literals.
  const char* m_name;
  std::optional<std::string> m_old;
};

// Only an absolute per-user folder is used; a relative one would be the current folder's.
TEST(UserDataDirectory, OnlyAbsoluteFoldersCount) {
  const fs::path base = fs::temp_directory_path() / ("vv-user-" + std::to_string(getpid()));
  fs::remove_all(base);
  fs::create_directories(base);
  const fs::path before = fs::current_path();
  // With the temporary folder as the current one, a relative path wrongly used would create its
  // folder here, where the checks after the loop look for it.
  fs::current_path(base);
  const std::string absolute = base.string();
  struct Case {
    const char* xdg;
    const char* home;
    std::string expected;
  };
  const Case cases[] = {
      {absolute.c_str(), "relative-home", absolute + "/vorel-viduvu/"},
      {"relative-data", absolute.c_str(), absolute + "/.local/share/vorel-viduvu/"},
      {nullptr, "relative-home", ""},
      {"relative-data", "", ""},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    ScopedVariable xdg("XDG_DATA_HOME", c.xdg);
    ScopedVariable home("HOME", c.home);
    EXPECT_EQ(userDataDirectory(), c.expected) << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-");
  }
  EXPECT_FALSE(fs::exists(base / "relative-home"));
  EXPECT_FALSE(fs::exists(base / "relative-data"));
  // Steps back out before the folder is deleted, so the process is not left in a directory that no
  // longer exists.
  fs::current_path(before);
  fs::remove_all(base);
}

}  // namespace
