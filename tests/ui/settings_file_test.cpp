/*
 * Checks that the look of the program survives a round trip through its settings file, and that a
 * bad file changes nothing. loadSettings() either applies a whole, valid file or writes the values
 * in effect in its place; saveSettings() writes them and reports success. Both work through one
 * Look, which ties together the board's backdrop, the background picture, the toolbar and the
 * folder. The tests change those objects directly, call load or save, and compare the file byte
 * for byte.
 */
#include "ui/settings_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <memory>

#include "bmp_writer.h"
#include "held_backdrop.h"
#include "platform/display.h"
#include "platform/toolbar_strip.h"
#include "ui/background_picture.h"
#include "ui/button_registry.h"
#include "ui/toolbar.h"
#include "ui_fixtures.h"

namespace {

// A file that can't be opened gives the same empty result as an empty file, so comparing it with
// expected bytes fails instead of crashing.
std::vector<uint8_t> readAll(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray b = f.readAll();
  return std::vector<uint8_t>(b.begin(), b.end());
}

void writeAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

// Writes each value with its low byte first, whatever the machine's own order: 0xA514 becomes 14
// A5 00 00.
std::vector<uint8_t> u32s(std::initializer_list<uint32_t> values) {
  std::vector<uint8_t> out;
  for (uint32_t v : values)
    for (int i = 0; i < 4; ++i)
      out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  return out;
}

// The program as the start-up puzzle leaves it: background 0xA514, solid, tiled, the package's
// bitmap path, buttons 0x000090.
class SettingsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    m_strip = std::make_unique<ToolbarStrip>(nullptr, m_windows);
    m_strip->resize(800, 32);
    // The skin is not unpacked for these tests. The buttons are created without it, and only their
    // colour matters here.
    m_toolbar.createToolbar(m_strip.get(), &m_registry, folderOf(m_dir));
    m_toolbar.setButtonsColour(0x000090);
    m_background.load(m_startPath);
  }
  // The toolbar lets go of its buttons while the strip they sit on still exists.
  void TearDown() override {
    m_toolbar.destroy();
    m_strip.reset();
  }
  std::string file() const { return folderOf(m_dir) + "jigsaw.entry"; }
  // The bytes a first run writes.
  std::vector<uint8_t> startBytes() const {
    // The stored path length counts the closing zero. The 16-character start path is stored as 17,
    // which makes the file 16 + 17 + 4 = 37 bytes long.
    std::vector<uint8_t> bytes = u32s({0xA514, 1, 1, static_cast<uint32_t>(m_startPath.size() + 1)});
    bytes.insert(bytes.end(), m_startPath.begin(), m_startPath.end());
    bytes.push_back(0);
    const std::vector<uint8_t> colour = u32s({0x000090});
    bytes.insert(bytes.end(), colour.begin(), colour.end());
    return bytes;
  }

  QTemporaryDir m_dir;
  std::string m_startPath = "/opt/vv/fon1.bmp";
  WindowSystem m_windows;
  std::unique_ptr<ToolbarStrip> m_strip;
  ButtonRegistry m_registry;
  Toolbar m_toolbar;
  BackgroundPicture m_background;
  HeldBackdrop m_board{Backdrop{0xA514, 1, 1}};
  // The Look refers to the members above, so it has to be declared after them; a later change to
  // m_board or m_background is seen by the next save.
  Look m_look{m_board, m_background, m_toolbar, folderOf(m_dir)};
};

TEST_F(SettingsTest, FirstRunWritesTheValuesInEffect) {
  loadSettings(m_look);
  EXPECT_EQ(readAll(file()), startBytes());
  EXPECT_EQ(readAll(file()).size(), 20 + m_startPath.size() + 1);
}

TEST_F(SettingsTest, FileCutAnywhereOrDamagedIsRewrittenFromTheCurrentValues) {
  SettingsRecord saved;
  saved.backgroundColour = 0x07E0;
  saved.solidBackground = 0;
  saved.tileBackground = 0;
  saved.path = "/elsewhere/x.bmp";
  saved.buttonsColour = 0x00C0FFEE;
  const std::vector<uint8_t> whole = saved.serialise();
  std::vector<std::vector<uint8_t>> damaged;
  // Cuts the file at each length from empty to one byte short, so every field is cut off at some
  // point.
  for (size_t length = 0; length < whole.size(); ++length)
    damaged.emplace_back(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
  for (uint32_t n : {0u, 261u, 0xFFFFFFFFu}) {
    std::vector<uint8_t> bad = whole;
    // The path length sits at byte 12, after three four-byte values. It must be refused when it is
    // 0, since even an empty path counts its zero, and when it is 261 or larger than the file.
    std::copy_n(u32s({n}).begin(), 4, bad.begin() + 12);
    damaged.push_back(bad);
  }
  std::vector<uint8_t> unterminated = whole;
  // The path starts at byte 16, so its closing zero lies at 16 plus the path's length.
  unterminated[16 + saved.path.size()] = 'x';  // the path's zero
  damaged.push_back(unterminated);

  for (const auto& bytes : damaged) {
    writeAll(file(), bytes);
    loadSettings(m_look);
    ASSERT_EQ(readAll(file()), startBytes()) << "damaged file of " << bytes.size() << " bytes";
    // The colour is the first value in the file. A loader that applied values as it read them
    // would already have changed it before finding the damage.
    EXPECT_EQ(m_board.held.colour, 0xA514u);
    EXPECT_EQ(m_board.held.solid, 1u);
    EXPECT_EQ(m_toolbar.buttonsColour(), 0x000090u);
  }

  // The whole file, and more after it, is applied and left as it was.
  std::vector<uint8_t> longer = whole;
  // One byte past the end must neither make the file invalid nor cause it to be rewritten.
  longer.push_back(0x55);
  writeAll(file(), longer);
  loadSettings(m_look);
  EXPECT_EQ(readAll(file()), longer);
  EXPECT_EQ(m_board.held.colour, 0x07E0u);
  EXPECT_EQ(m_board.held.solid, 0u);
  EXPECT_EQ(m_board.held.tile, 0u);
  EXPECT_EQ(m_background.path(), "/elsewhere/x.bmp");
  for (const auto& b : m_toolbar.buttons())
    EXPECT_EQ(b->colour(), 0x00C0FFEEu);
}

TEST_F(SettingsTest, SavedBitmapLoadsAndADeletedOneFallsBackToTheColour) {
  BmpLayout layout;
  layout.width = 4;
  layout.height = 2;
  layout.rows.assign(2, std::vector<uint8_t>(12, 0xFF));
  const std::string bitmap = folderOf(m_dir) + "mine.bmp";
  writeAll(bitmap, makeBmp(layout));
  m_board.held.colour = 0x001F;
  m_board.held.solid = 0;
  m_background.load(bitmap);
  ASSERT_TRUE(m_background.loaded());
  ASSERT_TRUE(saveSettings(m_look));

  // Both values are moved away from what was saved, so only the load can bring them back.
  m_background.unload();
  m_board.held.solid = 1;
  loadSettings(m_look);
  EXPECT_TRUE(m_background.loaded());
  EXPECT_EQ(m_board.held.solid, 0u);

  ASSERT_TRUE(QFile::remove(QString::fromStdString(bitmap)));
  loadSettings(m_look);
  EXPECT_FALSE(m_background.loaded());
  // The saved choice of a bitmap stays in force although the file is gone; the fill below has to
  // fall back to the colour by itself.
  EXPECT_EQ(m_board.held.solid, 0u);
  Display display;
  uint16_t pixels[4 * 2] = {};
  PixelBuffer board;
  board.pixels = reinterpret_cast<uint8_t*>(pixels);
  board.width = 4;
  board.height = 2;
  // Four pixels of two bytes make a pitch of 8, so pixels[7] is the last one on the board.
  board.pitch = 8;
  fillBackground(display, board, m_background, static_cast<Pixel16>(m_board.held.colour), m_board.held.solid,
                 m_board.held.tile);
  EXPECT_EQ(pixels[0], 0x001F);
  EXPECT_EQ(pixels[7], 0x001F);
}

TEST_F(SettingsTest, EmptyPathIsOneZeroByteAndAnUnwritableFolderKeepsNothing) {
  m_background.load("");
  ASSERT_TRUE(saveSettings(m_look));
  // Even an empty path has a length of 1, for its zero byte, which makes the file 21 bytes long.
  std::vector<uint8_t> expected = u32s({0xA514, 1, 1, 1});
  expected.push_back(0);
  const std::vector<uint8_t> colour = u32s({0x000090});
  expected.insert(expected.end(), colour.begin(), colour.end());
  EXPECT_EQ(readAll(file()), expected);

  Look nowhere{m_board, m_background, m_toolbar, folderOf(m_dir) + "missing/folder/"};
  EXPECT_FALSE(saveSettings(nowhere));
  // With nothing to read and nowhere to write, the load must leave the values in effect alone.
  loadSettings(nowhere);
  EXPECT_EQ(m_board.held.colour, 0xA514u);
}

TEST_F(SettingsTest, AFullDiskLeavesTheSavedFileAsItWas) {
  ASSERT_TRUE(saveSettings(m_look));
  const std::vector<uint8_t> before = readAll(file());

  // A file size limit makes the disk look full ten bytes into the new file.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default this signal would kill the child at the limit. Once it is ignored, the write
    // fails with an error that saveSettings() can report. The limit is set in the child only, so
    // the test program keeps its own.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{10, 10};
    setrlimit(RLIMIT_FSIZE, &limit);
    m_board.held.colour = 0x1234;
    // _exit() ends the child without going back into the test framework, whose teardown would
    // remove the folder the parent still needs. The status is 0 when the save failed, as it
    // should.
    _exit(saveSettings(m_look) ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write should have failed";
  EXPECT_EQ(readAll(file()), before);
  // The pattern and the hidden flag also catch a partly written file left beside the real one
  // under a longer name.
  EXPECT_EQ(QDir(m_dir.path()).entryList({"jigsaw.entry*"}, QDir::Files | QDir::Hidden),
            QStringList{"jigsaw.entry"});
}

// A FIFO at the settings' name is no settings file: the load neither blocks nor reads it, and
// the values in effect replace it. A link placed at the name is replaced, never written through.
TEST_F(SettingsTest, AFifoOrALinkAtTheNameIsReplacedNotUsed) {
  // Opening a FIFO for reading normally waits for a writer, and there is none, so a loader that
  // simply opened it would hang the test.
  ASSERT_EQ(mkfifo(file().c_str(), 0600), 0);
  m_board.held.colour = 0x1234;
  loadSettings(m_look);
  EXPECT_EQ(m_board.held.colour, 0x1234u);
  const std::vector<uint8_t> written = readAll(file());
  ASSERT_GE(written.size(), 4u);
  // The colour is stored low byte first, so 0x34 and 0x12 join to 0x1234.
  EXPECT_EQ(written[0] | written[1] << 8, 0x1234);

  const std::string precious = folderOf(m_dir) + "precious";
  QFile::remove(QString::fromStdString(file()));
  // The link is made before its target exists. The target is then filled, so writing through the
  // link would destroy known contents.
  ASSERT_TRUE(QFile::link(QString::fromStdString(precious), QString::fromStdString(file())));
  {
    QFile target(QString::fromStdString(precious));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write("keep");
  }
  ASSERT_TRUE(saveSettings(m_look));
  EXPECT_FALSE(QFileInfo(QString::fromStdString(file())).isSymLink());
  EXPECT_EQ(readAll(file()), written);
  EXPECT_EQ(readAll(precious), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
}

}  // namespace
