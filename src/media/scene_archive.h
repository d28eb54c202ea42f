#pragma once

#include <cstdint>
#include <memory>

#include "media/archive_picture.h"
#include "media/scene_player.h"

class SpriteSounds;

// What a scene archive opens as: a scene (kind MOTI) when its directory holds the script named
// after the archive's header name, else its first still image (kind PICT).
struct SceneArchiveOpening {
  uint32_t kind = 0;
  std::unique_ptr<ScenePlayer> scene;
  std::unique_ptr<ArchivePicture> picture;
  uint32_t width = 0;
  uint32_t height = 0;
  // Why the archive did not open; empty when it did.
  const char* reason = "";
};

// False, with the reason in out, when the file is no readable archive or holds neither a
// script nor a "fons" image it can show. The scene's sounds play through sounds (silent when
// null), which must outlive what opens.
bool openSceneArchive(const char* fileName, int32_t initialMute, bool playing, SceneArchiveOpening* out,
                      SpriteSounds* sounds = nullptr);
// The same over the bytes of an archive in memory, which must outlive what opens.
bool openSceneArchiveBytes(const uint8_t* data, uint32_t size, int32_t initialMute, bool playing,
                           SceneArchiveOpening* out, SpriteSounds* sounds = nullptr);
