#pragma once

#include <cstdint>

class Archive;

// A sound named by a scene script, played through the sprites' sound system at volume 100. It
// may play only while its silence count is 0.
struct SceneSound {
  uint32_t looping = 0;  // 1 for "wavc", 0 for "wave"
  char name[32] = {};
  int32_t silence = 0;
  Archive* archive = nullptr;  // the scene's archive, not owned

  void play();
  void stop();
  void discard();
};
