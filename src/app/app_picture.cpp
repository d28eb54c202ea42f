#include "app/app_picture.h"

#include "game/game.h"
#include "puzzle/board_geometry.h"

AppPicture::AppPicture(const Game& game, AnimationButton* button, VideoSoundOutput* videoSound)
    : m_game(game), m_source(this, button, videoSound) {}

bool AppPicture::open(const std::string& path, uint32_t initialMute) {
  m_path = path;
  return m_source.open(path.c_str(), initialMute);
}

// Stills, archive pictures and metafiles show the same frame until they are opened again; a
// video or scene stands on its frame while the animation is off.
bool AppPicture::moving() const {
  return (m_source.video() || m_source.scene()) && animationOn();
}

bool AppPicture::animationOn() const {
  return m_game.animationOn != 0;
}

int32_t AppPicture::pictureWidth() const {
  return boardGeometry.pictureWidth;
}

int32_t AppPicture::pictureHeight() const {
  return boardGeometry.pictureHeight;
}
