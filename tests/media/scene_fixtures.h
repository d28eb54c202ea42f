#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/sprite_sounds.h"
#include "core/pixel.h"

// The colours of the scene fixtures: the background and the three frames of the animation.
constexpr uint32_t kBackgroundRgb = 0xFF0000;
constexpr uint32_t kFrameRgb[3] = {0x00FF00, 0x0000FF, 0xFFFF00};
constexpr Pixel16 kBackground16 = 0xF800;
constexpr Pixel16 kFrame16[3] = {0x07E0, 0x001F, 0xFFE0};

// A scene archive whose header name is `headerName`: an opaque 8 x 6 background "bg", a
// three-frame 8 x 6 animation "anim", and the script `script` as the entry named after the
// header name with ".scn" (none when the script is empty). With `still`, a "fons" image "pic"
// of 5 x 3 as well.
std::vector<uint8_t> sceneArchive(const std::string& headerName, const std::string& script,
                                  bool still = false);

// A stand-in for the sound system that records what scenes ask of it.
struct RecordedSounds : SpriteSounds {
  std::vector<std::string> calls;
  void playSound(const char* name, SoundArchive*, int32_t volume) override;
  void playSoundLooping(const char* name, SoundArchive*, int32_t volume) override;
  void stopSound(const char* name, SoundArchive*) override;
  void discardSound(const char* name, SoundArchive*) override;
  void discardSoundsOf(SoundArchive*) override;
};
