#include "media/scene_archive.h"

#include <cstring>
#include <string>

#include "archive/archive.h"
#include "archive/archive_tags.h"
#include "archive/sprite_image.h"
#include "media/picture_codes.h"

namespace {

bool openFrom(std::unique_ptr<Archive> archive, int32_t initialMute, bool playing, SceneArchiveOpening* out,
              SpriteSounds* sounds) {
  *out = SceneArchiveOpening{};
  archive->setSounds(sounds);
  if (!archive->hasDirectory()) return false;
  // The script is named after the name in the archive's header, not the file's.
  std::string script = archive->name();
  script.resize(script.size() > 4 ? script.size() - 4 : 0);
  script += ".scn";
  if (archive->hasEntry(script.c_str())) {
    out->scene = std::make_unique<ScenePlayer>(script.c_str(), std::move(archive), initialMute);
    out->kind = kKindScene;
    out->width = out->scene->frameWidth();
    out->height = out->scene->frameHeight();
    out->scene->control(kStartStop, playing ? 1 : 0);
    return true;
  }
  SpriteImage* still = archive->objectByTag(kTagStill);
  if (!still) return false;
  auto picture = std::make_unique<ArchivePicture>(std::move(archive), still);
  if (!picture->prepare()) return false;
  out->kind = kKindArchivePicture;
  out->width = picture->width();
  out->height = picture->height();
  out->picture = std::move(picture);
  return true;
}

}  // namespace

bool openSceneArchive(const char* fileName, int32_t initialMute, bool playing, SceneArchiveOpening* out,
                      SpriteSounds* sounds) {
  if (!fileName || !*fileName) return false;
  return openFrom(std::make_unique<Archive>(fileName, 0), initialMute, playing, out, sounds);
}

bool openSceneArchiveBytes(const uint8_t* data, uint32_t size, int32_t initialMute, bool playing,
                           SceneArchiveOpening* out, SpriteSounds* sounds) {
  if (!data || size == 0) return false;
  return openFrom(std::make_unique<Archive>(data, size), initialMute, playing, out, sounds);
}
