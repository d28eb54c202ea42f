#pragma once

#include <QImage>
#include <cstddef>
#include <cstdint>

class ByteSource;

// What a file manager's thumbnail of the game's files shows: a saved puzzle's own 200 x 150
// picture of the board, and a scene archive's first frame. Every function answers a null image
// for a file it cannot show.
namespace thumbnail {

enum class Kind { Unknown, SavedPuzzle, Scene };

// A scene's frame larger than this on either side is not drawn for a thumbnail.
constexpr uint32_t kMaxFrameSide = 4096;
// Scene archives are read into memory whole; a larger file is refused unread.
constexpr uint64_t kMaxSceneBytes = 256u << 20;
// The largest size a file manager may ask for.
constexpr int kMaxSize = 1024;

// Recognises a file by its first bytes: a saved puzzle's first block header, or the scene
// archive's marker with its header length.
Kind kindOf(const uint8_t* head, size_t size);

// The thumbnail stored in the saved puzzle read from packed.
QImage savedPuzzlePicture(ByteSource& packed);

// The first frame of the scene archive in data, at the scene's own size.
QImage sceneFirstFrame(const uint8_t* data, uint32_t size);

// The picture scaled, keeping its shape, so that its longer side is size pixels.
QImage fitted(const QImage& picture, int size);

}  // namespace thumbnail
