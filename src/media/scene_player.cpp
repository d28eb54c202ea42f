/*
 * Builds a scene from a script in an archive and paints it tick by tick. Construction reads object
 * lines paired with value lines into a list of items, while background images widen the frame that
 * is allocated afterwards. New items go to the front of the list, so drawing runs from the last
 * script line to the first and earlier lines land on top. Each draw paints into that one frame,
 * steps the active animations and stretches the result onto the target; control codes walk the
 * same list to steer animations and sounds.
 */
#include "media/scene_player.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "archive/archive.h"
#include "archive/entry_text_reader.h"
#include "archive/sprite_image.h"
#include "media/picture_codes.h"
#include "media/picture_scaling.h"

namespace {

// With its terminating zero such a name fits the 32 bytes of SceneSound::name; objects with longer
// names are left out.
constexpr size_t kMaxEntryName = 15;
// The scene's frame is refused beyond this size; no object of a real scene comes near it.
constexpr uint32_t kMaxFrameSide = 4096;

struct Keyword {
  const char* text;
  uint32_t kind;
};

constexpr Keyword kKeywords[] = {
    {"ani0", kItemAnimation},      {"anic", kItemCyclingAnimation},
    {"aniw", kItemSoundAnimation}, {"ancw", kItemCyclingSoundAnimation},
    {"gla0", kItemImage},          {"fon0", kItemBackground},
    {"bitm", kItemMaskedView},     {"wave", kItemSound},
    {"wavc", kItemSound},
};

uint32_t kindOf(const std::string& keyword) {
  for (const Keyword& k : kKeywords) {
    if (keyword == k.text) return k.kind;
  }
  return 0;
}

const char* skipSpace(const char* p) {
  while (*p && std::isspace(static_cast<unsigned char>(*p)))
    ++p;
  return p;
}

// The next decimal integer of a line; false when there is none.
bool nextInteger(const char** p, int64_t* value) {
  const char* s = skipSpace(*p);
  char* end = nullptr;
  const long long v = std::strtoll(s, &end, 10);
  // No digits were consumed, so the caller's position and value stay as they were.
  if (end == s) return false;
  *value = v;
  *p = end;
  return true;
}

// keyword (exactly four characters), white space, entry name, white space, count.
bool parseObjectLine(const char* line, std::string* keyword, std::string* name, int64_t* count) {
  if (std::strlen(line) < 4) return false;
  keyword->assign(line, 4);
  // White space may be missing here: "ani0 hero 3" and "ani0hero 3" both give the name "hero" and
  // count 3.
  const char* p = skipSpace(line + 4);
  const char* nameStart = p;
  while (*p && !std::isspace(static_cast<unsigned char>(*p)))
    ++p;
  if (p == nameStart) return false;
  name->assign(nameStart, p);
  return nextInteger(&p, count);
}

}  // namespace

ScenePlayer::ScenePlayer(const char* scriptName, std::unique_ptr<Archive> archive, int32_t initialMute)
    : m_archive(std::move(archive)), m_silence(initialMute) {
  if (m_archive) readScript(scriptName);
  // Either side too large empties both, which leaves no pixels, and draw and drawPreview then do
  // nothing.
  if (m_frameWidth > kMaxFrameSide || m_frameHeight > kMaxFrameSide) m_frameWidth = m_frameHeight = 0;
  // Rows are padded to a multiple of four bytes.
  const uint32_t pitch = (m_frameWidth * 2 + 3) / 4 * 4;
  // A width of 5 gives a pitch of 13 / 4 * 4 = 12 bytes, so each row takes 6 pixels, one of them
  // padding.
  m_framePixels.assign(static_cast<size_t>(pitch / 2) * m_frameHeight, kBlack);
  m_frame.pixels = m_framePixels.empty() ? nullptr : reinterpret_cast<uint8_t*>(m_framePixels.data());
  m_frame.width = static_cast<int32_t>(m_frameWidth);
  m_frame.height = static_cast<int32_t>(m_frameHeight);
  m_frame.pitch = static_cast<int32_t>(pitch);
}

// Sounds are discarded through the archive their items point to, so the archive must go last.
ScenePlayer::~ScenePlayer() {
  for (SceneItem& item : m_items) {
    if (item.sound) item.sound->discard();
  }
  m_items.clear();
  m_archive.reset();
}

void ScenePlayer::readScript(const char* scriptName) {
  EntryTextReader reader(m_archive.get());
  std::string keyword;
  std::string name;
  while (const char* line = reader.nextLine(scriptName)) {
    int64_t count = 0;
    if (!parseObjectLine(line, &keyword, &name, &count)) continue;
    if (keyword == "arc0" || kindOf(keyword) == 0) continue;
    // The value line follows every object line of a known keyword.
    const std::string objectName = name;
    const std::string objectKeyword = keyword;
    const char* values = reader.nextLine(scriptName);
    addItem(objectKeyword, objectName, count, values ? values : "");
    if (!values) break;
  }
  reader.close(scriptName);
}

void ScenePlayer::addItem(const std::string& keyword, const std::string& name, int64_t count,
                          const char* valueLine) {
  if (name.size() > kMaxEntryName) return;
  const uint32_t kind = kindOf(keyword);
  SceneItem item;
  item.itemKind = kind;
  item.valueCount = count > 0 ? static_cast<uint32_t>(std::min<int64_t>(count, UINT32_MAX)) : 0;
  // Values are taken as the line holds them: a count larger than the line allocates nothing.
  const char* p = valueLine;
  int64_t value = 0;
  // A count of 5 over "0 10 20" keeps valueCount 5 but stores three values.
  while (item.values.size() < item.valueCount && nextInteger(&p, &value)) {
    item.values.push_back(static_cast<int32_t>(value));
  }
  if (kind == kItemSound) {
    item.sound = std::make_unique<SceneSound>();
    item.sound->looping = keyword == "wavc" ? 1 : 0;
    std::memcpy(item.sound->name, name.c_str(), name.size() + 1);
    item.sound->silence = m_silence;
    item.sound->archive = m_archive.get();
  } else {
    item.object = m_archive->objectByName(name.c_str());
    if (!item.object) return;
    if (kind == kItemSoundAnimation || kind == kItemCyclingSoundAnimation) {
      item.object->message(sprite_message::kSoundSet, m_silence);
    }
    if (kind == kItemBackground) {
      // Loaded just long enough to measure; each side grows on its own, so 640 x 200 and 320 x 480
      // make a 640 x 480 frame.
      item.object->load();
      if (item.object->isLoaded()) {
        const SpriteGeometry& g = item.object->geometry();
        if (g.width > 0 && static_cast<uint32_t>(g.width) > m_frameWidth)
          m_frameWidth = static_cast<uint32_t>(g.width);
        if (g.height > 0 && static_cast<uint32_t>(g.height) > m_frameHeight)
          m_frameHeight = static_cast<uint32_t>(g.height);
      }
      item.object->unload();
    }
  }
  m_items.push_front(std::move(item));
  SceneItem& added = m_items.front();
  // "0 12" starts at once, while "5 12" or an empty value line leaves the item idle.
  if (!added.values.empty() && added.values[0] == 0) start(added);
}

void ScenePlayer::start(SceneItem& item) {
  item.started = true;
  if (item.sound) {
    item.sound->play();
    return;
  }
  item.object->load();
  const bool holds = item.itemKind == kItemAnimation || item.itemKind == kItemSoundAnimation;
  item.object->message(sprite_message::kCycle, holds ? 0 : 1);
  if (item.itemKind == kItemSoundAnimation || item.itemKind == kItemCyclingSoundAnimation) {
    item.object->message(sprite_message::kSoundSet, m_silence);
  }
}

uint32_t ScenePlayer::control(uint32_t code, uint32_t value) {
  for (SceneItem& item : m_items) {
    if (code == kPlayOn) item.active = 1;
    if (code == kPlayOff) item.active = 0;
    if (code == kStartStop) item.active = value != 0;
    if (item.isAnimation()) {
      item.object->message(code, static_cast<int32_t>(value));
    } else if (item.sound && item.started) {
      // An idle sound never plays, whatever the sound switch does.
      if (code == kSoundOff || code == kPlayOff) {
        item.sound->stop();
        --item.sound->silence;
      } else if (code == kSoundOn || code == kPlayOn) {
        // The count must climb back to exactly 0: from -2 the first switch-on gives -1 and stays
        // quiet, the second gives 0 and plays.
        if (++item.sound->silence == 0) item.sound->play();
      }
    }
  }
  return 0;
}

void ScenePlayer::draw(const PixelBuffer& target) {
  if (!m_frame.pixels) return;
  // The frame is not cleared between ticks, so pixels that no object paints keep their earlier
  // contents, black at first.
  for (SceneItem& item : m_items) {
    if (!item.object) continue;
    item.object->draw(m_frame);
    // Stepping after painting lets the current image be shown before moving on.
    if (item.isAnimation() && item.active && item.object->isLoaded()) {
      item.object->message(sprite_message::kNext, 0);
    }
  }
  pixels::scale(target, m_frame, m_scaleColumns);
}

void ScenePlayer::drawPreview(uint8_t* dib) const {
  if (m_frame.pixels) drawPreviewBitmap(dib, m_frame);
}
