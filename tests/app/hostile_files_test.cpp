// Files that are not what their names say, given to the game's real loading paths: a folder, a
// FIFO, an endless device, a huge sparse file, a vanished file and archives whose counts and
// sizes claim gigabytes. Each case runs in a child process with an alarm and a cap on its address
// space, so a reader that blocks, reads without end or allocates what the file claims ends the
// child by a signal instead of hanging or swapping the test machine.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "archive/archive.h"
#include "archive_fixture.h"
#include "game/records_table.h"
#include "media/picture_source.h"
#include "saves/packed_file_stream.h"
#include "saves/saved_puzzle.h"
#include "saves/saved_puzzle_reader.h"
#include "ui/background_picture.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VV_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VV_ADDRESS_SANITIZER 1
#endif

namespace {

namespace fs = std::filesystem;

// Each load must end within this: a FIFO or an endless read never would.
constexpr unsigned kSecondsPerCase = 10;
#ifndef VV_ADDRESS_SANITIZER
// Room for the loads beyond what the child already maps; a reader that allocates what a file
// claims (gigabytes) fails well before.
constexpr uint64_t kAddressSpaceHeadroom = 768ull * 1024 * 1024;

uint64_t mappedBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  unsigned long pages = 0;
  if (statm) {
    if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}
#endif

enum class Outcome { kRefused, kLoaded, kThrew, kSignalled, kOther };

const char* outcomeText(Outcome outcome) {
  switch (outcome) {
    case Outcome::kRefused:
      return "refused";
    case Outcome::kLoaded:
      return "loaded";
    case Outcome::kThrew:
      return "threw past its caller";
    case Outcome::kSignalled:
      return "ended by a signal (hang, runaway memory or crash)";
    case Outcome::kOther:
      return "ended otherwise";
  }
  return "?";
}

// Runs load in a child under the alarm and the address-space cap; the child's exit code says
// whether load refused (false), took the file (true) or threw.
Outcome runBounded(const std::function<bool()>& load) {
  const pid_t child = fork();
  if (child == 0) {
#ifndef VV_ADDRESS_SANITIZER
    // The sanitizer reserves terabytes of shadow memory up front: there the alarm alone bounds it.
    const rlim_t cap = mappedBytes() + kAddressSpaceHeadroom;
    rlimit limit{cap, cap};
    setrlimit(RLIMIT_AS, &limit);
#endif
    alarm(kSecondsPerCase);
    try {
      _exit(load() ? 1 : 0);
    } catch (...) {
      _exit(2);
    }
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return Outcome::kOther;
  if (WIFSIGNALED(status)) return Outcome::kSignalled;
  if (!WIFEXITED(status)) return Outcome::kOther;
  const Outcome byCode[] = {Outcome::kRefused, Outcome::kLoaded, Outcome::kThrew};
  return WEXITSTATUS(status) < 3 ? byCode[WEXITSTATUS(status)] : Outcome::kOther;
}

class HostileFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hostile-XXXXXX").string();
    m_dir = mkdtemp(pattern.data());
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }
  std::string file(const std::string& name) const { return (m_dir / name).string(); }

  // The same hostile kinds under a name with the given extension.
  std::vector<std::string> hostileNames(const std::string& extension) {
    const std::string folder = file("folder" + extension);
    fs::create_directory(folder);
    const std::string fifo = file("fifo" + extension);
    EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = file("zero" + extension);
    fs::create_symlink("/dev/zero", zero);
    // Sparse: four gigabytes claimed, nothing on the disk.
    const std::string huge = file("huge" + extension);
    fixture::writeFile(huge, {});
    EXPECT_EQ(truncate(huge.c_str(), static_cast<off_t>(4ull << 30)), 0);
    return {folder, fifo, zero, huge, file("vanished" + extension)};
  }

  fs::path m_dir;
};

bool openPicture(const std::string& path) {
  PictureSource source;
  return source.open(path.c_str(), 0);
}

TEST_F(HostileFiles, PicturesAreRefusedAtOnce) {
  for (const char* extension : {".jpg", ".wmf", ".emf", ".kvf"}) {
    for (const std::string& path : hostileNames(extension)) {
      const Outcome outcome = runBounded([&] { return openPicture(path); });
      EXPECT_EQ(outcome, Outcome::kRefused) << path << ": " << outcomeText(outcome);
    }
  }
}

// Scene files whose directory count or script size claims 4 GiB from 1.1 MB, within the
// unpacker's 4096:1 ratio.
TEST_F(HostileFiles, AmplifiedScenesEndQuicklyAndSmall) {
  const std::vector<uint8_t> packed(1100000, 0);
  std::vector<uint8_t> directory =
      fixture::rawArchive({{"raw.scn", storedTag("raw0"), fixture::bytesOf("x"), 1}});
  directory.resize(40 + packed.size(), 0);
  storeU32(directory.data() + 28, 0x06666666);
  storeU32(directory.data() + 32, static_cast<uint32_t>(packed.size()));
  fixture::writeFile(file("count.kvf"), directory);
  fixture::writeFile(file("script.kvf"),
                     fixture::rawArchive({{"raw.scn", storedTag("raw0"), packed, 0xFFFFF000u}}));
  // Without a directory there is no scene; a script that cannot be read gives the scene of no
  // lines, a 0 x 0 picture, as an empty script does.
  struct Case {
    const char* name;
    Outcome expected;
  };
  const Case cases[] = {{"count.kvf", Outcome::kRefused}, {"script.kvf", Outcome::kLoaded}};
  for (const Case& c : cases) {
    const Outcome outcome = runBounded([&] { return openPicture(file(c.name)); });
    EXPECT_EQ(outcome, c.expected) << c.name << ": " << outcomeText(outcome);
  }
}

TEST_F(HostileFiles, BackgroundBitmapsAreRefusedAtOnce) {
  std::vector<std::string> paths = hostileNames(".bmp");
  // A 1-bit bitmap of 32767 x 32767 whose rows are a sparse file: 2 GiB of pixels claimed.
  std::vector<uint8_t> header(62, 0);
  header[0] = 'B';
  header[1] = 'M';
  storeU32(header.data() + 10, 62);
  storeU32(header.data() + 14, 40);
  storeU32(header.data() + 18, 32767);
  storeU32(header.data() + 22, 32767);
  header[26] = 1;
  header[28] = 1;
  const std::string sparse = file("sparse.bmp");
  fixture::writeFile(sparse, header);
  ASSERT_EQ(truncate(sparse.c_str(), static_cast<off_t>(62 + uint64_t{4096} * 32767)), 0);
  paths.push_back(sparse);
  for (const std::string& path : paths) {
    const Outcome outcome = runBounded([&] {
      BackgroundPicture picture;
      return picture.load(path);
    });
    EXPECT_EQ(outcome, Outcome::kRefused) << path << ": " << outcomeText(outcome);
  }
}

TEST_F(HostileFiles, SavedPuzzlesAreRefusedAtOnce) {
  for (const std::string& path : hostileNames(".pzk")) {
    const Outcome outcome = runBounded([&] {
      PackedFileStream in(path, false);
      SavedPreview preview;
      return readSavedPreview(in, preview);
    });
    EXPECT_EQ(outcome, Outcome::kRefused) << path << ": " << outcomeText(outcome);
  }
}

// The records file as a FIFO or a device: the table loads empty without waiting on it.
TEST_F(HostileFiles, RecordsThatAreNotAFileLoadEmpty) {
  const std::string table = file(RecordsTable::kFileName);
  for (const std::function<void()>& make : std::vector<std::function<void()>>{
           [&] { ASSERT_EQ(mkfifo(table.c_str(), 0600), 0); },
           [&] { fs::create_symlink("/dev/zero", table); },
       }) {
    std::error_code ignored;
    fs::remove(table, ignored);
    make();
    const Outcome outcome = runBounded([&] {
      RecordsTable records;
      records.SetDirectory(m_dir.string() + "/");
      records.LoadRecords();
      return records.count != 0;
    });
    EXPECT_EQ(outcome, Outcome::kRefused) << outcomeText(outcome);
  }
}

}  // namespace
