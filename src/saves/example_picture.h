#pragma once

#include <string>

#include "game/game_picture.h"
#include "media/picture_host.h"
#include "media/picture_source.h"
#include "puzzle/board_geometry.h"

// The picture source as the game sees it, playing and sized by the geometry of the board it is opened for,
// without buttons or sound: what the example maker and the examples' tests open pictures with.
class ExamplePicture final : public GamePicture, public PictureHost {
 public:
  explicit ExamplePicture(const BoardGeometry& board) : m_board(board), m_source(this) {}
  bool open(const std::string& path, uint32_t initialMute) override {
    return m_source.open(path.c_str(), initialMute);
  }
  void draw(PixelBuffer& picture) override { m_source.draw(picture); }
  void control(uint32_t code, uint32_t parameter) override { m_source.control(code, parameter); }
  int32_t naturalWidth() const override { return static_cast<int32_t>(m_source.naturalWidth()); }
  int32_t naturalHeight() const override { return static_cast<int32_t>(m_source.naturalHeight()); }
  bool animationOn() const override { return true; }
  int32_t pictureWidth() const override { return m_board.pictureWidth; }
  int32_t pictureHeight() const override { return m_board.pictureHeight; }
  const PictureSource& source() const { return m_source; }

 private:
  const BoardGeometry& m_board;
  PictureSource m_source;
};
