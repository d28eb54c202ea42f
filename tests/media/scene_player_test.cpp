/*
 * Opens scene archives built in memory from short scripts and checks what is drawn, which sounds
 * start and stop, and why an archive is refused. A script gives an object line with kind, entry
 * name and count, followed by a line of values. The fixture images are solid and differ in colour,
 * so one pixel tells which object is in front and which frame is showing. Drawing also steps a
 * running animation, so the number and order of draws matter.
 */
#include "media/scene_player.h"

#include <gtest/gtest.h>

#include "archive/sprite_image.h"
#include "media/picture_codes.h"
#include "media/scene_archive.h"
#include "media_fixtures.h"
#include "scene_fixtures.h"

namespace {

// The member order matters: members are destroyed in reverse, so the opening goes before the bytes
// it was opened from.
struct OpenedScene {
  std::vector<uint8_t> bytes;
  SceneArchiveOpening opening;
};

// The ASSERT macros return from the function they stand in and need it to be void, so the scene is
// filled in through a pointer. A failure here ends this helper, not the test that called it.
void openScene(const std::string& script, OpenedScene* scene, bool playing = true,
               SpriteSounds* sounds = nullptr) {
  scene->bytes = sceneArchive("forest.kvf", script);
  ASSERT_TRUE(openSceneArchiveBytes(scene->bytes.data(), static_cast<uint32_t>(scene->bytes.size()), 0,
                                    playing, &scene->opening, sounds));
  ASSERT_EQ(scene->opening.kind, kKindScene);
}

// Counts as a full draw, so on a running animation each call also moves to the next frame. It
// returns 0x1234, the fill, when nothing was drawn.
Pixel16 drawnColour(ScenePlayer& player) {
  OwnedBuffer target(4, 3, 0x1234);
  player.draw(target.buffer);
  return target.at(2, 1);
}

TEST(ScenePlayer, FirstObjectLineIsDrawnInFront) {
  struct Case {
    const char* script;
    Pixel16 expected;
  };
  // In the third case the value 5 lies past the last of the three frames, 2, so the animation
  // shows nothing and the background is seen. In the fourth the "arc0" line makes no item, which
  // leaves two. In the fifth a count of 0 gives the animation no frame to show.
  for (const Case& c : {Case{"fon0 bg 1\n0\nani0 anim 1\n0\n", kBackground16},
                        Case{"ani0 anim 1\n0\nfon0 bg 1\n0\n", kFrame16[0]},
                        Case{"ani0 anim 1\n5\nfon0 bg 1\n0\n", kBackground16},
                        Case{"arc0 other 0\nani0 anim 1\n0\nfon0 bg 1\n0\n", kFrame16[0]},
                        Case{"ani0 anim 0\n\nfon0 bg 1\n0\n", kBackground16}}) {
    OpenedScene scene;
    openScene(c.script, &scene);
    ScenePlayer& player = *scene.opening.scene;
    EXPECT_EQ(player.frameWidth(), 8u) << c.script;
    EXPECT_EQ(player.frameHeight(), 6u) << c.script;
    EXPECT_EQ(scene.opening.width, 8u);
    EXPECT_EQ(player.items().size(), 2u) << c.script;
    EXPECT_EQ(drawnColour(player), c.expected) << c.script;
  }
}

TEST(ScenePlayer, IdleObjectIsNeverLoaded) {
  OpenedScene scene;
  openScene("ani0 anim 3\n5 0 0\nfon0 bg 1\n0\n", &scene);
  // The animation is the first object in the script yet the last item: items are held in the
  // reverse of the script's order.
  const SceneItem& anim = scene.opening.scene->items().back();
  ASSERT_EQ(anim.itemKind, kItemAnimation);
  EXPECT_EQ(anim.values, (std::vector<int32_t>{5, 0, 0}));
  // Nothing has been drawn at this point, so this covers opening alone. The first value, 5, names
  // no frame of the three.
  EXPECT_FALSE(anim.object->isLoaded());
}

TEST(ScenePlayer, PauseFreezesTheAnimationAndPlayResumesIt) {
  OpenedScene scene;
  openScene("anic anim 1\n0\nfon0 bg 1\n0\n", &scene);
  ScenePlayer& player = *scene.opening.scene;
  // A draw shows the current frame and then steps. After frames 0 and 1 the current one is 2,
  // which the pause holds for both draws. The first draw after resuming still shows 2, and the
  // next one goes on to 0.
  EXPECT_EQ(drawnColour(player), kFrame16[0]);
  EXPECT_EQ(drawnColour(player), kFrame16[1]);
  player.control(kPlayOff, 0);
  EXPECT_EQ(drawnColour(player), kFrame16[2]);
  EXPECT_EQ(drawnColour(player), kFrame16[2]);
  player.control(kPlayOn, 0);
  EXPECT_EQ(drawnColour(player), kFrame16[2]);
  EXPECT_EQ(drawnColour(player), kFrame16[0]);  // "anic" wraps round
}

TEST(ScenePlayer, SceneOpenedWithAnimationOffStartsPaused) {
  OpenedScene scene;
  openScene("ani0 anim 1\n0\n", &scene, false);
  ScenePlayer& player = *scene.opening.scene;
  EXPECT_EQ(player.frameWidth(), 0u);  // no "fon0": nothing to draw into
  for (const SceneItem& item : player.items())
    EXPECT_EQ(item.active, 0);
  OwnedBuffer target(4, 3, 0x1234);
  player.draw(target.buffer);
  // Without a background the frame size is 0 and draw must leave the target's fill in place.
  EXPECT_EQ(target.at(0, 0), 0x1234);
}

TEST(ScenePlayer, SoundsPlayAgainAfterSoundOffAndOn) {
  // Declared outside the block because the scene still reports to it while being destroyed, and
  // the log is read after that.
  RecordedSounds sounds;
  {
    OpenedScene scene;
    openScene("wave hello 1\n0\nwavc loop 1\n0\nwave idle 1\n7\n", &scene, true, &sounds);
    ScenePlayer& player = *scene.opening.scene;
    // "idle" has the value 7 and starts no sound. On opening, the sounds start in script order;
    // the switches below go through them in reverse, so "loop" comes before "hello".
    EXPECT_EQ(sounds.calls, (std::vector<std::string>{"play hello 100", "loop loop 100"}));
    sounds.calls.clear();
    player.control(kSoundOff, 0);
    player.control(kSoundOn, 0);
    EXPECT_EQ(sounds.calls,
              (std::vector<std::string>{"stop loop", "stop hello", "loop loop 100", "play hello 100"}));
    // A restored puzzle sends PON: the counts stand at 1, and a later switch does not replay.
    sounds.calls.clear();
    player.control(kPlayOn, 1);
    player.control(kSoundOff, 0);
    player.control(kSoundOn, 0);
    EXPECT_EQ(sounds.calls, (std::vector<std::string>{"stop loop", "stop hello"}));
    // Cleared as the last step in the block, so the final check sees just the calls made by the
    // scene's destruction.
    sounds.calls.clear();
  }
  // The items discard their sounds before the archive goes.
  EXPECT_EQ(sounds.calls,
            (std::vector<std::string>{"discard idle", "discard loop", "discard hello", "discard all"}));
}

TEST(ScenePlayer, GarbageLinesAndHugeCountsAreSkipped) {
  OpenedScene scene;
  openScene(
      "\n  \nxy\nzzzz nothing 4\nani0\nani0 missing 1\n0\nani0 anim 4000000000\n0 1 2\n"
      "gla0 waytoolongentryname 1\n0\nfon0 bg -3\n0\nfon0 bg 1\n0 x 9",
      &scene);
  ScenePlayer& player = *scene.opening.scene;
  EXPECT_EQ(player.frameWidth(), 8u);
  ASSERT_EQ(player.items().size(), 3u);
  // The last item is the first object line that was kept, so the lines before it, "ani0 missing 1"
  // included, made no item. The count is stored as written, and 4000000000 needs the unsigned
  // type. The values hold the three numbers actually present and are not sized from the count.
  EXPECT_EQ(player.items().back().valueCount, 4000000000u);
  EXPECT_EQ(player.items().back().values.size(), 3u);
  EXPECT_EQ(drawnColour(player), kFrame16[0]);
}

TEST(SceneArchive, OpensByTheHeaderNameOrAsAStillPicture) {
  SceneArchiveOpening opening;
  // The script is found by the header's name whatever the file is called.
  const std::vector<uint8_t> scene = sceneArchive("forest.kvf", "fon0 bg 1\n0\n");
  const std::string path = fixtureDir() + "/renamed.kvf";
  writeFileBytes(path, scene);
  ASSERT_TRUE(openSceneArchive(path.c_str(), 0, true, &opening));
  EXPECT_EQ(opening.kind, kKindScene);

  const std::vector<uint8_t> still = sceneArchive("lake.kvf", "", true);
  // Reuses the opening that still holds the scene, so kind, size and picture must all be replaced.
  ASSERT_TRUE(openSceneArchiveBytes(still.data(), static_cast<uint32_t>(still.size()), 0, true, &opening));
  EXPECT_EQ(opening.kind, kKindArchivePicture);
  EXPECT_EQ(opening.width, 5u);
  EXPECT_EQ(opening.height, 3u);
  OwnedBuffer target(10, 6, 0);
  opening.picture->drawInto(target.buffer);
  // The 5 x 3 still is stretched to 10 x 6, so the far corner must be covered too. Cyan, 0x00FFFF,
  // becomes 0x07FF in 5-6-5 pixels: no red, all green and blue bits set.
  EXPECT_EQ(target.at(9, 5), 0x07FF);

  EXPECT_STREQ(opening.reason, "");
}

// An archive that does not open says why: no directory, or nothing in it to show.
TEST(SceneArchive, RefusesWithAReason) {
  SceneArchiveOpening opening;
  const std::vector<uint8_t> neither = sceneArchive("empty.kvf", "");
  const uint8_t junk[64] = {1, 2, 3};
  struct Case {
    const uint8_t* data;
    size_t size;
    const char* reason;
  };
  // The last two cases share the same bytes and differ in size alone, so a length of 0 has to be
  // noticed before the content is looked at.
  for (const Case& c : {Case{neither.data(), neither.size(), "neither a script nor a still image"},
                        Case{junk, sizeof junk, "no directory entries"}, Case{junk, 0, "no bytes"}}) {
    EXPECT_FALSE(openSceneArchiveBytes(c.data, static_cast<uint32_t>(c.size), 0, true, &opening));
    EXPECT_STREQ(opening.reason, c.reason);
    EXPECT_EQ(opening.scene, nullptr);
    EXPECT_EQ(opening.picture, nullptr);
  }
  EXPECT_FALSE(openSceneArchive("/nonexistent/x.kvf", 0, true, &opening));
  // A path that cannot be opened gets a reason of its own, different from the one for zero bytes
  // in memory.
  EXPECT_STREQ(opening.reason, "no archive header");
}

}  // namespace
