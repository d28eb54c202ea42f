/*
 * Checks the objects an archive makes from its entries: the entry's tag decides the class, a name
 * has one object at a time, and each objectByName call adds a reference that releaseObject takes
 * back. Making an object and loading it are separate steps, and a loaded object holds its entry's
 * data until it is unloaded. A masked view also holds the image it names, so the order in which
 * the cache is torn down matters.
 */
#include <gtest/gtest.h>

#include "archive/archive.h"
#include "archive/masked_view.h"
#include "archive/sound_animation.h"
#include "archive/sprite_animation.h"
#include "archive_fixture.h"
#include "archive_writer.h"
#include "sprite_records.h"

namespace {

// Two pixels of one colour with all offsets zero; the content does not matter here beyond being
// loadable. The tag must have at least four characters, since four bytes are read from it.
std::vector<uint8_t> tinyImage(const char* tag) {
  fixture::Image image;
  image.tag = loadU32(reinterpret_cast<const uint8_t*>(tag));
  image.width = 2;
  image.height = 1;
  image.palette = {{1, 0x1111}};
  image.pixels = {1, 1};
  return fixture::imageRecord(image);
}

// One entry for each kind the cache must tell apart, including two that make no object. The two
// "fons" entries stand apart so that a search by tag has a first and a later match.
std::vector<uint8_t> cacheArchive() {
  FormatAWriter writer("end.kvf", PackMethod::Auto);
  writer.addEntry("still1", storedTag("fons"), tinyImage("fons"), PackMethod::Auto);
  writer.addEntry("make", storedTag("gla0"), tinyImage("gla0"), PackMethod::Auto);
  BlockRef frame = writer.addBlock(tinyImage("kdr0"), PackMethod::Auto);
  writer.addEntry("frame0", storedTag("kdr0"), tinyImage("kdr0"), PackMethod::Auto);
  writer.addEntry("vorel", storedTag("ani0"), animationRecord({frame}), PackMethod::Auto);
  writer.addEntry("talk", storedTag("aniW"), soundAnimationRecord({frame}, {}), PackMethod::Auto);
  writer.addEntry("still2", storedTag("fons"), tinyImage("fons"), PackMethod::Auto);
  writer.addEntry("end.scn", storedTag("scn0"), textEntry("gla0 make 1\n0\n"), PackMethod::Auto);
  std::vector<uint8_t> view;
  appendU32(view, storedTag("bitm"));
  // 44 counts what follows the first eight bytes up to the mask: six values (24), the row size (4)
  // and the name (16). The name therefore starts at 36 and the mask at 52.
  appendU32(view, 44);
  for (int32_t v : {0, 0, 0, 0, 2, 1})
    appendI32(view, v);
  appendU32(view, 1);
  view.resize(view.size() + 16, 0);
  putName(view.data() + 36, "make");
  // The mask's single row is 01 in its top two bits: the left pixel is drawn and the right one is
  // left alone.
  view.push_back(0x40);
  writer.addEntry("peek", storedTag("bitm"), view, PackMethod::Auto);
  return writer.finish();
}

TEST(ObjectCache, MakesOneObjectPerNameByTag) {
  std::vector<uint8_t> bytes = cacheArchive();
  Archive archive(bytes.data(), static_cast<uint32_t>(bytes.size()));
  SpriteImage* make = archive.objectByName("make");
  ASSERT_NE(make, nullptr);
  EXPECT_EQ(archive.objectByName("make"), make);
  EXPECT_STREQ(make->entryName(), "make");
  EXPECT_STREQ(make->archiveName(), "end.kvf");
  EXPECT_FALSE(make->isLoaded());  // asking does not load

  EXPECT_NE(dynamic_cast<SoundAnimation*>(archive.objectByName("talk")), nullptr);
  SpriteImage* vorel = archive.objectByName("vorel");
  EXPECT_NE(dynamic_cast<SpriteAnimation*>(vorel), nullptr);
  // Rules out a plain animation being made as the class with sounds.
  EXPECT_EQ(dynamic_cast<SoundAnimation*>(vorel), nullptr);
  EXPECT_NE(dynamic_cast<MaskedView*>(archive.objectByName("peek")), nullptr);
  // The first two entries exist, but their tags make no object; the third differs by case and the
  // last is absent.
  for (const char* none : {"frame0", "end.scn", "Make", "absent"})
    EXPECT_EQ(archive.objectByName(none), nullptr) << none;
  // Of the two entries with this tag the first in the directory wins, and it is the same cached
  // object that its name gives.
  EXPECT_EQ(archive.objectByTag(storedTag("fons")), archive.objectByName("still1"));
  EXPECT_EQ(archive.objectByTag(storedTag("xxxx")), nullptr);
}

TEST(ObjectCache, LastReleaseDestroys) {
  std::vector<uint8_t> bytes = cacheArchive();
  Archive archive(bytes.data(), static_cast<uint32_t>(bytes.size()));
  SpriteImage* make = archive.objectByName("make");
  // The result is dropped on purpose: the call adds the second reference, so two releases are
  // needed below.
  archive.objectByName("make");
  make->load();
  ASSERT_TRUE(make->isLoaded());
  archive.releaseObject(make);
  EXPECT_TRUE(make->isLoaded());  // still held once
  archive.releaseObject(make);    // unloaded and destroyed: its entry data is given back
  EXPECT_FALSE(archive.releaseEntryData("make"));
  archive.releaseObject(make);  // no longer cached: nothing happens
  SpriteImage* again = archive.objectByName("make");
  ASSERT_NE(again, nullptr);
  // Tests the state and not the address, because a new object may be placed where the old one was.
  EXPECT_FALSE(again->isLoaded());
}

TEST(ObjectCache, DestroyingTheArchiveDestroysLoadedViewsAndTheirImages) {
  // The view's image is made after the view and lies ahead of it in the cache; the view and
  // the image are both loaded. Run under the sanitizers, this catches any use after free.
  std::vector<uint8_t> bytes = cacheArchive();
  // Held by pointer so that the test decides when the archive goes, while its objects are still
  // loaded and unreleased.
  auto archive = std::make_unique<Archive>(bytes.data(), static_cast<uint32_t>(bytes.size()));
  SpriteImage* view = archive->objectByName("peek");
  view->load();
  ASSERT_TRUE(view->isLoaded());
  archive->objectByName("vorel")->load();
  archive.reset();

  archive = std::make_unique<Archive>(bytes.data(), static_cast<uint32_t>(bytes.size()));
  view = archive->objectByName("peek");
  view->load();
  archive->releaseObject(view);  // hands its image back, which then goes too
  // The view held the only reference to its image, so releasing the view must also end the image
  // and give back the data of "make".
  EXPECT_FALSE(archive->releaseEntryData("make"));
}

}  // namespace
