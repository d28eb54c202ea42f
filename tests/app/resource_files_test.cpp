#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "app/resource_files.h"

namespace {

namespace fs = std::filesystem;
namespace o = package_offsets;

void putU32(QByteArray& bytes, int offset, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

QByteArray package(const std::string& mediaName, const QByteArray& media, const QByteArray& background) {
  QByteArray bytes(kPackageRecordSize, '\0');
  putU32(bytes, o::kBoardWidth, 800);
  putU32(bytes, o::kColumns, 7);
  std::memcpy(bytes.data() + o::kMediaName, mediaName.data(), mediaName.size());
  std::memcpy(bytes.data() + o::kBackgroundName, "fon0.bmp", 8);
  putU32(bytes, o::kMediaSize, media.size());
  putU32(bytes, o::kMediaOffset, kPackageRecordSize);
  putU32(bytes, o::kBackgroundSize, background.size());
  putU32(bytes, o::kBackgroundOffset, kPackageRecordSize + media.size());
  return bytes + media + background;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every case runs twice: written by Extract itself, and written ahead on the worker thread and
// claimed by Extract, which must come to the same files and the same messages.
struct Fixture : ::testing::TestWithParam<bool> {
  fs::path folder;
  std::map<std::string, QByteArray> resources;
  std::vector<std::string> boxes;

  void SetUp() override {
    folder = fs::temp_directory_path() / ("vv-extract-" + std::to_string(getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    resources["HELP171"] = "<html>help</html>";
    resources["KX73BUT190"] = "skin";
  }
  void TearDown() override {
    chmod(folder.c_str(), 0755);
    fs::remove_all(folder);
  }
  ResourceFiles::ResourceLookup lookup() {
    return [this](const char* type, int id) { return resources[std::string(type) + std::to_string(id)]; };
  }
  int extract(ResourceFiles& files, const std::string& into) {
    if (GetParam()) ResourceFiles::ExtractAhead(into, lookup());
    return files.Extract(into, lookup(), [&](const std::string& text, const std::string& caption) {
      boxes.push_back(caption + ": " + text);
    });
  }
  int extract(ResourceFiles& files) { return extract(files, folder.string() + "/"); }
};

TEST_P(Fixture, WritesEveryFileAndDeletesExactlyThoseAtExit) {
  resources["JIGSAW175"] = package("movie.avi", "MEDIA-BYTES", "");
  fs::path stranger = folder / "jigsaw.entry";
  std::ofstream(stranger) << "kept";
  {
    ResourceFiles files;
    ASSERT_EQ(extract(files), 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(files.mediaFileName(), "~~tmp~pzk.avi");
    EXPECT_EQ(files.backgroundFileName(), "~~~tmp_bmp.bmp");
    EXPECT_EQ(files.recordU32(o::kColumns), 7u);
    EXPECT_EQ(readFile(folder / "~~tmp~pzk.avi"), "MEDIA-BYTES");
    EXPECT_TRUE(fs::exists(folder / "~~~tmp_bmp.bmp"));
    EXPECT_EQ(fs::file_size(folder / "~~~tmp_bmp.bmp"), 0u);
    EXPECT_EQ(readFile(folder / "Vorel! Viduvu.html"), "<html>help</html>");
    EXPECT_EQ(readFile(folder / "kx73.but"), "skin");
  }
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"jigsaw.entry"});
}

TEST_P(Fixture, ShortOrMissingPackageFailsSilently) {
  for (int size : {0, 1, kPackageRecordSize - 1}) {
    resources["JIGSAW175"] = QByteArray(size, '\0');
    ResourceFiles files;
    EXPECT_EQ(extract(files), 0) << size;
    EXPECT_EQ(files.extracted, 0);
  }
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_P(Fixture, MediaRunningPastThePackageIsAWriteErrorAndLeavesNothing) {
  QByteArray bytes = package("clip.avi", "12345", "");
  putU32(bytes, o::kMediaSize, 1000);  // claims more than the package holds
  resources["JIGSAW175"] = bytes;
  ResourceFiles files;
  EXPECT_EQ(extract(files), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "error: " + folder.string() + "/~~tmp~pzk.avi write error!");
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_P(Fixture, BackgroundWriteErrorAlsoDeletesTheMedia) {
  QByteArray bytes = package("clip.avi", "12345", "BM");
  putU32(bytes, o::kBackgroundOffset, 0x7FFFFFFF);  // offset past the end
  resources["JIGSAW175"] = bytes;
  ResourceFiles files;
  EXPECT_EQ(extract(files), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "error: " + folder.string() + "/~~~tmp_bmp.bmp write error!");
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_P(Fixture, UnwritableFolderNamesTheMediaFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  resources["JIGSAW175"] = package("clip.avi", "12345", "");
  chmod(folder.c_str(), 0555);
  ResourceFiles files;
  EXPECT_EQ(extract(files), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "error: " + folder.string() + "/~~tmp~pzk.avi not writeble");
}

TEST_P(Fixture, MissingFolderNamesTheMediaFile) {
  resources["JIGSAW175"] = package("clip.avi", "12345", "");
  ResourceFiles files;
  EXPECT_EQ(extract(files, folder.string() + "/no-such-folder/"), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "error: " + folder.string() + "/no-such-folder/~~tmp~pzk.avi not writeble");
}

// Links planted at the names the game extracts to point at a file of the player's: extraction
// replaces the links with its files and the file they pointed to stays as it was.
TEST_P(Fixture, LinksAtTheNamesAreReplacedNotWrittenThrough) {
  resources["JIGSAW175"] = package("clip.avi", "12345", "BM");
  const fs::path precious = folder / "precious";
  std::ofstream(precious) << "keep";
  const char* names[] = {"~~tmp~pzk.avi", "~~~tmp_bmp.bmp", "Vorel! Viduvu.html", "kx73.but"};
  for (const char* name : names)
    fs::create_symlink(precious, folder / name);
  ResourceFiles files;
  ASSERT_EQ(extract(files), 1);
  for (const char* name : names)
    EXPECT_FALSE(fs::is_symlink(folder / name)) << name;
  EXPECT_EQ(readFile(folder / "~~tmp~pzk.avi"), "12345");
  EXPECT_EQ(readFile(folder / "kx73.but"), "skin");
  EXPECT_EQ(readFile(precious), "keep");
}

// With no folder of its own the game writes nothing into the current folder: start-up fails
// with the message for a folder it cannot write.
TEST_P(Fixture, NoFolderWritesNothingAndNamesTheMediaFile) {
  resources["JIGSAW175"] = package("clip.avi", "12345", "");
  const fs::path before = fs::current_path();
  fs::current_path(folder);
  ResourceFiles files;
  EXPECT_EQ(extract(files, ""), 0);
  fs::current_path(before);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "error: ~~tmp~pzk.avi not writeble");
  EXPECT_TRUE(fs::is_empty(folder));
}

INSTANTIATE_TEST_SUITE_P(Writing, Fixture, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "Ahead" : "Direct";
                         });

using AheadWork = Fixture;

// Work for one folder is not claimed by an Extract for another: that Extract writes its own
// files, and the unclaimed work is finished and its files deleted when the next work replaces it.
TEST_F(AheadWork, UnclaimedWorkIsFinishedAndItsFilesDeleted) {
  resources["JIGSAW175"] = package("clip.avi", "12345", "");
  const fs::path other = folder / "other";
  fs::create_directories(other);
  ResourceFiles::ExtractAhead(other.string() + "/", lookup());
  {
    ResourceFiles files;
    EXPECT_EQ(files.Extract(folder.string() + "/", lookup(),
                            [&](const std::string& text, const std::string&) { boxes.push_back(text); }),
              1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(readFile(folder / "~~tmp~pzk.avi"), "12345");
    ResourceFiles::ExtractAhead(folder.string() + "/", lookup());
    EXPECT_TRUE(fs::is_empty(other));
    ResourceFiles claimed;
    EXPECT_EQ(claimed.Extract(folder.string() + "/", lookup(), [](const std::string&, const std::string&) {}),
              1);
  }
  EXPECT_FALSE(fs::exists(folder / "~~tmp~pzk.avi"));
}

// Two copies of the game started from the same folder: the one closed first leaves the files
// the other is still playing, and the last one deletes them. A copy that opened the media
// before the second extraction still reads its own file whole.
TEST_F(AheadWork, TwoCopiesInOneFolderLeaveEachOthersFiles) {
  resources["JIGSAW175"] = package("clip.avi", "12345", "");
  const std::string into = folder.string() + "/";
  auto quiet = [](const std::string&, const std::string&) {};
  auto first = std::make_unique<ResourceFiles>();
  ASSERT_EQ(first->Extract(into, lookup(), quiet), 1);
  std::ifstream playing(folder / "~~tmp~pzk.avi", std::ios::binary);
  {
    ResourceFiles second;
    ASSERT_EQ(second.Extract(into, lookup(), quiet), 1);
    first.reset();
    EXPECT_EQ(readFile(folder / "~~tmp~pzk.avi"), "12345");
    EXPECT_EQ(readFile(folder / "kx73.but"), "skin");
  }
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(playing), std::istreambuf_iterator<char>()), "12345");
}

}  // namespace
