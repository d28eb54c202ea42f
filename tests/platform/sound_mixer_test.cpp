/*
 * Plays short, known sample data through the mixer and compares the output frames, cursors and
 * return values with figures worked out by hand. A test creates a mixer at a chosen output rate,
 * fills buffers through lock and unlock, starts them, and then pulls frames with mix. Playback is
 * measured in the frames pulled, so the expected positions and lengths are exact. Output is
 * interleaved 16-bit stereo: frame i has its left sample at 2 * i and its right one just after.
 */
#include "platform/sound_mixer.h"
#include "core/wave_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Copies only the first region, which is enough because a lock from offset 0 never wraps. The data
// must not be longer than the buffer, or the lock is refused. A failed ASSERT leaves only this
// helper, and the calling test goes on.
void write(SoundBuffer& buffer, const std::vector<uint8_t>& bytes) {
  void* a = nullptr;
  void* b = nullptr;
  uint32_t na = 0, nb = 0;
  ASSERT_TRUE(buffer.lock(0, static_cast<uint32_t>(bytes.size()), &a, &na, &b, &nb));
  std::memcpy(a, bytes.data(), na);
  ASSERT_TRUE(buffer.unlock(a, na, b, nb));
}

std::vector<int16_t> mixFrames(SoundMixer& mixer, int frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  mixer.mix(out.data(), frames);
  return out;
}

uint32_t position(const SoundBuffer& buffer) {
  uint32_t p = 0;
  EXPECT_TRUE(buffer.getPosition(&p));
  return p;
}

// The last output frame that is not silent, plus one.
int soundingFrames(const std::vector<int16_t>& out) {
  int last = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    // Two samples make a frame: a last sounding sample at index 1999 belongs to frame 999 and
    // gives 1000.
    if (out[i] != 0) last = static_cast<int>(i / 2) + 1;
  }
  return last;
}

}  // namespace

TEST(SoundMixer, RefusesFormatsItCannotPlay) {
  auto mixer = SoundMixer::create(22050, 1024);
  WaveFormat adpcm = pcmWaveFormat(1, 8, 22050);
  adpcm.formatTag = 2;
  WaveFormat badAlign = pcmWaveFormat(2, 16, 22050);
  // A 16-bit stereo frame takes 4 bytes, so an alignment of 2 contradicts the other fields.
  badAlign.blockAlign = 2;
  const WaveFormat refused[] = {adpcm,
                                pcmWaveFormat(3, 8, 22050),
                                pcmWaveFormat(1, 24, 22050),
                                pcmWaveFormat(1, 8, 50),
                                pcmWaveFormat(1, 8, 300000),
                                badAlign};
  for (const WaveFormat& f : refused)
    EXPECT_EQ(mixer->createBuffer(f, 1000), nullptr);
  EXPECT_EQ(mixer->createBuffer(pcmWaveFormat(2, 16, 22050), 3), nullptr);  // less than one frame
  EXPECT_EQ(mixer->createBuffer(pcmWaveFormat(1, 8, 22050), SoundMixer::kMaxBufferBytes + 1), nullptr);
  // Exactly one frame is enough, and the buffer's rate need not be the mixer's.
  EXPECT_NE(mixer->createBuffer(pcmWaveFormat(2, 16, 48000), 4), nullptr);
}

TEST(SoundMixer, OncePlaysToTheEndThenStopsAndRewinds) {
  auto mixer = SoundMixer::create(22050, 256);
  auto buffer = mixer->createBuffer(pcmWaveFormat(1, 8, 22050), 1000);
  write(*buffer, std::vector<uint8_t>(1000, 0xC0));
  ASSERT_TRUE(buffer->play(false));
  const auto out = mixFrames(*mixer, 1500);
  // 8-bit samples are unsigned with silence at 0x80: 0xC0 is 192, less 128 is 64, times 256 is
  // 16384. A mono sound goes to both channels at full level.
  EXPECT_EQ(out[0], 64 * 256);
  EXPECT_EQ(out[1], 64 * 256);
  EXPECT_EQ(soundingFrames(out), 1000);
  EXPECT_FALSE(buffer->isPlaying());
  EXPECT_EQ(position(*buffer), 0u);
}

TEST(SoundMixer, LoopingCursorWrapsAndStopKeepsIt) {
  auto mixer = SoundMixer::create(22050, 256);
  auto buffer = mixer->createBuffer(pcmWaveFormat(1, 8, 22050), 1000);
  write(*buffer, std::vector<uint8_t>(1000, 0x90));
  ASSERT_TRUE(buffer->setPosition(100));
  ASSERT_TRUE(buffer->play(true));
  auto out = mixFrames(*mixer, 2150);
  // The samples are all non-zero, but this checks only that the last frame still sounds, after the
  // cursor has wrapped twice.
  EXPECT_EQ(soundingFrames(out), 2150);
  EXPECT_EQ(position(*buffer), 250u);  // 100 + 2150 - 2000
  ASSERT_TRUE(buffer->stop());
  // Mixing while the buffer is stopped must not move its cursor; the next play then resumes at 250
  // and reaches 260.
  mixFrames(*mixer, 300);
  EXPECT_EQ(position(*buffer), 250u);
  ASSERT_TRUE(buffer->play(true));
  mixFrames(*mixer, 10);
  EXPECT_EQ(position(*buffer), 260u);
  // Positions run from 0 to 999, so the buffer's size itself is already out of range.
  EXPECT_FALSE(buffer->setPosition(1000));
}

TEST(SoundMixer, ResamplesToTheOutputRate) {
  // 8-bit mono at 22050 lasts twice as many frames at 44100; a frequency change scales it.
  auto mixer = SoundMixer::create(44100, 1024);
  auto buffer = mixer->createBuffer(pcmWaveFormat(1, 8, 22050), 3080);
  write(*buffer, std::vector<uint8_t>(3080, 0xA0));
  buffer->play(false);
  // Pulls more than the 6160 frames expected, so the sound ends and rewinds, and the next play
  // starts from the beginning.
  auto out = mixFrames(*mixer, 8000);
  EXPECT_EQ(soundingFrames(out), 6160);
  EXPECT_EQ(out[2 * 3000], 32 * 256);

  // Now each source sample gives one output frame, so the 3080 samples last 3080 frames.
  ASSERT_TRUE(buffer->setFrequency(44100));
  buffer->play(false);
  out = mixFrames(*mixer, 8000);
  EXPECT_EQ(soundingFrames(out), 3080);
  // Zero restores the rate of the buffer's own format.
  ASSERT_TRUE(buffer->setFrequency(0));
  EXPECT_EQ(buffer->frequency(), 22050u);
  EXPECT_FALSE(buffer->setFrequency(99));
}

TEST(SoundMixer, InterpolatesBetweenSamplesAndRoundsHalvesToEven) {
  auto mixer = SoundMixer::create(44100, 64);
  const int16_t samples[] = {0, 1000, -3, 0, 3, 2};
  auto buffer = mixer->createBuffer(pcmWaveFormat(1, 16, 22050), sizeof samples);
  std::vector<uint8_t> bytes(sizeof samples);
  std::memcpy(bytes.data(), samples, sizeof samples);
  write(*buffer, bytes);
  buffer->play(false);
  // At twice the source rate, frame 2k is sample k and frame 2k + 1 is its mean with the next:
  // frame 1 is (0 + 1000) / 2 = 500, frame 3 is (1000 - 3) / 2 = 498.5. Rounding halves away from
  // zero would give 499 there, and 3 instead of 2 in frame 9.
  const auto out = mixFrames(*mixer, 12);
  // Every other output frame lies halfway between two samples: 498.5, -1.5, 1.5 and 2.5 go to
  // the even neighbour. Past the last sample when not looping, the last one holds.
  const int16_t expected[] = {0, 500, 1000, 498, -3, -2, 0, 2, 3, 2, 2, 2};
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(out[2 * i], expected[i]) << "frame " << i;
}

TEST(SoundMixer, VolumeAndPanAttenuateInHundredthsOfADecibel) {
  auto mixer = SoundMixer::create(22050, 64);
  auto buffer = mixer->createBuffer(pcmWaveFormat(2, 16, 22050), 400);
  std::vector<uint8_t> bytes(400);
  for (size_t i = 0; i < 100; ++i) {
    const int16_t frame[2] = {10000, -20000};
    std::memcpy(bytes.data() + 4 * i, frame, 4);
  }
  write(*buffer, bytes);
  struct Case {
    int32_t volume, pan;
    int left, right;
  };
  // 3000 hundredths are 30 dB, an amplitude factor of 10^(-30/20), about 0.0316: 10000 becomes 316
  // and -20000 becomes -632.
  const double minus30 = std::pow(10.0, -1.5);
  // A positive pan weakens the left channel and a negative one the right, leaving the other as it
  // is. At 10000 hundredths, or 100 dB, even 20000 shrinks to 0.2, hence the zeros.
  const Case cases[] = {
      {0, 0, 10000, -20000},
      {-3000, 0, static_cast<int>(std::lround(10000 * minus30)),
       static_cast<int>(std::lround(-20000 * minus30))},
      {0, 3000, static_cast<int>(std::lround(10000 * minus30)), -20000},
      {0, -10000, 10000, 0},
      {-10000, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(buffer->setVolume(c.volume));
    ASSERT_TRUE(buffer->setPan(c.pan));
    // The previous case left the cursor two frames in and the buffer still playing.
    buffer->setPosition(0);
    buffer->play(false);
    const auto out = mixFrames(*mixer, 2);
    EXPECT_NEAR(out[0], c.left, 1) << c.volume << " " << c.pan;
    EXPECT_NEAR(out[1], c.right, 1) << c.volume << " " << c.pan;
  }
  EXPECT_EQ(buffer->volume(), -10000);
  // Volume can only attenuate: 0 is the loudest setting and -10000 the quietest.
  EXPECT_FALSE(buffer->setVolume(1));
  EXPECT_FALSE(buffer->setVolume(-10001));
  EXPECT_FALSE(buffer->setPan(10001));
}

TEST(SoundMixer, MixesBuffersTogetherAndClamps) {
  auto mixer = SoundMixer::create(22050, 64);
  auto a = mixer->createBuffer(pcmWaveFormat(1, 16, 22050), 200);
  auto b = mixer->createBuffer(pcmWaveFormat(1, 16, 22050), 200);
  std::vector<uint8_t> loud(200);
  for (size_t i = 0; i < 100; ++i) {
    const int16_t v = 30000;
    std::memcpy(loud.data() + 2 * i, &v, 2);
  }
  write(*a, loud);
  write(*b, loud);
  a->play(false);
  auto out = mixFrames(*mixer, 1);
  EXPECT_EQ(out[0], 30000);
  b->play(false);
  out = mixFrames(*mixer, 1);
  // The sum of 60000 does not fit 16 bits; it must stop at 32767 and not wrap to a negative value.
  EXPECT_EQ(out[0], 32767);
  b.reset();  // a released buffer leaves the mix
  out = mixFrames(*mixer, 1);
  EXPECT_EQ(out[0], 30000);
}

TEST(SoundMixer, LockAcrossTheEndGivesTwoRegions) {
  auto mixer = SoundMixer::create(22050, 64);
  auto buffer = mixer->createBuffer(pcmWaveFormat(1, 8, 22050), 100);
  std::vector<uint8_t> bytes(100);
  for (int i = 0; i < 100; ++i)
    bytes[i] = static_cast<uint8_t>(i);
  write(*buffer, bytes);

  void* a = nullptr;
  void* b = nullptr;
  uint32_t na = 0, nb = 0;
  ASSERT_TRUE(buffer->lock(80, 40, &a, &na, &b, &nb));
  // 40 bytes from offset 80 leave 20 up to the end of the buffer; the other 20 continue at offset
  // 0.
  EXPECT_EQ(na, 20u);
  EXPECT_EQ(nb, 20u);
  ASSERT_NE(b, nullptr);
  // The regions hold what the buffer holds there.
  EXPECT_EQ(static_cast<uint8_t*>(a)[0], 80);
  EXPECT_EQ(static_cast<uint8_t*>(b)[0], 0);
  void* c = nullptr;
  uint32_t nc = 0;
  EXPECT_FALSE(buffer->lock(0, 10, &c, &nc, nullptr, nullptr));  // one lock at a time
  std::memset(a, 0xEE, na);
  std::memset(b, 0xDD, nb);
  // The regions must come back in the order they were given. A refused unlock keeps the lock, so
  // the correct one below still succeeds.
  EXPECT_FALSE(buffer->unlock(b, na, a, nb));
  ASSERT_TRUE(buffer->unlock(a, na, b, 10));  // only 10 bytes of the second region written

  ASSERT_TRUE(buffer->lock(0, 100, &a, &na, &b, &nb));
  EXPECT_EQ(na, 100u);
  EXPECT_EQ(nb, 0u);
  EXPECT_EQ(b, nullptr);
  const auto* all = static_cast<uint8_t*>(a);
  EXPECT_EQ(all[9], 0xDD);
  // The whole second region was filled with 0xDD, but only the 10 bytes named in unlock count;
  // byte 10 keeps its old value.
  EXPECT_EQ(all[10], 10);
  EXPECT_EQ(all[79], 79);
  EXPECT_EQ(all[80], 0xEE);
  EXPECT_EQ(all[99], 0xEE);
  // Zero bytes written still ends the lock.
  ASSERT_TRUE(buffer->unlock(a, 0, nullptr, 0));

  struct Refused {
    uint32_t offset, bytes;
  };
  // Refused are a start at the end of the buffer, an empty length, and lengths above the buffer's
  // size. None of these may leave a lock behind, as the last check of this test relies on.
  for (const Refused& r : {Refused{100, 1}, Refused{0, 0}, Refused{0, 101}, Refused{50, 200}}) {
    EXPECT_FALSE(buffer->lock(r.offset, r.bytes, &a, &na, &b, &nb)) << r.offset << " " << r.bytes;
  }
  EXPECT_FALSE(buffer->lock(90, 20, &a, &na, nullptr, nullptr));  // a wrap needs the second region
  EXPECT_FALSE(buffer->unlock(a, 1, nullptr, 0));                 // nothing is locked
}

TEST(SoundMixer, SaysWhenAllIsSilentAndWakesItsOutputForEachSoundStarted) {
  auto mixer = SoundMixer::create(22050, 256);
  int wakes = 0;
  mixer->setWakeHook([](void* count) { ++*static_cast<int*>(count); }, &wakes);
  // Filled with 7 so that the zeros checked below must come from mix, which writes silence even
  // with nothing to play.
  std::vector<int16_t> out(2000, 7);
  EXPECT_FALSE(mixer->mix(out.data(), 1000));
  EXPECT_EQ(out, std::vector<int16_t>(2000, 0));
  auto buffer = mixer->createBuffer(pcmWaveFormat(1, 8, 22050), 1000);
  write(*buffer, std::vector<uint8_t>(1000, 0xC0));
  ASSERT_TRUE(buffer->play(false));
  // Only play wakes the output; creating and filling the buffer did not.
  EXPECT_EQ(wakes, 1);
  EXPECT_TRUE(mixer->mix(out.data(), 600));  // 400 frames left to play
  // The result tells whether anything is left to play afterwards, not whether this call made
  // sound: it still delivers the last 400 frames.
  EXPECT_FALSE(mixer->mix(out.data(), 600));
  EXPECT_EQ(soundingFrames(out), 400);
  ASSERT_TRUE(buffer->play(true));
  EXPECT_EQ(wakes, 2);
  // A looping buffer still has more to play after exactly one full round.
  EXPECT_TRUE(mixer->mix(out.data(), 1000));
  ASSERT_TRUE(buffer->stop());
  EXPECT_FALSE(mixer->mix(out.data(), 10));
}
