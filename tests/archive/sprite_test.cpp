/*
 * Drives still images, animations, animations with sounds and masked views through an archive, and
 * compares the pixels they draw with values worked out by hand. Records are built in memory,
 * packed by FormatAWriter and opened by Fixture; objects are then steered by messages or direct
 * calls and drawn into a Target. Objects draw only once loaded, which either load or the kShow
 * message does. Damaged records must leave the object unloaded, the target untouched and no entry
 * data held.
 */
#include <gtest/gtest.h>

#include <string>

#include "archive/archive.h"
#include "archive/masked_view.h"
#include "archive/sound_animation.h"
#include "archive/sprite_animation.h"
#include "archive/sprite_sounds.h"
#include "archive_fixture.h"
#include "archive_writer.h"
#include "sprite_records.h"

namespace {

using namespace sprite_message;

// Occurs in none of the palettes here, so a pixel with this value was not drawn.
constexpr uint16_t kBackground = 0x7777;

// A 16-bit target whose rows are padded beyond their pixels, as display surfaces are.
struct Target {
  int32_t width, height, pitch;
  std::vector<uint8_t> bytes;
  PixelBuffer buffer;

  Target(int32_t w, int32_t h)
      : width(w), height(h), pitch(w * 2 + 6), bytes(static_cast<size_t>(pitch) * h) {
    buffer.pixels = bytes.data();
    buffer.width = w;
    buffer.height = h;
    buffer.pitch = pitch;
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x)
        buffer.row16(y)[x] = kBackground;
    }
  }
  uint16_t at(int32_t x, int32_t y) const { return buffer.row16(y)[x]; }
};

// A 3 x 2 image: index 1 is 0x1234, index 5 is the transparent value 0, index 9 is 0x0F0F.
fixture::Image sampleImage(const char* tag) {
  fixture::Image image;
  image.tag = loadU32(reinterpret_cast<const uint8_t*>(tag));
  // Anchor and shift cancel out, 10 - 10 and 20 - 20, so the image's top-left lands at (0, 0)
  // until it is moved.
  image.anchorX = 10;
  image.anchorY = 20;
  image.dx = -10;
  image.dy = -20;
  image.width = 3;
  image.height = 2;
  image.palette = {{1, 0x1234}, {5, 0x0000}, {9, 0x0F0F}};
  // Row 0 is 0x1234, 0, 0x0F0F and row 1 is 0x0F0F, 0x1234, 0; the rows differ, so a mixed-up row
  // shows.
  image.pixels = {1, 5, 9, 9, 1, 5};
  return image;
}

std::vector<uint8_t> archiveOf(
    const std::vector<std::tuple<std::string, std::string, std::vector<uint8_t>>>& entries) {
  FormatAWriter writer("sprites.kvf", PackMethod::Auto);
  for (const auto& [name, tag, data] : entries) {
    // Copies the tag into a terminated array for storedTag; a tag needs at least four characters.
    char t[5] = {tag[0], tag[1], tag[2], tag[3], 0};
    writer.addEntry(name, storedTag(t), data, PackMethod::Auto);
  }
  return writer.finish();
}

// Owns the bytes together with the archive reading them. Members are destroyed in reverse order,
// so the archive goes first. A sounds object passed in must outlive the Fixture, because the
// archive calls it while being destroyed.
struct Fixture {
  std::vector<uint8_t> bytes;
  std::unique_ptr<Archive> archive;
  explicit Fixture(std::vector<uint8_t> b, SpriteSounds* sounds = nullptr) : bytes(std::move(b)) {
    archive = std::make_unique<Archive>(bytes.data(), static_cast<uint32_t>(bytes.size()));
    archive->setSounds(sounds);
  }
  SpriteImage* object(const char* name) { return archive->objectByName(name); }
};

TEST(SpriteImage, TransparentValueZeroLeavesTheTarget) {
  Fixture f(archiveOf({{"glass", "gla0", fixture::imageRecord(sampleImage("gla0"))},
                       {"back", "fon0", fixture::imageRecord(sampleImage("fon0"))}}));
  SpriteImage* glass = f.object("glass");
  SpriteImage* back = f.object("back");
  Target t(4, 3);
  glass->draw(t.buffer);  // unloaded: nothing
  EXPECT_EQ(t.at(0, 0), kBackground);
  // kShow loads both images; glass is transparent where its value is 0, while back writes that
  // value like the others.
  glass->message(kShow, 0);
  back->message(kShow, 0);
  ASSERT_TRUE(glass->isLoaded() && back->isLoaded());
  glass->draw(t.buffer);
  EXPECT_EQ(t.at(0, 0), 0x1234);
  EXPECT_EQ(t.at(1, 0), kBackground);  // index 5
  EXPECT_EQ(t.at(2, 0), 0x0F0F);
  EXPECT_EQ(t.at(2, 1), kBackground);
  EXPECT_EQ(t.at(3, 0), kBackground);
  // Moves the image by one each way, so its pixel (1, 0) with value 0 lands on (2, 1), which glass
  // left alone.
  back->setPosition(1, 1);
  back->draw(t.buffer);
  EXPECT_EQ(t.at(2, 1), 0x0000);  // opaque: index 5 writes black
  EXPECT_EQ(t.at(3, 2), 0x0000);
  EXPECT_EQ(t.at(1, 1), 0x1234);
  back->message(kHide, 0);
  EXPECT_FALSE(back->isLoaded());
  EXPECT_FALSE(f.archive->releaseEntryData("back"));  // hiding gave the data back
}

TEST(SpriteImage, ClippedAtEveryEdge) {
  // An opaque image is used so that its 0 pixels are written; with a transparent one they could
  // not be told from clipped pixels.
  Fixture f(archiveOf({{"back", "fon0", fixture::imageRecord(sampleImage("fon0"))}}));
  SpriteImage* back = f.object("back");
  back->load();
  const std::vector<uint16_t> image = {0x1234, 0x0000, 0x0F0F, 0x0F0F, 0x1234, 0x0000};
  // Offsets that put the image across each edge, at the corners, and wholly outside.
  const std::vector<std::pair<int32_t, int32_t>> offsets = {
      {-2, 0}, {3, 1}, {1, -1}, {0, 2}, {-1, -1}, {4, 3}, {-3, 0}, {5, 0}, {0, -2}, {0, 4}, {-100000, 5}};
  for (auto [ox, oy] : offsets) {
    Target t(5, 4);
    back->setPosition(ox, oy);
    back->draw(t.buffer);
    for (int32_t y = 0; y < 4; ++y) {
      for (int32_t x = 0; x < 5; ++x) {
        // Works back from the target pixel to the image pixel without any clipping, so the
        // expected value does not depend on the arithmetic under test.
        int32_t sx = x - ox;
        int32_t sy = y - oy;
        uint16_t expected =
            (sx >= 0 && sx < 3 && sy >= 0 && sy < 2) ? image[static_cast<size_t>(sy * 3 + sx)] : kBackground;
        EXPECT_EQ(t.at(x, y), expected) << "offset " << ox << "," << oy << " pixel " << x << "," << y;
      }
    }
    // Nothing in the padding after each row was touched.
    for (int32_t y = 0; y < 4; ++y) {
      // Five pixels take bytes 0 to 9, and the pitch of 16 leaves 10 to 15 as padding.
      for (int32_t b = 10; b < t.pitch; ++b)
        EXPECT_EQ(t.bytes[static_cast<size_t>(y * t.pitch + b)], 0);
    }
  }
}

TEST(SpriteImage, DrawAtPlacesTheTopLeftAndHitTests) {
  Fixture f(archiveOf({{"glass", "gla0", fixture::imageRecord(sampleImage("gla0"))},
                       {"back", "fons", fixture::imageRecord(sampleImage("fons"))}}));
  SpriteImage* glass = f.object("glass");
  SpriteImage* back = f.object("back");
  // An image that is not loaded cannot be hit.
  EXPECT_EQ(glass->hitTest(0, 0), nullptr);
  glass->load();
  back->load();
  Target t(6, 4);
  glass->moveBy(1, 0);
  // The offset (1, 0) is added to the place asked for, (2, 2). The anchor is changed only for the
  // length of the call.
  glass->drawAt(t.buffer, 2, 2);  // top-left at (3, 2)
  EXPECT_EQ(t.at(3, 2), 0x1234);
  EXPECT_EQ(t.at(5, 2), 0x0F0F);
  EXPECT_EQ(glass->geometry().anchorX, 10);  // the anchor is back in place
  // Offset (1, 0): the image covers x 1..3, y 0..1.
  EXPECT_EQ(glass->hitTest(1, 0), glass);
  // Less the offset this is image pixel (1, 0), whose value is 0.
  EXPECT_EQ(glass->hitTest(2, 0), nullptr);  // a transparent pixel
  EXPECT_EQ(glass->hitTest(4, 0), nullptr);
  // The same 0 value does count here, since this kind is tested by its rectangle; being unmoved,
  // it covers x 0..2 and y 0..1.
  EXPECT_EQ(back->hitTest(1, 0), back);  // rectangle: every pixel hits
  EXPECT_EQ(back->hitTest(2, 1), back);
  EXPECT_EQ(back->hitTest(3, 0), nullptr);
  EXPECT_EQ(back->hitTest(-1, 0), nullptr);
  glass->message(kSetZPlace, 42);
  EXPECT_EQ(glass->message(kGetZPlace, 0), 42u);
  // An unknown message is ignored and answers 0.
  EXPECT_EQ(glass->message(0x12345678, 1), 0u);
}

// Frames of one pixel whose top-left is at (10 * i, i): a walk moves on by the last frame's
// place at every turn.
std::vector<uint8_t> animationArchive(uint32_t frames, bool withSounds,
                                      const std::vector<FrameSound>& sounds = {}) {
  FormatAWriter writer("anim.kvf", PackMethod::Auto);
  std::vector<BlockRef> refs;
  // Frames are written as loose blocks before the entry, because the animation record holds their
  // places.
  for (uint32_t i = 0; i < frames; ++i) {
    fixture::Image frame;
    frame.tag = storedTag("kdr0");
    frame.anchorX = static_cast<int32_t>(10 * i);
    frame.anchorY = static_cast<int32_t>(i);
    frame.width = 1;
    frame.height = 1;
    // The colour is 0x100 + i, so the pixel drawn tells which frame it came from.
    frame.palette = {{1, static_cast<uint16_t>(0x100 + i)}};
    frame.pixels = {1};
    // Alternating the method makes one animation read blocks of both kinds.
    refs.push_back(writer.addBlock(fixture::imageRecord(frame), i % 2 ? PackMethod::Lzss : PackMethod::Lzh));
  }
  if (withSounds) {
    writer.addEntry("anim", storedTag("aniW"), soundAnimationRecord(refs, sounds), PackMethod::Auto);
  } else {
    writer.addEntry("anim", storedTag("ani0"), animationRecord(refs), PackMethod::Auto);
  }
  return writer.finish();
}

TEST(SpriteAnimation, CycleModes) {
  struct Case {
    uint32_t frames;
    int32_t mode;
    std::vector<int32_t> expected;  // the frame after load, then after each step
  };
  // Modes 0 and 3 stay on the last frame and 1 starts again at 0. Mode 2 runs back and forth,
  // showing the last frame twice but frame 0 once. Mode 4 goes from the last frame to 1, skipping
  // 0, and 7, which is none of these, stops like 0.
  const std::vector<Case> cases = {
      {3, 0, {0, 1, 2, 2, 2}}, {3, 1, {0, 1, 2, 0, 1, 2, 0}}, {4, 2, {0, 1, 2, 3, 3, 2, 1, 0, 1, 2, 3, 3}},
      {3, 3, {0, 1, 2, 2, 2}}, {3, 4, {0, 1, 2, 1, 2, 1, 2}}, {3, 7, {0, 1, 2, 2}},
  };
  for (const Case& c : cases) {
    Fixture f(animationArchive(c.frames, false));
    auto* anim = dynamic_cast<SpriteAnimation*>(f.object("anim"));
    ASSERT_NE(anim, nullptr);
    // The mode is set before loading and must survive it.
    anim->message(kCycle, c.mode);
    anim->message(kShow, 0);
    ASSERT_TRUE(anim->isLoaded());
    // The first value is the frame shown after loading, before any step; the loop then takes one
    // step for each further value.
    std::vector<int32_t> seen{static_cast<int32_t>(anim->message(kFrameGet, 0))};
    while (seen.size() < c.expected.size()) {
      anim->message(kNext, 0);
      seen.push_back(static_cast<int32_t>(anim->message(kFrameGet, 0)));
    }
    EXPECT_EQ(seen, c.expected) << "mode " << c.mode;
  }
}

TEST(SpriteAnimation, WalkCarriesTheOffset) {
  Fixture f(animationArchive(3, false));
  SpriteImage* anim = f.object("anim");
  anim->message(kCycle, 4);
  anim->load();
  for (int turn = 1; turn <= 3; ++turn) {
    anim->message(kNext, 0);  // frame 1 or, after a turn, 1 again
    anim->message(kNext, 0);  // frame 2
    // Wide enough for the third turn, where the pixel stands at (60, 6).
    Target t(80, 8);
    anim->draw(t.buffer);
    // Frame 2 stands at (20, 2) plus the carried offset of (20, 2) per completed turn.
    int32_t x = 20 + 20 * (turn - 1);
    int32_t y = 2 + 2 * (turn - 1);
    EXPECT_EQ(anim->offsetX(), 20 * (turn - 1));
    EXPECT_EQ(t.at(x, y), 0x102) << "turn " << turn;
  }
}

TEST(SpriteAnimation, FazeStepAndFrameGet) {
  Fixture f(animationArchive(3, false));
  auto* anim = dynamic_cast<SpriteAnimation*>(f.object("anim"));
  EXPECT_EQ(anim->frameCount(), 3u);  // from the entry size, before loading
  anim->message(kFaze, 2);            // not loaded: nothing
  EXPECT_EQ(anim->message(kFrameGet, 0), 0u);
  anim->load();
  // Frame numbers are clamped to those that exist: 7 becomes 2 here, and -3 below becomes 0.
  anim->message(kFaze, 7);
  EXPECT_EQ(anim->message(kFrameGet, 0), 2u);
  Target t(40, 4);
  anim->draw(t.buffer);
  EXPECT_EQ(t.at(20, 2), 0x102);
  anim->message(kFaze, -3);
  EXPECT_EQ(anim->message(kFrameGet, 0), 0u);
  // The step is clamped too, to the range from -1 to the last frame, so 5 gives 2 and -4 gives -1.
  anim->message(kStep, 5);
  EXPECT_EQ(anim->step(), 2);
  anim->message(kStep, -4);
  EXPECT_EQ(anim->step(), -1);
  anim->unload();
  // Unloading drops the frame table, and with it the count that the entry size gave at first.
  EXPECT_EQ(anim->frameCount(), 0u);
  anim->message(kStep, 7);  // no frames: unchanged
  EXPECT_EQ(anim->step(), -1);
  anim->load();  // reads its tables again
  EXPECT_EQ(anim->frameCount(), 3u);
  EXPECT_TRUE(anim->isLoaded());
}

// Writes each call down as text in the order it comes, so one comparison covers which sounds were
// used, how and when. A looping start has its own word and would not pass for a plain play.
class RecordingSounds : public SpriteSounds {
 public:
  void playSound(const char* name, SoundArchive*, int32_t volume) override {
    events.push_back("play " + std::string(name) + " " + std::to_string(volume));
  }
  void playSoundLooping(const char* name, SoundArchive*, int32_t) override {
    events.push_back("loop " + std::string(name));
  }
  void stopSound(const char* name, SoundArchive*) override { events.push_back("stop " + std::string(name)); }
  void discardSound(const char* name, SoundArchive*) override {
    events.push_back("discard " + std::string(name));
  }
  void discardSoundsOf(SoundArchive*) override { events.push_back("discard all"); }
  std::vector<std::string> events;
};

TEST(SoundAnimation, SoundsPlayOnlyInSilenceZero) {
  // Declared outside the block so that it is still there when the archive reports its end.
  RecordingSounds sounds;
  {
    // Frame 0 has one sound, frame 1 none and frame 2 two, which must play in the order of the
    // record.
    Fixture f(animationArchive(3, true, {{0, "hello"}, {2, "bye"}, {2, "bang"}}), &sounds);
    auto* anim = dynamic_cast<SoundAnimation*>(f.object("anim"));
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->frameCount(), 3u);
    EXPECT_EQ(anim->soundCount(), 3u);
    anim->load();
    // Loading shows frame 0, and that alone plays its sound.
    EXPECT_EQ(sounds.events, std::vector<std::string>{"play hello 100"});
    sounds.events.clear();

    anim->message(kSoundOff, 0);
    // Silence is a number and not a switch: -1 after kSoundOff, 0 after kSoundOn, and sounds play
    // at 0.
    EXPECT_EQ(anim->silence(), -1);
    anim->message(kFaze, 2);
    EXPECT_TRUE(sounds.events.empty());
    anim->message(kSoundOn, 0);
    EXPECT_EQ(anim->silence(), 0);
    anim->message(kFaze, 2);  // the frame stays, its sounds play again
    EXPECT_EQ(sounds.events, (std::vector<std::string>{"play bye 100", "play bang 100"}));
    sounds.events.clear();

    anim->message(kPlayOn, 0);
    anim->message(kPlayOn, 0);
    anim->message(kPlayOff, 0);
    // kPlayOn and kPlayOff count up and down, so two on and one off leave 1.
    EXPECT_EQ(anim->silence(), 1);
    anim->message(kSoundSet, 0);
    anim->message(kHide, 0);
    // Hiding discards the record's sounds one by one, including those of frames not shown at the
    // time.
    EXPECT_EQ(sounds.events, (std::vector<std::string>{"discard hello", "discard bye", "discard bang"}));
    sounds.events.clear();
  }
  // The sounds were already discarded one by one, so destroying the archive adds just the general
  // call.
  EXPECT_EQ(sounds.events, std::vector<std::string>{"discard all"});
}

// A masked view of the 3 x 2 "glass" image: mask rows 010 and 100 (a 1 bit leaves the target).
std::vector<uint8_t> viewRecord(const std::string& imageName, int32_t width, int32_t height,
                                uint32_t rowBytes, std::vector<uint8_t> mask) {
  std::vector<uint8_t> view;
  appendU32(view, storedTag("bitm"));
  // The 44 is 24 for the six values, 4 for the row size and 16 for the name, so the mask starts at
  // byte 52. Neither rowBytes nor the mask's length is checked, so a test can make them disagree
  // with the size.
  appendU32(view, 44);
  for (int32_t v : {0, 0, 0, 0, width, height})
    appendI32(view, v);
  appendU32(view, rowBytes);
  view.resize(view.size() + 16, 0);
  putName(view.data() + 36, imageName);
  view.insert(view.end(), mask.begin(), mask.end());
  return view;
}

TEST(MaskedView, DrawsImagePixelsWhereTheMaskIsZero) {
  // The image is opaque despite its name, so its 0 pixel at (2, 1) is written as black. The top
  // bit of a mask byte is the leftmost pixel: 0x40 gives 010 and 0x80 gives 100.
  Fixture f(archiveOf({{"glass", "fon0", fixture::imageRecord(sampleImage("fon0"))},
                       {"view", "bitm", viewRecord("glass", 3, 2, 1, {0x40, 0x80})}}));
  auto* view = dynamic_cast<MaskedView*>(f.object("view"));
  view->load();
  ASSERT_TRUE(view->isLoaded());
  Target t(5, 4);
  view->setPosition(1, 1);
  view->draw(t.buffer);
  EXPECT_EQ(t.at(1, 1), 0x1234);
  EXPECT_EQ(t.at(2, 1), kBackground);  // mask bit 1
  EXPECT_EQ(t.at(3, 1), 0x0F0F);
  EXPECT_EQ(t.at(1, 2), kBackground);
  EXPECT_EQ(t.at(2, 2), 0x1234);
  EXPECT_EQ(t.at(3, 2), 0x0000);
  EXPECT_EQ(t.at(0, 0), kBackground);
  // Shifted past the left edge: the clipped part of the mask and image follow.
  Target clipped(5, 4);
  view->setPosition(-1, 0);
  view->draw(clipped.buffer);
  // Target x 0 now shows column 1: the mask bit set there in row 0 leaves the background, while in
  // row 1 the image's 0x1234 comes through.
  EXPECT_EQ(clipped.at(0, 0), kBackground);
  EXPECT_EQ(clipped.at(1, 0), 0x0F0F);
  EXPECT_EQ(clipped.at(0, 1), 0x1234);
  // Hits lie where the mask bit is 1, in the unshifted rectangle.
  EXPECT_EQ(view->hitTest(1, 0), view);
  EXPECT_EQ(view->hitTest(0, 0), nullptr);
  view->unload();
  // Nothing else loaded the image, so unloading the view unloads it too; the view can still name
  // it afterwards.
  EXPECT_FALSE(view->image()->isLoaded());
}

// Records that promise more than they hold stay unloaded and draw nothing.
TEST(Sprites, RecordsLargerThanTheirDataStayUnloaded) {
  fixture::Image tall = sampleImage("gla0");
  // 3 x 3 needs nine pixels and the record holds six.
  tall.height = 3;  // one row more than the pixels
  fixture::Image wide = sampleImage("gla0");
  wide.width = -3;
  std::vector<uint8_t> countTooLarge = animationRecord({});
  // Byte 8 of the record is the frame count, so it now promises 1000 frames and holds none; in the
  // record with sounds below, byte 12 is the sound count.
  storeU32(countTooLarge.data() + 8, 1000);
  std::vector<uint8_t> soundsTooMany = soundAnimationRecord({}, {});
  storeU32(soundsTooMany.data() + 12, 0x10000000);
  // The first frame lies far past the end of the archive; the second is in range but claims almost
  // 2 GiB beside a size of 20.
  std::vector<uint8_t> frameBeyond = animationRecord({BlockRef{0x7FFFFF00, 600, 600}});
  std::vector<uint8_t> frameHuge = animationRecord({BlockRef{0, 0x7FFFFFFF, 20}});
  // "short" ends inside its palette. "maskcut" needs nine one-byte mask rows and has two, and
  // "narrow" gives one byte to a row of 30 pixels, which takes four. "self" names itself as its
  // image, so loading it must end instead of going round, and "noimage" names an entry that is
  // absent.
  Fixture f(archiveOf({
      {"tall", "gla0", fixture::imageRecord(tall)},
      {"wide", "gla0", fixture::imageRecord(wide)},
      {"short", "fon0", std::vector<uint8_t>(100, 0)},
      {"count", "ani0", countTooLarge},
      {"sounds", "aniW", soundsTooMany},
      {"beyond", "ani0", frameBeyond},
      {"huge", "ani0", frameHuge},
      {"maskcut", "bitm", viewRecord("tall", 3, 9, 1, {0, 0})},
      {"narrow", "bitm", viewRecord("tall", 30, 1, 1, {0})},
      {"self", "bitm", viewRecord("self", 1, 1, 1, {0})},
      {"noimage", "bitm", viewRecord("missing", 1, 1, 1, {0})},
  }));
  for (const char* name : {"tall", "wide", "short", "count", "sounds", "beyond", "huge", "maskcut", "narrow",
                           "self", "noimage"}) {
    SpriteImage* object = f.object(name);
    // Making the object succeeds even for a bad record, since the record is not loaded until it is
    // shown.
    ASSERT_NE(object, nullptr) << name;
    object->message(kShow, 0);
    // Stepping after the failed load must do no harm, whatever the object's class.
    object->message(kNext, 0);
    EXPECT_FALSE(object->isLoaded()) << name;
    Target t(4, 4);
    object->draw(t.buffer);
    object->drawAt(t.buffer, 0, 0);
    EXPECT_EQ(t.at(0, 0), kBackground) << name;
    EXPECT_FALSE(f.archive->releaseEntryData(name)) << name;  // no reference was kept
  }
}

}  // namespace
