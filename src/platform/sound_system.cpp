/*
 * Loads sounds into mixer buffers and plays them by name. A request first goes through find, and
 * only a miss reads the archive's entry, creates a buffer and fills it through lock and unlock.
 * Each list entry pairs a filled buffer with an archive entry still to be released, and
 * discardSound gives back both. Archives must therefore outlive the sounds loaded from them.
 */
#include "platform/sound_system.h"

#include <strings.h>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstring>

namespace {

// Entry names hold 16 bytes with their terminator; a longer name can be no entry's.
constexpr size_t kMaxNameLength = 15;

}  // namespace

SoundSystem::~SoundSystem() {
  // Each discard calls into the sound's archive, so the archives must still exist here.
  releaseAll();
  m_device.reset();
}

bool SoundSystem::openDevice(void* window) {
  // Buffers of an earlier device stay valid but silent; the click and the named sounds are
  // loaded again by their callers.
  m_device.reset();
  m_window = window;
  m_device = SoundDevice::open();
  return m_device != nullptr;
}

void SoundSystem::loadClick(int resourceId) {
  if (!m_device) return;
  QFile file(QStringLiteral(":/res/WAVE/%1").arg(resourceId));
  if (!file.open(QIODevice::ReadOnly)) return;
  const QByteArray bytes = file.readAll();
  loadClickWave(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
}

// A failure up to the creation of the buffer leaves an earlier click in place.
void SoundSystem::loadClickWave(const uint8_t* data, size_t size) {
  if (!m_device) return;
  WaveSamples wave;
  if (!readClickWave(data, size, &wave)) return;
  auto buffer = m_device->createBuffer(wave.format, wave.size);
  if (!buffer) return;
  void* region = nullptr;
  uint32_t regionSize = 0;
  // A failed lock leaves the click silent but loaded, as a refused lock always did.
  if (buffer->lock(0, wave.size, &region, &regionSize, nullptr, nullptr)) {
    // wave.samples points into the caller's data, which loadClick frees on return, so the bytes
    // are copied now. A lock from offset 0 cannot wrap, hence no second region.
    std::memcpy(region, wave.samples, regionSize);
    buffer->unlock(region, regionSize, nullptr, 0);
  }
  m_clickBuffer = std::move(buffer);
}

void SoundSystem::playClick() {
  if (!m_device || !m_clickBuffer) return;
  // play starts from where the cursor stands; rewinding makes a click that is still sounding start
  // over.
  m_clickBuffer->setPosition(0);
  m_clickBuffer->play(false);
}

// Letter case is ignored, but the same name in two archives means two sounds.
std::list<NamedSound>::iterator SoundSystem::find(const char* name, SoundArchive* archive) {
  return std::find_if(m_sounds.begin(), m_sounds.end(), [&](const NamedSound& s) {
    return s.archive == archive && strncasecmp(s.name, name, sizeof s.name) == 0;
  });
}

void SoundSystem::setVolume(NamedSound& sound, int32_t volume) {
  sound.volume = volume;
  // With a master volume of 0, volume 100 gives 100 * 30 - 3000 = 0 (full level), 50 gives -1500,
  // and 0 gives -3000, which is faint rather than silent.
  sound.buffer->setVolume(attenuation(volume));
}

// A sound already loaded comes back unchanged, with volume ignored; that is why both play methods
// set it again. The pointer stays valid until the sound is discarded, since list nodes do not
// move.
NamedSound* SoundSystem::loadSound(const char* name, SoundArchive* archive, int32_t volume) {
  if (!archive || !name || std::strlen(name) > kMaxNameLength) return nullptr;
  if (auto it = find(name, archive); it != m_sounds.end()) return &*it;
  uint32_t entrySize = 0;
  const uint8_t* data = archive->soundEntryData(name, &entrySize);
  if (!data) return nullptr;
  SoundEntry entry;
  std::unique_ptr<SoundBuffer> buffer;
  if (m_device && readSoundEntry(data, entrySize, &entry))
    buffer = m_device->createBuffer(entry.format, entry.size);
  void* region = nullptr;
  uint32_t regionSize = 0;
  bool filled = buffer && buffer->lock(0, entry.size, &region, &regionSize, nullptr, nullptr);
  if (filled) {
    filled = archive->readSoundBlock(entry.offset, region, entry.size, entry.packedSize) >= entry.size;
    // unlock stands left of && so that it runs even after a short read.
    filled = buffer->unlock(region, regionSize, nullptr, 0) && filled;
  }
  // No device, an unreadable entry, a refused buffer and a short read all end here, so the entry
  // taken above is released once on every such path.
  if (!filled) {
    archive->releaseSoundEntry(name);
    return nullptr;
  }
  NamedSound& sound = m_sounds.emplace_front();
  // The sixteenth byte keeps its initial zero, so a name of 15 characters is still terminated.
  std::strncpy(sound.name, name, kMaxNameLength);
  sound.archive = archive;
  sound.buffer = std::move(buffer);
  setVolume(sound, volume);
  return &sound;
}

NamedSound* SoundSystem::playSoundLooping(const char* name, SoundArchive* archive, int32_t volume) {
  NamedSound* sound = loadSound(name, archive, volume);
  if (!sound) return nullptr;
  setVolume(*sound, volume);
  // Unlike playSound this does not rewind: a stopped loop goes on from its cursor.
  sound->buffer->play(true);
  return sound;
}

NamedSound* SoundSystem::playSound(const char* name, SoundArchive* archive, int32_t volume) {
  NamedSound* sound = loadSound(name, archive, volume);
  if (!sound) return nullptr;
  setVolume(*sound, volume);
  sound->buffer->setPosition(0);
  sound->buffer->play(false);
  return sound;
}

void SoundSystem::stopSound(const char* name, SoundArchive* archive) {
  if (!name) return;
  if (auto it = find(name, archive); it != m_sounds.end()) it->buffer->stop();
}

void SoundSystem::discardSound(const char* name, SoundArchive* archive) {
  if (!name) return;
  // name may point into the very entry found here, as in releaseAll, so it must not be read after
  // the erase below.
  auto it = find(name, archive);
  if (it == m_sounds.end()) return;
  it->buffer->stop();
  it->buffer.reset();
  // The entry is released under the name it was loaded by.
  it->archive->releaseSoundEntry(it->name);
  m_sounds.erase(it);
}

void SoundSystem::discardSoundsOf(SoundArchive* archive) {
  for (auto it = m_sounds.begin(); it != m_sounds.end();) {
    // Taken first because discardSound erases the current node; erasing from a list leaves the
    // other iterators valid.
    auto next = std::next(it);
    if (it->archive == archive) discardSound(it->name, archive);
    it = next;
  }
}

std::unique_ptr<SoundBuffer> SoundSystem::createBuffer(const WaveFormat& format, uint32_t bytes) {
  if (!m_device) return nullptr;
  return m_device->createBuffer(format, bytes);
}

void SoundSystem::releaseAll() {
  m_clickBuffer.reset();
  // Ends because the front entry matches its own name and archive, so each pass removes it.
  while (!m_sounds.empty())
    discardSound(m_sounds.front().name, m_sounds.front().archive);
}
