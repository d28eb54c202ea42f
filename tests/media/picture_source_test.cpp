/*
 * Drives a picture source through open, control, draw and drawPreview, with files made by ffmpeg
 * and by the metafile and scene writers. The tests follow how the end of a name picks the kind,
 * how commands reach a video or a scene, and how a preview lands in a 32-bit pixel buffer. A fake
 * host supplies a size and the animation switch and logs the button notifications in order. After
 * a failed open, drawing must leave the target as it was.
 */
#include "media/picture_source.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "media/avi_source.h"
#include "media/picture_codes.h"
#include "media/picture_host.h"
#include "media/picture_scaling.h"
#include "media/scene_player.h"
#include "media_fixtures.h"
#include "metafile_writer.h"
#include "scene_fixtures.h"

namespace {

// One object plays both roles, so tests pass it twice. No fixture is 320 x 200 itself, so a source
// reporting that size has taken it from here.
struct Host : PictureHost, AnimationButton {
  bool animation = true;
  std::vector<uint32_t> button;
  bool animationOn() const override { return animation; }
  int32_t pictureWidth() const override { return 320; }
  int32_t pictureHeight() const override { return 200; }
  void setAnimationButton(uint32_t notification) override { button.push_back(notification); }
};

std::string copyAs(const std::string& from, const std::string& name) {
  const std::string to = fixtureDir() + "/" + name;
  // Without overwrite_existing, a file left by an earlier run would make copy_file throw.
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
  return to;
}

std::string smallVideo() {
  return makeWithFfmpeg("small.avi", "-f lavfi -i color=c=blue:size=16x12:rate=15 -t 1 -c:v msvideo1");
}

TEST(PictureSource, PicksTheKindByTheLastThreeCharacters) {
  const std::string video = smallVideo();
  ASSERT_FALSE(video.empty());
  const std::string jpeg = makeWithFfmpeg("still.jpg", "-f lavfi -i color=c=white:size=24x10 -frames:v 1");
  ASSERT_FALSE(jpeg.empty());
  const std::string wmf = fixtureDir() + "/plain.wmf";
  // This metafile has no placeable header and states no size, so the host's 320 x 200 is expected.
  // The enhanced one below takes its size from its bounds: 110 - 10 = 100 by 60 - 10 = 50.
  writeFileBytes(wmf, WmfWriter{}.finish(false, 0, 0, 0, 0, 0));
  const std::string emf = fixtureDir() + "/drawing.EMF";
  writeFileBytes(emf, EmfWriter{}.finish(10, 10, 110, 60));
  const std::string kvf = fixtureDir() + "/scene.kvf";
  writeFileBytes(kvf, sceneArchive("forest.kvf", "fon0 bg 1\n0\n"));
  const std::string still = fixtureDir() + "/still.KvF";
  // An empty script adds no script entry, so the archive opens as its 5 x 3 still and not as a
  // scene. The mixed-case name shows that letter case does not matter.
  writeFileBytes(still, sceneArchive("lake.kvf", "", true));

  struct Case {
    std::string name;
    uint32_t kind;
    uint32_t width, height;
  };
  // "clipavi" has no dot and "photo.jpeg" ends in "peg", so the last three characters decide, not
  // an extension. "vi" is too short to choose a kind. "notreally.wmf" holds JPEG bytes and is
  // refused: a metafile name does not fall back to the content.
  const std::vector<Case> cases = {
      {copyAs(video, "PICTURE.AVI"), kKindVideo, 16, 12},
      {copyAs(video, "clipavi"), kKindVideo, 16, 12},
      {copyAs(jpeg, "photo.jpeg"), kKindJpeg, 24, 10},
      {jpeg, kKindJpeg, 24, 10},
      {wmf, kKindMetafile, 320, 200},
      {emf, kKindMetafile, 100, 50},
      {kvf, kKindScene, 8, 6},
      {still, kKindArchivePicture, 5, 3},
      {"vi", 0, 0, 0},
      {"", 0, 0, 0},
      {fixtureDir() + "/missing.avi", 0, 0, 0},
      {copyAs(jpeg, "notreally.wmf"), 0, 0, 0},
  };
  Host host;
  PictureSource source(&host, &host);
  for (const Case& c : cases) {
    const bool opened = source.open(c.name.c_str(), 0);
    EXPECT_EQ(opened, c.kind != 0) << c.name;
    EXPECT_EQ(source.isOpen(), opened) << c.name;
    EXPECT_EQ(source.kind(), c.kind) << c.name;
    EXPECT_EQ(source.naturalWidth(), c.width) << c.name;
    EXPECT_EQ(source.naturalHeight(), c.height) << c.name;
    EXPECT_STREQ(source.fileName(), c.name.c_str());
    OwnedBuffer target(7, 5, 0x1234);
    source.draw(target.buffer);
    if (!opened) {
      // The first failing case follows one that opened, so this also shows that a failed open lets
      // go of the previous picture.
      EXPECT_EQ(target.at(6, 4), 0x1234) << c.name;
    }
  }
}

TEST(PictureSource, ControlPassesCommandsOnAndSetsTheButton) {
  Host host;
  PictureSource source(&host, &host);
  EXPECT_EQ(source.control(kPlayOn, 0), 0u);
  EXPECT_TRUE(host.button.empty());  // nothing open: the button is left alone

  ASSERT_TRUE(source.open(smallVideo().c_str(), 0));
  EXPECT_TRUE(source.playing());
  ASSERT_NE(source.video(), nullptr);
  source.control(kPlayOff, 0);
  host.animation = false;
  source.control(kStartStop, 0);
  EXPECT_FALSE(source.playing());
  // The notification follows the host's animation switch, not the command: kPlayOff with the
  // switch on still gives latched, and kStartStop with it off gives released.
  EXPECT_EQ(host.button, (std::vector<uint32_t>{AnimationButton::kLatched, AnimationButton::kReleased}));
  OwnedBuffer target(4, 4);
  // Frames advance by drawing. While stopped, two draws leave the video on frame 0; once started,
  // a single draw takes it to frame 1.
  source.draw(target.buffer);
  source.draw(target.buffer);
  EXPECT_EQ(source.video()->currentFrame(), 0);
  source.control(kStartStop, 1);
  source.draw(target.buffer);
  EXPECT_EQ(source.video()->currentFrame(), 1);

  // A scene opened with animation off starts with its items paused.
  const std::string kvf = fixtureDir() + "/paused.kvf";
  writeFileBytes(kvf, sceneArchive("forest.kvf", "anic anim 1\n0\nfon0 bg 1\n0\n"));
  ASSERT_TRUE(source.open(kvf.c_str(), 0));
  for (const SceneItem& item : source.scene()->items())
    EXPECT_EQ(item.active, 0);
  source.close();
  EXPECT_EQ(source.kind(), kKindScene);  // kept until the next open
  EXPECT_FALSE(source.isOpen());
}

TEST(PictureSource, PreviewsInSourceRowOrderUpTo2000Pixels) {
  const std::string kvf = fixtureDir() + "/preview.kvf";
  writeFileBytes(kvf, sceneArchive("forest.kvf", "fon0 bg 1\n0\n"));
  PictureSource source;
  ASSERT_TRUE(source.open(kvf.c_str(), 0));
  OwnedBuffer target(8, 6);
  source.draw(target.buffer);

  // Forty header bytes, then four per pixel. At 2001 wide, one past the limit, nothing may be
  // drawn, so the first and last pixel bytes keep the 0xAB fill.
  std::vector<uint8_t> wide(40 + 2001 * 10 * 4, 0xAB);
  writePreviewHeader(wide.data(), 2001, 10);
  source.drawPreview(wide.data());
  EXPECT_EQ(wide[40], 0xAB);
  EXPECT_EQ(wide.back(), 0xAB);

  std::vector<uint8_t> big(40 + 2000 * 2000 * 4, 0xAB);
  // Exactly 2000 on both sides is still drawn, and the limit has to hold for a negative height
  // too.
  writePreviewHeader(big.data(), 2000, -2000);
  source.drawPreview(big.data());
  uint32_t first, last;
  std::memcpy(&first, big.data() + 40, 4);
  std::memcpy(&last, big.data() + big.size() - 4, 4);
  EXPECT_EQ(first, pixelToRgb32(kBackground16));
  EXPECT_EQ(last, pixelToRgb32(kBackground16));
  // Pins the conversion itself: five red bits widen to F8, not FF.
  EXPECT_EQ(first, 0x00F80000u);
}

}  // namespace
