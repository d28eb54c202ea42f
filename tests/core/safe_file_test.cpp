#include "core/safe_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

class SafeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "core-test-XXXXXX").string();
    m_dir = mkdtemp(pattern.data());
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }
  std::string file(const std::string& name) const { return (m_dir / name).string(); }
  void put(const std::string& name, const std::string& text) const {
    std::ofstream(file(name), std::ios::binary) << text;
  }
  std::string contents(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(m_dir))
      out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path m_dir;
};

const uint8_t kBytes[] = {'n', 'e', 'w'};

TEST_F(SafeFileTest, ReadsARegularFileWithinItsLimit) {
  put("a", "hello");
  safe_file::ReadResult read = safe_file::readWhole(file("a").c_str(), 5);
  ASSERT_TRUE(read.ok) << read.reason;
  EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), "hello");
  put("empty", "");
  EXPECT_TRUE(safe_file::readWhole(file("empty").c_str(), 0).ok);
}

// Every one of these must come back at once with a reason, never block or read without end.
TEST_F(SafeFileTest, RefusesWhatIsNotARegularFileOrTooLarge) {
  put("big", "123456");
  fs::create_directory(file("folder.jpg"));
  ASSERT_EQ(mkfifo(file("fifo").c_str(), 0600), 0);
  fs::create_symlink(file("fifo"), file("link-to-fifo"));
  struct Case {
    std::string path;
    uint64_t limit;
    const char* reason;
  };
  const Case cases[] = {
      {file("big"), 5, "larger than 5 bytes"},
      {file("folder.jpg"), 100, "a folder, not a file"},
      {file("fifo"), 100, "not a regular file"},
      {file("link-to-fifo"), 100, "not a regular file"},
      {"/dev/zero", 1 << 20, "not a regular file"},
      {file("missing"), 100, "open: No such file or directory"},
      {"", 100, "no file name"},
  };
  const auto start = std::chrono::steady_clock::now();
  for (const Case& c : cases) {
    safe_file::ReadResult read = safe_file::readWhole(c.path.c_str(), c.limit);
    EXPECT_FALSE(read.ok) << c.path;
    EXPECT_TRUE(read.bytes.empty()) << c.path;
    EXPECT_EQ(read.reason, c.reason) << c.path;
    safe_file::Reader reader;
    EXPECT_EQ(reader.open(c.path.c_str()), c.path == file("big")) << c.path;
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(SafeFileTest, ReaderRefusesReadsPastTheEnd) {
  put("a", "0123456789");
  safe_file::Reader reader;
  ASSERT_TRUE(reader.open(file("a").c_str()));
  EXPECT_EQ(reader.size(), 10u);
  char out[4] = {};
  EXPECT_TRUE(reader.readAt(6, out, 4));
  EXPECT_EQ(std::string(out, 4), "6789");
  EXPECT_FALSE(reader.readAt(7, out, 4));
  EXPECT_FALSE(reader.readAt(UINT64_MAX, out, 1));
  // A file cut short after it was opened is a failed read, not bytes of nothing.
  ASSERT_EQ(truncate(file("a").c_str(), 3), 0);
  EXPECT_FALSE(reader.readAt(0, out, 4));
  EXPECT_EQ(reader.reason(), "the file shrank while it was read");
}

// A link planted at a name the game writes points at a file of the player's; writing the name
// must replace the link and leave that file alone, for new files and replaced ones alike.
TEST_F(SafeFileTest, WritesReplaceALinkAndNeverItsTarget) {
  put("precious", "keep");
  for (const char* name : {"created", "replaced", "replaced.new"})
    fs::create_symlink(file("precious"), file(name));
  EXPECT_EQ(safe_file::createNew(file("created"), kBytes, 3), 3);
  EXPECT_TRUE(safe_file::replaceWhole(file("replaced"), kBytes, 3));
  // A link standing at the fixed temporary name is removed, not written through.
  fs::create_symlink(file("precious"), file("other.new"));
  EXPECT_TRUE(safe_file::replaceWhole(file("other"), kBytes, 3, file("other.new")));
  EXPECT_TRUE(safe_file::replaceWhole(file("replaced"), kBytes, 3, file("replaced.new")));
  EXPECT_EQ(contents(file("precious")), "keep");
  for (const char* name : {"created", "replaced", "other"}) {
    EXPECT_FALSE(fs::is_symlink(file(name))) << name;
    EXPECT_EQ(contents(file(name)), "new") << name;
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"created", "other", "precious", "replaced"}));
}

TEST_F(SafeFileTest, ReplacementKeepsTheModeAndLeavesTheOldFileOnFailure) {
  put("table", "old");
  ASSERT_EQ(chmod(file("table").c_str(), 0640), 0);
  EXPECT_TRUE(safe_file::replaceWhole(file("table"), kBytes, 3));
  struct stat info;
  ASSERT_EQ(stat(file("table").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  // A folder standing at the target's name cannot be renamed over: the temporary goes, the
  // folder stays, and the failure is reported.
  fs::create_directory(file("folder"));
  EXPECT_FALSE(safe_file::replaceWhole(file("folder"), kBytes, 3));
  EXPECT_TRUE(fs::is_directory(file("folder")));
  EXPECT_EQ(names(), (std::vector<std::string>{"folder", "table"}));

  safe_file::Replacement abandoned;
  ASSERT_TRUE(abandoned.begin(file("table")));
  ASSERT_TRUE(abandoned.write(kBytes, 1));
  abandoned.abandon();
  EXPECT_EQ(contents(file("table")), "new");
  EXPECT_EQ(names(), (std::vector<std::string>{"folder", "table"}));
}

TEST_F(SafeFileTest, TemporaryNamesMatchExactly) {
  struct Case {
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"a.pzk.saving-Ab3xY9", true},
      {"a.pzk.saving-Ab3xY", false},
      {"a.pzk.saving-Ab3xY90", false},
      {"a.pzk.saving-Ab3x.9", false},
      {"b.pzk.saving-Ab3xY9", false},
      {"a.pzk.saving_Ab3xY9", false},
      {"a.pzk", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(safe_file::isTemporaryOf(c.name, "a.pzk"), c.matches) << c.name;
}

// A copy of the game killed before its rename leaves a temporary; the next write of that file
// removes it, and nothing else: not another file's temporary, not a folder of that pattern, and
// not a temporary that a live writer (another copy of the game) holds.
TEST_F(SafeFileTest, StaleTemporariesGoOnTheNextWriteOfTheirFile) {
  put("a.pzk.saving-Dead01", "stale");
  put("b.pzk.saving-Dead02", "other file's");
  put("a.pzk.saving-Dead03-keep", "not the pattern");
  fs::create_directory(file("a.pzk.saving-Folder"));
  put("a.pzk.saving-Live04", "in use");
  const int live = open(file("a.pzk.saving-Live04").c_str(), O_RDONLY);
  ASSERT_GE(live, 0);
  ASSERT_EQ(flock(live, LOCK_EX), 0);

  EXPECT_TRUE(safe_file::replaceWhole(file("a.pzk"), kBytes, 3));
  close(live);
  EXPECT_EQ(names(), (std::vector<std::string>{"a.pzk", "a.pzk.saving-Dead03-keep", "a.pzk.saving-Folder",
                                               "a.pzk.saving-Live04", "b.pzk.saving-Dead02"}));

  // A fixed temporary name another copy is writing right now is not taken from it.
  put("t.new", "in use");
  const int writer = open(file("t.new").c_str(), O_RDONLY);
  ASSERT_EQ(flock(writer, LOCK_EX), 0);
  EXPECT_FALSE(safe_file::replaceWhole(file("t"), kBytes, 3, file("t.new")));
  close(writer);
  EXPECT_TRUE(safe_file::replaceWhole(file("t"), kBytes, 3, file("t.new")));
  EXPECT_FALSE(fs::exists(file("t.new")));
}

}  // namespace
