// The example scene archives, read through the program's archive reader, text reader and
// sprite cache, as the scene player will read them.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "archive/archive.h"
#include "archive/archive_tags.h"
#include "archive/entry_text_reader.h"
#include "archive/sprite_animation.h"
#include "archive/sprite_image.h"
#include "media/picture_codes.h"
#include "media/scene_archive.h"

namespace {

// Tests the two example archives, pond.kvf and still.kvf, at two levels. The first two tests look
// inside with Archive, finding entries by name or tag and loading them as sprites. The last two go
// through openSceneArchive and check which kind of content it reports and what it hands back. Each
// test opens its archive afresh, so they share only this directory path.
const std::string kScenes = VV_SCENE_DIR;

TEST(ExampleScene, ScriptUsesEveryKeywordAndEveryObjectLoads) {
  Archive archive((kScenes + "/pond.kvf").c_str(), 0);
  ASSERT_TRUE(archive.hasDirectory());
  // The script is found by the header's name with ".kvf" replaced by ".scn".
  std::string script = archive.name();
  // Keeps the subtraction below from wrapping on a short name. For example, "pond.kvf" loses four
  // characters and becomes "pond.scn".
  ASSERT_GT(script.size(), 4u);
  script = script.substr(0, script.size() - 4) + ".scn";
  ASSERT_TRUE(archive.hasEntry(script.c_str())) << script;

  EntryTextReader text(&archive);
  std::set<std::string> keywords;
  int objects = 0;
  int framesTotal = 0;
  // Each pass takes one item line of keyword, name and count, and, except after arc0, the timeline
  // line that follows it. The loop ends when the reader returns null.
  while (const char* line = text.nextLine(script.c_str())) {
    std::istringstream words(line);
    std::string keyword, name;
    int count = -1;
    ASSERT_TRUE(static_cast<bool>(words >> keyword >> name >> count)) << line;
    keywords.insert(keyword);
    if (keyword == "arc0") continue;
    // This also moves the reader past the timeline, so the next pass starts on an item line again.
    const char* values = text.nextLine(script.c_str());
    ASSERT_NE(values, nullptr) << "no timeline after " << line;
    std::istringstream timeline(values);
    int first = -1;
    ASSERT_TRUE(static_cast<bool>(timeline >> first)) << values;
    EXPECT_EQ(first, 0) << name << ": every example item starts with the scene";
    ASSERT_TRUE(archive.hasEntry(name.c_str())) << name;
    // Sounds only have to be present in the archive; they are not loaded as sprites or counted in
    // objects.
    if (keyword == "wave" || keyword == "wavc") continue;
    SpriteImage* object = archive.objectByName(name.c_str());
    ASSERT_NE(object, nullptr) << name;
    object->load();
    EXPECT_TRUE(object->isLoaded()) << name;
    if (auto* animation = dynamic_cast<SpriteAnimation*>(object)) {
      // Every frame reads, and the figures really move between frames.
      std::set<std::pair<int, int>> places;
      // Collects the distinct top-left corners over all frames. An animation that changes its
      // picture but stays in one place leaves a single corner and fails.
      for (uint32_t f = 0; f < animation->frameCount(); ++f) {
        animation->message(sprite_message::kFaze, static_cast<int32_t>(f));
        EXPECT_EQ(animation->currentFrame(), static_cast<int32_t>(f)) << name;
        places.insert({animation->geometry().left(), animation->geometry().top()});
      }
      EXPECT_GT(places.size(), 1u) << name;
      framesTotal += static_cast<int>(animation->frameCount());
    }
    ++objects;
  }
  // The sets must be equal, so an unknown keyword fails just as a missing one does.
  EXPECT_EQ(keywords, (std::set<std::string>{"ani0", "anic", "aniw", "ancw", "gla0", "fon0", "bitm", "wave",
                                             "wavc", "arc0"}));
  EXPECT_EQ(objects, 8);
  EXPECT_GT(framesTotal, 30);
  EXPECT_EQ(archive.entryTag("frog"), kTagSoundAnimation);
  EXPECT_EQ(archive.entryTag("window"), kTagMaskedView);
}

TEST(ExampleScene, StillArchiveShowsItsFonsPicture) {
  Archive archive((kScenes + "/still.kvf").c_str(), 0);
  ASSERT_TRUE(archive.hasDirectory());
  // With no script to name the picture, it is looked up by its tag instead.
  EXPECT_FALSE(archive.hasEntry("still.scn"));
  SpriteImage* still = archive.objectByTag(kTagStill);
  ASSERT_NE(still, nullptr);
  still->load();
  ASSERT_TRUE(still->isLoaded());
  EXPECT_EQ(still->geometry().width, 320);
  EXPECT_EQ(still->geometry().height, 240);
}

TEST(ExampleScene, PlaysInTheScenePlayer) {
  SceneArchiveOpening opening;
  ASSERT_TRUE(openSceneArchive((kScenes + "/pond.kvf").c_str(), 0, true, &opening));
  EXPECT_EQ(opening.kind, kKindScene);
  ASSERT_NE(opening.scene, nullptr);
  // The meadow sizes the frame; every object line makes an item and starts it.
  EXPECT_EQ(opening.width, 320u);
  EXPECT_EQ(opening.height, 240u);
  EXPECT_EQ(opening.scene->items().size(), 10u);
  for (const SceneItem& item : opening.scene->items())
    EXPECT_TRUE(item.started);

  std::vector<uint16_t> first(320 * 240), later(320 * 240);
  PixelBuffer target;
  target.width = 320;
  target.height = 240;
  target.pitch = 640;
  target.pixels = reinterpret_cast<uint8_t*>(first.data());
  opening.scene->draw(target);
  target.pixels = reinterpret_cast<uint8_t*>(later.data());
  // The first buffer holds the first draw and this one ends with the seventh. Nothing but draw is
  // called in between, so any difference comes from drawing.
  for (int tick = 0; tick < 6; ++tick)
    opening.scene->draw(target);
  // Each differing pixel adds one; more than 300 of the 76800 must change.
  int moved = 0;
  for (size_t i = 0; i < first.size(); ++i)
    moved += first[i] != later[i];
  EXPECT_GT(moved, 300);
  // The willow, the first object line, is drawn last: in front of the meadow.
  EXPECT_NE(later[200 * 320 + 50], first[200 * 320 + 300]);
}

TEST(ExampleScene, StillArchiveOpensAsAPicture) {
  SceneArchiveOpening opening;
  ASSERT_TRUE(openSceneArchive((kScenes + "/still.kvf").c_str(), 0, true, &opening));
  EXPECT_EQ(opening.kind, kKindArchivePicture);
  EXPECT_NE(opening.picture, nullptr);
  EXPECT_EQ(opening.width, 320u);
  EXPECT_EQ(opening.height, 240u);
}

}  // namespace
