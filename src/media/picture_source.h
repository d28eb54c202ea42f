#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/pixel_buffer.h"

class AnimationButton;
class ArchivePicture;
class AviSource;
class JpegPicture;
class MetafilePicture;
class PictureHost;
class ScenePlayer;
class SpriteSounds;
class StillPicture;
class VideoSoundOutput;

// The game's one picture: opened by file name, it picks its kind by the name's last three
// characters ("avi", "kvf", "jpg", "wmf", "emf"), or for any other name by the file's content (a
// video of any container, a still image of any format Qt reads, a JPEG), draws its current frame into the
// picture buffer every tick, previews it into a 32-bit bitmap, and passes the play and sound commands on to
// moving pictures.
class PictureSource {
 public:
  // Any of the four may be null: no animation then, the default size 640 x 480 for metafiles,
  // no button to set, silent videos, silent scenes. They must outlive the source.
  explicit PictureSource(PictureHost* host = nullptr, AnimationButton* button = nullptr,
                         VideoSoundOutput* videoSound = nullptr, SpriteSounds* sceneSounds = nullptr);
  ~PictureSource();
  PictureSource(const PictureSource&) = delete;
  PictureSource& operator=(const PictureSource&) = delete;

  bool open(const char* fileName, uint32_t initialMute);
  // Why the last open failed, in words the player is shown; empty after a successful open.
  const std::string& lastError() const { return m_lastError; }
  void close();
  uint32_t control(uint32_t code, uint32_t value);
  // Draws the current frame into target (16-bit pixels) and advances moving pictures.
  void draw(const PixelBuffer& target);
  // Scales the current frame, without advancing, into a 40-byte bitmap header followed by
  // 32-bit pixels; a bitmap wider or taller than 2000 is left alone.
  void drawPreview(uint8_t* dib) const;

  uint32_t naturalWidth() const { return m_naturalWidth; }
  uint32_t naturalHeight() const { return m_naturalHeight; }
  const char* fileName() const { return m_fileName; }
  uint32_t kind() const { return m_kind; }
  bool isOpen() const { return m_hasKindObject; }
  bool playing() const { return m_playing != 0; }

  // The kind objects, for the game's and the tests' eyes; null unless that kind is open.
  AviSource* video() const { return m_video.get(); }
  ScenePlayer* scene() const { return m_scene.get(); }

 private:
  bool openKind(const char* name);
  bool openVideo(const char* name, int container);
  bool openJpeg(const char* name);
  bool openStill(const char* name);
  template <class Decoded>
  bool openDecoded(const char* name, uint32_t kind, std::unique_ptr<Decoded>& slot);
  bool openByContent(const char* name, bool jpegTried);
  void noteFailure(int reason);
  // Calls draw with the still picture that is open, if one is.
  template <class Draw>
  void drawStill(Draw draw) const;

  PictureHost* m_host;
  AnimationButton* m_button;
  VideoSoundOutput* m_videoSound;
  SpriteSounds* m_sceneSounds;

  uint8_t m_playing = 0;
  uint32_t m_initialMute = 0;
  uint32_t m_naturalWidth = 0;
  uint32_t m_naturalHeight = 0;
  char m_fileName[260] = {};
  // The kind object: exactly one of these is set while a picture is open.
  bool m_hasKindObject = false;
  std::unique_ptr<AviSource> m_video;
  std::unique_ptr<ScenePlayer> m_scene;
  std::unique_ptr<ArchivePicture> m_archivePicture;
  std::unique_ptr<JpegPicture> m_jpeg;
  std::unique_ptr<MetafilePicture> m_metafile;
  std::unique_ptr<StillPicture> m_still;
  uint32_t m_kind = 0;
  std::string m_lastError;
  int m_failure = 0;  // the weightiest reason met while trying the kinds, see picture_source.cpp
};
