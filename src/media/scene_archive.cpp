/*
 * Turns an archive, given by file name or as bytes, into either a scene or a single still image.
 * Both entry points build an Archive and hand it to one shared routine, which looks for the script
 * first and for a still image only when there is none. Whichever is found takes over the archive;
 * a refusal leaves its reason in the result.
 */
#include "media/scene_archive.h"

#include <cstring>
#include <string>

#include "archive/archive.h"
#include "archive/archive_tags.h"
#include "archive/sprite_image.h"
#include "media/picture_codes.h"

namespace {

bool refuse(SceneArchiveOpening* out, const char* reason) {
  out->reason = reason;
  return false;
}

bool openFrom(std::unique_ptr<Archive> archive, int32_t initialMute, bool playing, SceneArchiveOpening* out,
              SpriteSounds* sounds) {
  *out = SceneArchiveOpening{};
  // Set before the scene is built, because its constructor already starts sounds whose timeline
  // begins with 0.
  archive->setSounds(sounds);
  if (!archive->hasDirectory()) return refuse(out, archive->directoryReason());
  // The script is named after the name in the archive's header, not the file's.
  std::string script = archive->name();
  // The last four characters give way to the script's extension: "intro.dat" becomes "intro.scn",
  // and a name of four or fewer becomes ".scn".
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
  if (!still) return refuse(out, "neither a script nor a still image");
  auto picture = std::make_unique<ArchivePicture>(std::move(archive), still);
  if (!picture->prepare()) return refuse(out, "the still image cannot be shown");
  out->kind = kKindArchivePicture;
  out->width = picture->width();
  out->height = picture->height();
  out->picture = std::move(picture);
  return true;
}

}  // namespace

bool openSceneArchive(const char* fileName, int32_t initialMute, bool playing, SceneArchiveOpening* out,
                      SpriteSounds* sounds) {
  if (!fileName || !*fileName) return refuse(out, "no file name");
  return openFrom(std::make_unique<Archive>(fileName, 0), initialMute, playing, out, sounds);
}

bool openSceneArchiveBytes(const uint8_t* data, uint32_t size, int32_t initialMute, bool playing,
                           SceneArchiveOpening* out, SpriteSounds* sounds) {
  if (!data || size == 0) return refuse(out, "no bytes");
  return openFrom(std::make_unique<Archive>(data, size), initialMute, playing, out, sounds);
}
