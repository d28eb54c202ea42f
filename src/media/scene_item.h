#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "media/scene_sound.h"
#include "puzzle/four_cc.h"

class SpriteImage;

// What an object line of a scene script makes, by its keyword.
constexpr uint32_t kItemAnimation = fourCc("Anim");              // "ani0": holds at the end
constexpr uint32_t kItemCyclingAnimation = fourCc("Anic");       // "anic": wraps round
constexpr uint32_t kItemSoundAnimation = fourCc("Aniw");         // "aniw": with sounds, holds
constexpr uint32_t kItemCyclingSoundAnimation = fourCc("Ancw");  // "ancw": with sounds, wraps
constexpr uint32_t kItemImage = fourCc("Glas");                  // "gla0": transparent image
constexpr uint32_t kItemBackground = fourCc("Simp");             // "fon0": opaque image, sizes the frame
constexpr uint32_t kItemMaskedView = fourCc("Bitm");             // "bitm"
constexpr uint32_t kItemSound = fourCc("Wave");                  // "wave" and "wavc"

// One object line of a scene: its timeline and the object or sound it shows.
struct SceneItem {
  uint8_t active = 1;
  uint32_t valueCount = 0;
  std::vector<int32_t> values;
  uint32_t itemKind = 0;
  SpriteImage* object = nullptr;  // cached by the scene's archive, which owns it
  std::unique_ptr<SceneSound> sound;
  // Started while the script was read (its timeline starts with 0); an idle item never shows.
  bool started = false;

  bool isAnimation() const {
    return itemKind == kItemAnimation || itemKind == kItemCyclingAnimation ||
           itemKind == kItemSoundAnimation || itemKind == kItemCyclingSoundAnimation;
  }
};
