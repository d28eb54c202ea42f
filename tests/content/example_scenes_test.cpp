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

namespace {

const std::string kScenes = VV_SCENE_DIR;

TEST(ExampleScene, ScriptUsesEveryKeywordAndEveryObjectLoads) {
  Archive archive((kScenes + "/pond.kvf").c_str(), 0);
  ASSERT_TRUE(archive.hasDirectory());
  // The script is found by the header's name with ".kvf" replaced by ".scn".
  std::string script = archive.name();
  ASSERT_GT(script.size(), 4u);
  script = script.substr(0, script.size() - 4) + ".scn";
  ASSERT_TRUE(archive.hasEntry(script.c_str())) << script;

  EntryTextReader text(&archive);
  std::set<std::string> keywords;
  int objects = 0;
  int framesTotal = 0;
  while (const char* line = text.nextLine(script.c_str())) {
    std::istringstream words(line);
    std::string keyword, name;
    int count = -1;
    ASSERT_TRUE(static_cast<bool>(words >> keyword >> name >> count)) << line;
    keywords.insert(keyword);
    if (keyword == "arc0") continue;
    const char* values = text.nextLine(script.c_str());
    ASSERT_NE(values, nullptr) << "no timeline after " << line;
    std::istringstream timeline(values);
    int first = -1;
    ASSERT_TRUE(static_cast<bool>(timeline >> first)) << values;
    EXPECT_EQ(first, 0) << name << ": every example item starts with the scene";
    ASSERT_TRUE(archive.hasEntry(name.c_str())) << name;
    if (keyword == "wave" || keyword == "wavc") continue;
    SpriteImage* object = archive.objectByName(name.c_str());
    ASSERT_NE(object, nullptr) << name;
    object->load();
    EXPECT_TRUE(object->isLoaded()) << name;
    if (auto* animation = dynamic_cast<SpriteAnimation*>(object)) {
      // Every frame reads, and the figures really move between frames.
      std::set<std::pair<int, int>> places;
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
  EXPECT_FALSE(archive.hasEntry("still.scn"));
  SpriteImage* still = archive.objectByTag(kTagStill);
  ASSERT_NE(still, nullptr);
  still->load();
  ASSERT_TRUE(still->isLoaded());
  EXPECT_EQ(still->geometry().width, 320);
  EXPECT_EQ(still->geometry().height, 240);
}

}  // namespace
