/*
 * Drives SoundSystem, SoundDevice and readClickWave through SDL audio drivers picked by
 * environment variable: an unknown name for the case without a device, "dummy" for playback nobody
 * hears, and "disk" to capture the output in a file. Input is built in memory: waveFile makes
 * click files, and StandInArchive serves named entries while counting references, so a test can
 * tell whether what was taken was given back. A test must pick its driver before it opens the
 * device, because the variable stays set in the process from one test to the next. Playback takes
 * real time, so the tests that depend on it sleep or poll.
 */
#include "platform/sound_system.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "sound_test_support.h"

namespace {

void useDriver(const char* driver) {
  setenv("SDL_AUDIODRIVER", driver, 1);
}

uint32_t positionOf(const NamedSound* sound) {
  uint32_t p = 0;
  sound->buffer->getPosition(&p);
  return p;
}

}  // namespace

TEST(WaveLayout, ClickReadsTheFormatAndDataAfterAFormatChunkOfAnyLength) {
  const auto samples = squareWave(3080);
  for (uint32_t formatLength : {16u, 18u, 40u}) {
    const auto file = waveFile(monoFormat(22000), samples, formatLength);
    WaveSamples wave;
    ASSERT_TRUE(readClickWave(file.data(), file.size(), &wave)) << formatLength;
    EXPECT_EQ(wave.format.samplesPerSec, 22000u);
    EXPECT_EQ(wave.format.bitsPerSample, 8);
    EXPECT_EQ(wave.format.extraSize, 0);
    EXPECT_EQ(wave.size, 3080u);
    // The result points into the file's own bytes rather than at a copy. The 28 is 12 bytes of
    // RIFF header plus two 8-byte chunk headers, so a 16-byte format puts the samples at offset
    // 44.
    EXPECT_EQ(wave.samples, file.data() + 28 + formatLength);
  }
}

TEST(WaveLayout, RefusesSizesBeyondTheBytesThere) {
  const auto good = waveFile(monoFormat(22000), squareWave(100));
  auto tooLongData = good;
  // Offset 40 is the low byte of the data chunk's length when the format chunk has 16 bytes.
  tooLongData[40] = 101;  // one byte more than there is
  auto shortFormat = good;
  // Offset 16 is the low byte of the format length; 15 is one byte short of the fields that must
  // be read.
  shortFormat[16] = 15;
  auto hugeFormat = good;
  // This is the high byte of the same length, which becomes 0x7F000010: a bound computed
  // carelessly from it could overflow.
  hugeFormat[19] = 0x7F;
  const std::vector<std::vector<uint8_t>> bad = {
      tooLongData, shortFormat, hugeFormat, std::vector<uint8_t>(good.begin(), good.begin() + 43), {}};
  for (const auto& file : bad) {
    WaveSamples wave;
    EXPECT_FALSE(readClickWave(file.data(), file.size(), &wave)) << file.size();
  }
  WaveSamples wave;
  EXPECT_TRUE(readClickWave(good.data(), good.size() - 0, &wave));
  // The data chunk still claims 100 samples, but with 143 of the 144 bytes given only 99 are
  // there.
  EXPECT_FALSE(readClickWave(good.data(), good.size() - 1, &wave));
}

TEST(SoundSystem, VolumeFormula) {
  SoundSystem sounds;
  EXPECT_EQ(sounds.attenuation(100), 0);
  EXPECT_EQ(sounds.attenuation(0), -3000);
  EXPECT_EQ(sounds.attenuation(50), -1500);
}

TEST(SoundSystem, WithoutADeviceEveryCallIsAQuickNoOp) {
  // SDL finds no driver of this name, so opening fails on a machine with sound hardware too.
  useDriver("no-such-driver");
  SoundSystem sounds;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(sounds.openDevice(nullptr));
  EXPECT_FALSE(sounds.hasDevice());
  const auto file = waveFile(monoFormat(22000), squareWave(3080));
  sounds.loadClickWave(file.data(), file.size());
  sounds.loadClick(159);
  sounds.playClick();
  EXPECT_EQ(sounds.clickBuffer(), nullptr);

  StandInArchive archive;
  archive.addSound("boom", monoFormat(22050), squareWave(500));
  EXPECT_EQ(sounds.loadSound("boom", &archive, 100), nullptr);
  EXPECT_EQ(sounds.playSound("boom", &archive, 100), nullptr);
  EXPECT_EQ(sounds.playSoundLooping("boom", &archive, 100), nullptr);
  EXPECT_EQ(archive.held(), 0);  // each failed load gave its entry back
  sounds.stopSound("boom", &archive);
  sounds.discardSoundsOf(&archive);
  EXPECT_EQ(sounds.createBuffer(monoFormat(22050), 100), nullptr);
  sounds.releaseAll();
  // The limit covers the failed open as well as the calls after it, so none of them may wait or
  // retry for long.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

TEST(SoundSystem, NamedSoundsAreSharedByNameAndArchive) {
  useDriver("dummy");
  SoundSystem sounds;
  ASSERT_TRUE(sounds.openDevice(nullptr));
  // Both archives hold a "boom", spelled with different case, so neither the name nor the archive
  // alone identifies a sound.
  StandInArchive one, two;
  one.addSound("Boom", monoFormat(22050), squareWave(22050));
  two.addSound("boom", monoFormat(22050), squareWave(22050));
  two.addSound("hiss", monoFormat(22050), squareWave(1000));

  NamedSound* a = sounds.loadSound("boom", &one, 100);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(sounds.loadSound("BOOM", &one, 100), a);  // names compare without case
  EXPECT_EQ(one.held(), 1);
  // The second load was answered from the list: it took no further reference and read no samples
  // again.
  EXPECT_EQ(one.reads, 1);
  // Playing a name that was not loaded before loads it first.
  NamedSound* b = sounds.playSound("boom", &two, 100);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(b, a);
  NamedSound* c = sounds.loadSound("hiss", &two, 0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->buffer->volume(), -3000);
  EXPECT_EQ(sounds.sounds().front().name, std::string("hiss"));  // newest first
  EXPECT_EQ(a->buffer->volume(), 0);
  EXPECT_EQ(a->buffer->size(), 22050u);

  sounds.discardSoundsOf(&two);
  ASSERT_EQ(sounds.sounds().size(), 1u);
  // The survivor keeps its address when others are removed, so pointers handed out earlier stay
  // usable until their own sound is discarded.
  EXPECT_EQ(&sounds.sounds().front(), a);
  EXPECT_EQ(two.held(), 0);
  EXPECT_EQ(one.held(), 1);

  sounds.discardSound("boom", &one);
  EXPECT_TRUE(sounds.sounds().empty());
  EXPECT_EQ(one.held(), 0);
}

TEST(SoundSystem, PlayRewindsAndLoopingResumesWhereItStopped) {
  useDriver("dummy");
  SoundSystem sounds;
  ASSERT_TRUE(sounds.openDevice(nullptr));
  StandInArchive archive;
  // Five seconds of samples, so the sound cannot reach its end during the waits below.
  archive.addSound("long", monoFormat(22050), squareWave(5 * 22050));

  NamedSound* sound = sounds.playSound("long", &archive, 100);
  ASSERT_NE(sound, nullptr);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  sounds.stopSound("long", &archive);
  EXPECT_FALSE(sound->buffer->isPlaying());
  const uint32_t stoppedAt = positionOf(sound);
  // 300 ms at 22050 bytes per second is about 6600 bytes; the bound of 2000 leaves room for a
  // device that starts late.
  EXPECT_GT(stoppedAt, 2000u);  // a third of a second has been played

  EXPECT_EQ(sounds.playSoundLooping("long", &archive, 100), sound);
  EXPECT_TRUE(sound->buffer->isLooping());
  // Looping carries on from the stopped position; a rewind would show here as a smaller value.
  EXPECT_GE(positionOf(sound), stoppedAt);
  sounds.stopSound("long", &archive);

  EXPECT_EQ(sounds.playSound("long", &archive, 100), sound);
  // The position starts from zero again, and far less time has passed since then than the 300 ms
  // played before.
  EXPECT_LT(positionOf(sound), stoppedAt);
  EXPECT_FALSE(sound->buffer->isLooping());
  sounds.releaseAll();
  EXPECT_EQ(archive.held(), 0);
}

TEST(SoundSystem, RefusedEntriesAreGivenBack) {
  useDriver("dummy");
  SoundSystem sounds;
  ASSERT_TRUE(sounds.openDevice(nullptr));
  StandInArchive archive;
  WaveFormat stereo24 = monoFormat(22050);
  stereo24.bitsPerSample = 24;
  // Three bytes match one 24-bit sample, so the block size does not contradict the sample size.
  stereo24.blockAlign = 3;
  archive.addSound("deep", stereo24, squareWave(300));
  archive.addSound("empty", monoFormat(22050), {});
  std::vector<uint8_t> shortEntry;
  // The entry ends after the 16 bytes of the format, without the 14 bytes of offset and sizes that
  // addSound writes after it.
  putFormat(shortEntry, monoFormat(22050));
  archive.addRawEntry("stub", shortEntry);
  // Its samples would lie past the end of the data area: the read comes back short.
  std::vector<uint8_t> pastEnd;
  putFormat(pastEnd, monoFormat(22050));
  put16(pastEnd, 0);
  put32(pastEnd, 0);
  // The data area holds just the 300 bytes of "deep", so readSoundBlock returns 300 where 4000
  // were asked for.
  put32(pastEnd, 4000);
  put32(pastEnd, 4000);
  archive.addRawEntry("past", pastEnd);

  // The archive knows neither of the last two names: it returns null for them and counts no
  // reference.
  for (const char* name : {"deep", "empty", "stub", "past", "missing", "a-name-of-sixteen"}) {
    EXPECT_EQ(sounds.loadSound(name, &archive, 100), nullptr) << name;
  }
  EXPECT_EQ(sounds.loadSound("deep", nullptr, 100), nullptr);
  EXPECT_EQ(archive.held(), 0);
  EXPECT_TRUE(sounds.sounds().empty());
}

TEST(SoundSystem, RawBuffersForTheCaller) {
  useDriver("dummy");
  SoundSystem sounds;
  ASSERT_TRUE(sounds.openDevice(nullptr));
  WaveFormat f = monoFormat(44100);
  f.channels = 2;
  f.bitsPerSample = 16;
  f.blockAlign = 4;
  auto buffer = sounds.createBuffer(f, 44100 * 4);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->size(), 44100u * 4);
  // Two channels of 16 bits need 4 bytes per block, so 3 contradicts the other fields.
  f.blockAlign = 3;
  EXPECT_EQ(sounds.createBuffer(f, 1000), nullptr);
}

// With SDL's disk driver the output lands in a file: the click must be there, not silent, and
// last as long as its WAVE says (3080 samples at 22000 per second is 140 ms).
TEST(SoundSystem, ClickComesOutOfTheDevice) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string output = QDir(dir.path()).filePath("out.raw").toStdString();
  useDriver("disk");
  setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
  int rate = 0;
  {
    // The inner scope destroys the sound system before the file is read, so the device no longer
    // writes to it; the rate is copied out beforehand.
    SoundSystem sounds;
    ASSERT_TRUE(sounds.openDevice(nullptr));
    rate = sounds.device()->outputRate();
    const auto file = waveFile(monoFormat(22000), squareWave(3080));
    sounds.loadClickWave(file.data(), file.size());
    ASSERT_NE(sounds.clickBuffer(), nullptr);
    sounds.playClick();
    // Waits at most 100 times 20 ms, so a click that never ends fails the test after two seconds
    // instead of hanging it.
    for (int i = 0; i < 100 && sounds.clickBuffer()->isPlaying(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(sounds.clickBuffer()->isPlaying());
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  }
  std::ifstream in(output, std::ios::binary);
  ASSERT_TRUE(in);
  const std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> samples(raw.size() / 2);
  std::memcpy(samples.data(), raw.data(), samples.size() * 2);
  long first = -1, last = -1;
  int peak = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] != 0) {
      // The output interleaves two channels, so halving the index gives the frame: samples 6 and 7
      // both belong to frame 3.
      if (first < 0) first = static_cast<long>(i / 2);
      last = static_cast<long>(i / 2);
      peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    }
  }
  ASSERT_GE(first, 0) << "nothing but silence in " << samples.size() << " samples";
  // Both end frames count, hence the + 1. At 44100 frames per second, for example, 140 ms is 6174
  // frames and the tolerance about 88.
  const double seconds = static_cast<double>(last - first + 1) / rate;
  EXPECT_NEAR(seconds, 3080.0 / 22000.0, 0.002);
  // The wave swings 80 steps either side of the 8-bit middle of 128, which is 80 * 256 = 20480 in
  // 16 bits, so even a slight attenuation fails.
  EXPECT_GT(peak, 20000);  // the square wave at full level
}

// The output stands closed while silent and opens again for the next sound, which plays whole.
TEST(SoundDevice, RestClosesASilentOutputAndTheNextSoundOpensItAgain) {
  useDriver("dummy");
  auto device = SoundDevice::open();
  ASSERT_NE(device, nullptr);
  device->rest(60000);
  EXPECT_TRUE(device->outputOpen());  // not silent for long enough
  device->rest(0);
  EXPECT_FALSE(device->outputOpen());
  auto buffer = device->createBuffer(monoFormat(22050), 1000);
  ASSERT_NE(buffer, nullptr);
  ASSERT_TRUE(buffer->play(false));
  EXPECT_TRUE(device->outputOpen());
  // One deadline serves both loops; the 1000 samples themselves last about 45 ms.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (buffer->isPlaying() && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(buffer->isPlaying());  // the output mixed it to its end
  while (device->outputOpen() && std::chrono::steady_clock::now() < giveUp) {
    // Asked repeatedly, because the output need not count as silent at the moment the buffer ends.
    device->rest(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(device->outputOpen());
}
