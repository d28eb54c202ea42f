#pragma once

#include <cstdint>

#include "puzzle/four_cc.h"

// Commands the game sends to its picture and the picture passes on to moving kinds.
constexpr uint32_t kPlayOn = fourCc("PON");
constexpr uint32_t kPlayOff = fourCc("PlFF");
constexpr uint32_t kSoundOn = fourCc("SOON");
constexpr uint32_t kSoundOff = fourCc("SOFF");
constexpr uint32_t kStartStop = fourCc("StSt");

// The kinds of picture, compared as numbers.
constexpr uint32_t kKindVideo = fourCc("AVI0");
constexpr uint32_t kKindScene = fourCc("MOTI");
constexpr uint32_t kKindArchivePicture = fourCc("PICT");
constexpr uint32_t kKindJpeg = fourCc("JPEG");
constexpr uint32_t kKindMetafile = fourCc("EWMF");
// A still image read by Qt's image readers, for files the extensions above do not name.
constexpr uint32_t kKindStill = fourCc("QIMG");

static_assert(kPlayOn == 0x00504F4E && kPlayOff == 0x506C4646 && kSoundOn == 0x534F4F4E);
static_assert(kSoundOff == 0x534F4646 && kStartStop == 0x53745374);
static_assert(kKindVideo == 0x41564930 && kKindScene == 0x4D4F5449 && kKindArchivePicture == 0x50494354);
static_assert(kKindJpeg == 0x4A504547 && kKindMetafile == 0x45574D46);
