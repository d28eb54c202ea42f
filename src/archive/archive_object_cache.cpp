// The object cache of an Archive: sprites made from its entries by tag, shared by entry name
// and counted.
#include <cstring>

#include "archive/archive.h"
#include "archive/archive_tags.h"
#include "archive/masked_view.h"
#include "archive/sound_animation.h"
#include "archive/sprite_animation.h"
#include "archive/sprite_image.h"

// Three tags share the plain sprite class. An unlisted tag gives null, which objectByName passes
// on without caching anything.
std::unique_ptr<SpriteImage> Archive::makeObject(uint32_t tag, const char* name, Archive* archive) {
  switch (tag) {
    case kTagImage:
    case kTagBackground:
    case kTagStill:
      return std::make_unique<SpriteImage>(name, archive);
    case kTagAnimation:
      return std::make_unique<SpriteAnimation>(name, archive);
    case kTagSoundAnimation:
      return std::make_unique<SoundAnimation>(name, archive);
    case kTagMaskedView:
      return std::make_unique<MaskedView>(name, archive);
    default:
      return nullptr;
  }
}

SpriteImage* Archive::objectByName(const char* name) {
  // Refused during destruction, so that an object being unloaded cannot add to the list that the
  // archive's destructor is walking.
  if (!name || m_destroying) return nullptr;
  for (CachedObject& node : m_objects) {
    if (std::strcmp(node.object->entryName(), name) == 0) {
      ++node.references;
      return node.object.get();
    }
  }
  if (!hasEntry(name)) return nullptr;
  std::unique_ptr<SpriteImage> object = makeObject(entryTag(name), name, this);
  if (!object) return nullptr;
  // The new object starts with one reference, the caller's; a second request for the name finds it
  // above and makes it 2.
  m_objects.push_front(CachedObject{std::move(object), 1});
  return m_objects.front().object.get();
}

// Takes the first entry in directory order with this tag. It goes through objectByName, so the
// result is counted and needs its own releaseObject.
SpriteImage* Archive::objectByTag(uint32_t tag) {
  for (uint32_t i = 0; i < entryCount(); ++i) {
    ArchiveEntryInfo info;
    if (entryAt(i, &info) && info.tag == tag) return objectByName(info.name);
  }
  return nullptr;
}

// Objects are matched by address, so a pointer that is not in this cache is ignored. With two
// references, the first release only lowers the count to 1 and the second destroys the object.
void Archive::releaseObject(SpriteImage* object) {
  if (m_destroying || !object) return;
  for (auto it = m_objects.begin(); it != m_objects.end(); ++it) {
    if (it->object.get() != object) continue;
    if (--it->references > 0) return;
    // Unlinked first: the object's destructor may release other objects of this cache.
    std::unique_ptr<SpriteImage> doomed = std::move(it->object);
    m_objects.erase(it);
    // Unloaded before it is destroyed, the same order as in the archive's destructor.
    doomed->unload();
    doomed.reset();
    return;
  }
}
