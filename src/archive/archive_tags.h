#pragma once

#include <cstdint>

#include "archive/archive_fields.h"

// The tags of archive entries, as the 32-bit values their stored bytes make.
constexpr uint32_t kTagImage = storedTag("gla0");           // image drawn with transparency
constexpr uint32_t kTagBackground = storedTag("fon0");      // opaque image
constexpr uint32_t kTagStill = storedTag("fons");           // opaque image, a scene's still
constexpr uint32_t kTagAnimation = storedTag("ani0");       // animation
constexpr uint32_t kTagSoundAnimation = storedTag("aniW");  // animation with sounds
constexpr uint32_t kTagMaskedView = storedTag("bitm");      // masked view of another image
constexpr uint32_t kTagFrame = storedTag("kdr0");           // an animation frame
constexpr uint32_t kTagButtonImages = storedTag("ani1");    // a button image set of a skin archive

// The "_KO_" state of a loaded sprite or a read frame.
constexpr uint32_t kLoadedMark = storedTag("_KO_");
