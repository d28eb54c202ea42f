#pragma once

#include "game/game_picture.h"
#include "media/picture_host.h"
#include "media/picture_source.h"

class Game;
class SpriteSounds;
class VideoSoundOutput;

// The game's one picture: a picture source that asks the game for its animation switch and
// picture size, sets the toolbar's animation button and plays video sound through the sound
// system.
class AppPicture final : public GamePicture, public PictureHost {
 public:
  AppPicture(const Game& game, AnimationButton* button, VideoSoundOutput* videoSound,
             SpriteSounds* sceneSounds);

  bool open(const std::string& path, uint32_t initialMute) override;
  // Opens the picture as if the board's picture area were width x height: a metafile without
  // a size of its own renders at the area a new puzzle starts from.
  bool openAt(const std::string& path, uint32_t initialMute, int32_t width, int32_t height);
  void draw(PixelBuffer& picture) override { m_source.draw(picture); }
  void control(uint32_t code, uint32_t parameter) override { m_source.control(code, parameter); }
  int32_t naturalWidth() const override { return static_cast<int32_t>(m_source.naturalWidth()); }
  int32_t naturalHeight() const override { return static_cast<int32_t>(m_source.naturalHeight()); }
  bool moving() const override;

  bool animationOn() const override;
  int32_t pictureWidth() const override;
  int32_t pictureHeight() const override;

  const PictureSource& source() const { return m_source; }
  // The whole name the picture was opened with; the source keeps only its first 259
  // characters, which may name another file or none.
  const std::string& path() const { return m_path; }

 private:
  const Game& m_game;
  PictureSource m_source;
  std::string m_path;
  // The area an opening is made for, while it lasts; 0 x 0 asks the game.
  int32_t m_openingWidth = 0;
  int32_t m_openingHeight = 0;
};
