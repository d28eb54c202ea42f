/*
 * Opens a picture, video or scene file as one of several kinds and passes drawing, previews and
 * commands on to the kind that is open. The last three letters of the name choose the first
 * opener; names that choose none, and JPEG names whose decoding fails, are judged by their
 * content. An opener stores its object together with the kind and natural size only on success,
 * and open() clears everything again when all attempts fail. Drawing and control then go by which
 * object is set.
 */
#include "media/picture_source.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "archive/sprite_image.h"
#include "media/archive_picture.h"
#include "media/avi_source.h"
#include "media/jpeg_picture.h"
#include "media/metafile_picture.h"
#include "media/picture_codes.h"
#include "media/picture_host.h"
#include "media/picture_sniffing.h"
#include "media/scene_archive.h"
#include "media/scene_player.h"
#include "media/still_picture.h"

namespace {

// Used for a Windows metafile only when there is no host to ask.
constexpr int32_t kDefaultPictureWidth = 640;
constexpr int32_t kDefaultPictureHeight = 480;

enum class Loader { None, Video, Scene, Jpeg, Wmf, Emf };

// The reasons an open fails, from the least telling to the most: of all the kinds tried, the
// reason shown is the weightiest one met.
enum Reason { kNoReason, kNotAPicture, kNoPicture, kTooLarge };
// Indexed by Reason, so the texts must keep the order of that enum.
const char* const kReasonTexts[] = {"", "not a picture or video the game can cut", "the video has no picture",
                                    "too large"};

// Enough of a file's start for every signature the sniffing knows, PNG's chunks before its image.
constexpr size_t kSniffedBytes = 4096;

int reasonOf(VideoFailure failure) {
  switch (failure) {
    case VideoFailure::kNoPicture:
      return kNoPicture;
    case VideoFailure::kTooLarge:
      return kTooLarge;
    // Any other failure gets the least telling reason, which a weightier one from another attempt
    // can still replace.
    default:
      return kNotAPicture;
  }
}

// Only the last three characters count: there is no test for a dot.
Loader loaderFor(const char* name) {
  const size_t length = std::strlen(name);
  if (length < 3) return Loader::None;
  // The tail is lower-cased, so "A.JPG" matches "jpg". A name ending in ".jpeg" has the tail
  // "peg", matches nothing and is judged by its content. The cast keeps negative characters out of
  // std::tolower, which does not accept them.
  char tail[4];
  for (int i = 0; i < 3; ++i)
    tail[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[length - 3 + i])));
  tail[3] = 0;
  static constexpr struct {
    const char* tail;
    Loader loader;
  } kLoaders[] = {{"avi", Loader::Video},
                  {"kvf", Loader::Scene},
                  {"jpg", Loader::Jpeg},
                  {"wmf", Loader::Wmf},
                  {"emf", Loader::Emf}};
  for (const auto& l : kLoaders) {
    if (std::strcmp(tail, l.tail) == 0) return l.loader;
  }
  return Loader::None;
}

}  // namespace

PictureSource::PictureSource(PictureHost* host, AnimationButton* button, VideoSoundOutput* videoSound,
                             SpriteSounds* sceneSounds)
    : m_host(host), m_button(button), m_videoSound(videoSound), m_sceneSounds(sceneSounds) {}

PictureSource::~PictureSource() {
  close();
}

// Drops the open object but leaves the kind, the natural size and the last error as they are, so
// open() resets those itself.
void PictureSource::close() {
  m_still.reset();
  m_video.reset();
  m_scene.reset();
  m_archivePicture.reset();
  m_jpeg.reset();
  m_metafile.reset();
  m_hasKindObject = false;
}

bool PictureSource::open(const char* fileName, uint32_t initialMute) {
  close();
  m_kind = 0;
  m_naturalWidth = 0;
  m_naturalHeight = 0;
  const char* name = fileName ? fileName : "";
  // std::strncpy writes no terminator when the name fills the buffer, hence the next line. The
  // kept copy may be cut short; the openers below get the full name.
  std::strncpy(m_fileName, name, sizeof m_fileName - 1);
  m_fileName[sizeof m_fileName - 1] = 0;
  m_initialMute = initialMute;
  // Must be set before openKind(), as the video and scene openers start their object in this
  // state.
  m_playing = m_host && m_host->animationOn() ? 1 : 0;
  m_failure = kNoReason;
  m_lastError.clear();
  if (!*name || !openKind(name)) {
    close();
    m_kind = 0;
    m_naturalWidth = 0;
    m_naturalHeight = 0;
    // Some openers fail without noting a reason, and an empty name reaches none of them; both get
    // the general text.
    m_lastError = kReasonTexts[m_failure == kNoReason ? kNotAPicture : m_failure];
    return false;
  }
  m_hasKindObject = true;
  return true;
}

// Keeps the weightiest reason across attempts: an animation whose video attempt gives kNoPicture
// (2) and whose still attempt then gives kNotAPicture (1) reports the 2.
void PictureSource::noteFailure(int reason) {
  if (reason > m_failure) m_failure = reason;
}

bool PictureSource::openVideo(const char* name, int container) {
  // Held locally until it has opened. A refused video left in m_video would be drawn in place of
  // the still that may be tried next, since draw() asks for a video first.
  auto video = std::make_unique<AviSource>(m_videoSound);
  if (!video->open(name, static_cast<VideoContainer>(container))) {
    noteFailure(reasonOf(video->failure()));
    return false;
  }
  m_naturalWidth = static_cast<uint32_t>(video->width());
  m_naturalHeight = static_cast<uint32_t>(video->height());
  m_kind = kKindVideo;
  // The mute and play states come from open(), so the video is set to them before it becomes the
  // current one.
  video->setMute(static_cast<int32_t>(m_initialMute));
  video->setPlaying(m_playing != 0);
  m_video = std::move(video);
  return true;
}

// The decoded still kinds open alike: the whole picture decoded now, its size the natural one.
template <class Decoded>
bool PictureSource::openDecoded(const char* name, uint32_t kind, std::unique_ptr<Decoded>& slot) {
  // Decoded needs load(), tooLarge(), width() and height(). As with a video, the slot is filled
  // only after the load succeeds.
  auto picture = std::make_unique<Decoded>();
  if (!picture->load(name)) {
    noteFailure(picture->tooLarge() ? kTooLarge : kNotAPicture);
    return false;
  }
  m_naturalWidth = picture->width();
  m_naturalHeight = picture->height();
  m_kind = kind;
  slot = std::move(picture);
  return true;
}

bool PictureSource::openJpeg(const char* name) {
  return openDecoded(name, kKindJpeg, m_jpeg);
}

bool PictureSource::openStill(const char* name) {
  return openDecoded(name, kKindStill, m_still);
}

// A file whose name chooses no kind (or a ".jpg" the JPEG kind refused) is taken for what its
// first bytes say; what they do not tell is offered to FFmpeg's probe and then to Qt's readers.
bool PictureSource::openByContent(const char* name, bool jpegTried) {
  std::vector<uint8_t> head;
  // An empty file is refused here, as it has no bytes to judge.
  if (!readFileHead(name, kSniffedBytes, &head) || head.empty()) {
    noteFailure(kNotAPicture);
    return false;
  }
  const int any = static_cast<int>(VideoContainer::kAny);
  switch (sniffPicture(head.data(), head.size())) {
    case SniffedKind::kJpeg:
      // When the JPEG kind has already refused this file, a second attempt would only repeat the
      // decoding, so the open fails with the reason noted then.
      return !jpegTried && openJpeg(name);
    case SniffedKind::kStill:
      return openStill(name);
    case SniffedKind::kAnimation:
      return openVideo(name, any) || openStill(name);
    case SniffedKind::kVideo:
      return openVideo(name, any);
    case SniffedKind::kUnknown:
      break;
  }
  return openVideo(name, any) || openStill(name);
}

bool PictureSource::openKind(const char* name) {
  switch (loaderFor(name)) {
    case Loader::Video:
      return openVideo(name, static_cast<int>(VideoContainer::kAvi));
    case Loader::Scene: {
      SceneArchiveOpening opening;
      if (!openSceneArchive(name, static_cast<int32_t>(m_initialMute), m_playing != 0, &opening,
                            m_sceneSounds))
        return false;
      // The kind comes from the archive itself, not from the file's name. The scene and the
      // picture go to separate members, and draw() asks for the scene first.
      m_kind = opening.kind;
      m_naturalWidth = opening.width;
      m_naturalHeight = opening.height;
      m_scene = std::move(opening.scene);
      m_archivePicture = std::move(opening.picture);
      return true;
    }
    case Loader::Jpeg:
      // A video or another picture given a ".jpg" name still opens, by its content.
      return openJpeg(name) || openByContent(name, true);
    case Loader::Wmf:
    case Loader::Emf: {
      auto metafile = std::make_unique<MetafilePicture>();
      const int32_t w = m_host ? m_host->pictureWidth() : kDefaultPictureWidth;
      const int32_t h = m_host ? m_host->pictureHeight() : kDefaultPictureHeight;
      // Only the Windows kind takes the size asked for above; an enhanced metafile is loaded
      // without it. A refusal ends the open with the general reason, without a look at the
      // content.
      const bool loaded =
          loaderFor(name) == Loader::Wmf ? metafile->loadWmf(name, w, h) : metafile->loadEmf(name);
      if (!loaded) return false;
      m_naturalWidth = metafile->width();
      m_naturalHeight = metafile->height();
      m_kind = kKindMetafile;
      m_metafile = std::move(metafile);
      return true;
    }
    case Loader::None:
      break;
  }
  return openByContent(name, false);
}

// Passes a command to the open object and answers 0 on every path. With nothing open it returns at
// once and leaves the button alone.
uint32_t PictureSource::control(uint32_t code, uint32_t value) {
  if (!m_hasKindObject) return 0;
  if (code == kStartStop) {
    // Start and stop is remembered for every kind, even a still that does not move. A video gets
    // it as a plain on or off, while a scene gets the command with its value.
    m_playing = value != 0 ? 1 : 0;
    if (m_video) m_video->setPlaying(m_playing != 0);
    if (m_scene) m_scene->control(kStartStop, value);
  } else if (m_video) {
    m_video->command(code, value);
  } else if (m_scene) {
    m_scene->control(code, value);
  } else if (m_archivePicture && m_archivePicture->image()) {
    m_archivePicture->image()->message(code, static_cast<int32_t>(value));
  }
  if (m_button) {
    // The button follows the host's switch, not the value just sent; without a host it shows
    // released.
    const bool on = m_host && m_host->animationOn();
    m_button->setAnimationButton(on ? AnimationButton::kLatched : AnimationButton::kReleased);
  }
  return 0;
}

// The still kinds draw alike; a video and a scene draw themselves.
template <class Draw>
void PictureSource::drawStill(Draw draw) const {
  if (m_archivePicture) {
    draw(*m_archivePicture);
  } else if (m_jpeg) {
    draw(*m_jpeg);
  } else if (m_metafile) {
    draw(*m_metafile);
  } else if (m_still) {
    draw(*m_still);
  }
}

// Not const, unlike the preview below. After a failed open no object is set, so the target is left
// as it was.
void PictureSource::draw(const PixelBuffer& target) {
  if (m_video) {
    m_video->draw(target);
  } else if (m_scene) {
    m_scene->draw(target);
  } else {
    drawStill([&](auto& still) { still.drawInto(target); });
  }
}

// Asks in the same order as draw(), so the preview and the full picture come from the same object.
void PictureSource::drawPreview(uint8_t* dib) const {
  if (m_video) {
    m_video->preview(dib);
  } else if (m_scene) {
    m_scene->drawPreview(dib);
  } else {
    drawStill([&](auto& still) { still.drawPreview(dib); });
  }
}
