#include "app/app_picture.h"

#include "game/game.h"

AppPicture::AppPicture(const Game& game, AnimationButton* button, VideoSoundOutput* videoSound,
                       SpriteSounds* sceneSounds)
    : m_game(game), m_source(this, button, videoSound, sceneSounds) {}

bool AppPicture::open(const std::string& path, uint32_t initialMute) {
  m_path = path;
  return m_source.open(path.c_str(), initialMute);
}

bool AppPicture::openAt(const std::string& path, uint32_t initialMute, int32_t width, int32_t height) {
  m_openingWidth = width;
  m_openingHeight = height;
  const bool opened = open(path, initialMute);
  m_openingWidth = 0;
  m_openingHeight = 0;
  return opened;
}

// Stills, archive pictures and metafiles show the same frame until they are opened again; a
// video or scene stands on its frame while the animation is off.
bool AppPicture::moving() const {
  return (m_source.video() || m_source.scene()) && animationOn();
}

bool AppPicture::animationOn() const {
  return m_game.animationOn();
}

int32_t AppPicture::pictureWidth() const {
  return m_openingWidth > 0 ? m_openingWidth : m_game.geometry().pictureWidth;
}

int32_t AppPicture::pictureHeight() const {
  return m_openingHeight > 0 ? m_openingHeight : m_game.geometry().pictureHeight;
}
