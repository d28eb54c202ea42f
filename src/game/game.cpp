#include "game/game.h"

#include <algorithm>
#include <type_traits>

#include "core/message.h"
#include "game/piece_grid.h"
#include "game/play_flags.h"
#include "puzzle/board_geometry.h"
#include "puzzle/random.h"

namespace {

constexpr Pixel16 kPictureOutline = 0x8410;

// A one-pixel rectangle outline, its two rows and two columns clipped to the frame.
void outlineRect(PixelBuffer& frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, Pixel16 colour) {
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  const int32_t left = std::max(x0, 0);
  const int32_t right = std::min(x1, frame.width - 1);
  const int32_t top = std::max(y0, 0);
  const int32_t bottom = std::min(y1, frame.height - 1);
  if (left > right || top > bottom) return;
  for (int32_t y : {y0, y1}) {
    if (y < 0 || y >= frame.height) continue;
    std::fill(frame.row16(y) + left, frame.row16(y) + right + 1, colour);
  }
  for (int32_t x : {x0, x1}) {
    if (x < 0 || x >= frame.width) continue;
    for (int32_t y = top; y <= bottom; ++y)
      frame.row16(y)[x] = colour;
  }
}

}  // namespace

Game::Game(GameShell& shell, GameDisplay& display) : magnifier(shell), m_shell(shell), m_display(display) {
  shadowCanvas.bitsPerPixel = 8;
  AllocateShadowCanvas();
  Piece::setHost(this);
}

Game::~Game() {
  DestroyPieces();
  ReleaseEndContent();
  if (Piece::host() == this) Piece::setHost(nullptr);
}

void Game::AllocateShadowCanvas() {
  m_shadowStorage.assign(static_cast<size_t>(boardGeometry.boardWidth + BoardGeometry::kShadowMargin) *
                             (boardGeometry.boardHeight + BoardGeometry::kShadowMargin),
                         0);
  shadowCanvas.pixels = m_shadowStorage.data();
}

void Game::DestroyPieces() {
  for (int32_t i = 0; i < selectionCount; ++i)
    delete selection[i];
  selection.clear();
  selectionCount = 0;
  if (groups) {
    for (int32_t i = 0; i < groupCount; ++i)
      delete groups[i];
    delete[] groups;
    groups = nullptr;
  }
  neighbourBits.clear();
}

void Game::LoadEndContent() {
  nodesVariation = 100;
  bossVariation = 100;
  magnifier.LoadLens(m_shell.ProgramResource("LUPA", 180), 100, 100);
  m_shell.SetButtonColour(buttonColour);
  homeLink.clear();
  ReleaseEndContent();
  endArchiveBytes = m_shell.ProgramResource("FINITA", 196);
  if (endArchiveBytes.empty()) return;
  endArchive =
      std::make_unique<Archive>(endArchiveBytes.data(), static_cast<uint32_t>(endArchiveBytes.size()));
  makeSprite = endArchive->objectByName("make");
  vorelSprite = endArchive->objectByName("vorel");
  if (makeSprite) makeSprite->load();
  if (vorelSprite) vorelSprite->load();
}

void Game::ReleaseEndContent() {
  if (endArchive) {
    if (makeSprite) endArchive->releaseObject(makeSprite);
    if (vorelSprite) endArchive->releaseObject(vorelSprite);
  }
  makeSprite = nullptr;
  vorelSprite = nullptr;
  endArchive.reset();
  endArchiveBytes.clear();
}

void Game::ResetInput() {
  // Dropping the selection without putting it back would lose its pieces from the puzzle.
  if (selectionCount > 0) ReleaseSelection();
  selectionCount = 0;
  rubberBand = 0;
  movingSelection = 0;
  handler = &Game::PlayHandler;
}

bool Game::SetGrid(int32_t columns, int32_t rows) {
  m_redrawDue = true;
  // Selected groups are pieces of the puzzle too: they go with the rest.
  DestroyPieces();
  if (columns < 1 || rows < 1 || static_cast<int64_t>(columns) * rows > kMaxPuzzlePieces) {
    groupCount = 0;
    return false;
  }
  boardGeometry.columns = columns;
  boardGeometry.rows = rows;
  groupCount = columns * rows;
  neighbourBits.assign((groupCount + 31) / 32, 0);
  selection.assign(groupCount, nullptr);
  groups = cutter.cut(nodesVariation, bossVariation, columns, rows, nullptr);
  if (!groups) {
    groupCount = 0;
    return false;
  }
  return true;
}

void Game::FitPicture() {
  m_redrawDue = true;
  const PictureSize natural =
      source ? PictureSize{source->naturalWidth(), source->naturalHeight()} : PictureSize{};
  const PictureSize fitted =
      fitPictureSize(PictureSize{boardGeometry.pictureWidth, boardGeometry.pictureHeight}, natural,
                     PictureSize{boardGeometry.boardWidth, boardGeometry.boardHeight});
  if (fitted.width != picture.width || fitted.height != picture.height) {
    boardGeometry.pictureWidth = fitted.width;
    boardGeometry.pictureHeight = fitted.height;
    boardGeometry.centrePicture();
    AllocatePicture(fitted.width, fitted.height);
  }
  if (groups) cutter.buildMasks(picture.width, picture.height, boardGeometry.totalPieces(), groups);
}

void Game::AllocatePicture(int32_t width, int32_t height) {
  m_pictureStorage.assign(static_cast<size_t>(width) * height, 0);
  picture.pixels = reinterpret_cast<uint8_t*>(m_pictureStorage.data());
  picture.width = width;
  picture.height = height;
  picture.pitch = 2 * width;
  picture.bitsPerPixel = 16;
}

void Game::Scatter() {
  if (!groups || groupCount <= 0) return;
  const int32_t columns = boardGeometry.columns;
  for (int32_t i = 0; i < groupCount; ++i) {
    const int32_t j = drawRandom() % groupCount;
    std::swap(groups[i], groups[j]);
  }
  for (int32_t i = 0; i < groupCount; ++i) {
    Piece* g = groups[i];
    const int orientation = drawRandom() & 3;
    if (!g || !g->geometry) {
      drawRandom();
      drawRandom();
      continue;
    }
    if (rotationAllowed) {
      for (int turns = 0; turns < 4 && g->geometry->orientation != orientation; ++turns)
        g->Turn();
    }
    const int32_t x = (i % columns) * boardGeometry.boardWidth / columns + (drawRandom() * 4) / kRandomMax;
    g->geometry->x = x;
    g->groupBox[kBoxX] = x;
    const int32_t y =
        (i / columns) * boardGeometry.boardHeight / boardGeometry.rows + (drawRandom() * 4) / kRandomMax;
    g->geometry->y = y;
    g->groupBox[kBoxY] = y;
  }
}

int Game::StartFromPackage(const PackageRecord& record) {
  m_shell.SetCursor(GameCursor::kHourglass);
  backgroundColour = record.backgroundColour;
  nodesVariation = record.nodesVariation;
  bossVariation = record.bossVariation;
  boardGeometry.pictureWidth = record.pictureWidth;
  boardGeometry.pictureHeight = record.pictureHeight;
  boardGeometry.centrePicture();
  solidBackground = record.solidBackground;
  buttonColour = record.buttonColour;
  soundOn = record.soundOn;
  rotationAllowed = record.rotationAllowed;
  clockShown = record.clockShown;
  tileBackground = record.tileBackground;
  SetBoardSize(record.boardWidth, record.boardHeight);
  SetGrid(record.columns, record.rows);
  m_shell.LoadBackground(programDirectory + record.backgroundName);
  homeLink += record.webAddress;
  m_shell.SetHomeTooltip(homeLink);
  if (!source) source = m_shell.CreatePicture();
  if (source) source->open(programDirectory + record.mediaName, sourceParam);
  m_shell.PictureOpened(source.get());
  FitPicture();
  Scatter();
  active = 1;
  m_shell.SetButtonColour(buttonColour);
  m_shell.EnableButton(kCompassButton, rotationAllowed != 0);
  m_shell.SetButtonDown(kSoundButton, soundOn != 0);
  m_shell.SetCursor(GameCursor::kArrow);
  handler = &Game::PlayHandler;
  return 1;
}

bool Game::StartFromPicture(std::unique_ptr<GamePicture> opened, int32_t columns, int32_t rows, bool rotation,
                            bool clock) {
  if (!opened || columns < 1 || rows < 1 || static_cast<int64_t>(columns) * rows > kMaxPuzzlePieces)
    return false;
  m_shell.SetCursor(GameCursor::kHourglass);
  ResetInput();
  dragging = 0;
  // A travel, an assembly or the end of the old puzzle has nothing left to act on.
  playFlags.joinInProgress = 0;
  playFlags.autoAssembling = 0;
  playFlags.finished = 0;
  rotationAllowed = rotation ? 1 : 0;
  clockShown = clock ? 1 : 0;
  if (!SetGrid(columns, rows)) {
    m_shell.SetCursor(GameCursor::kArrow);
    active = 0;
    return false;
  }
  source = std::move(opened);
  m_shell.PictureOpened(source.get());
  source->control(animationOn ? kPlayOn : kPlayOff, 1);
  // The new picture is as quiet as the sound button says.
  if (!soundOn) source->control(kSoundOff, 0);
  const PictureSize area = newPuzzleArea(PictureSize{boardGeometry.boardWidth, boardGeometry.boardHeight});
  boardGeometry.pictureWidth = area.width;
  boardGeometry.pictureHeight = area.height;
  FitPicture();
  Scatter();
  pictureShown = 0;
  m_shell.SetButtonDown(kPictureButton, false);
  RestoreToolbar();
  m_shell.EnableButton(kCompassButton, rotationAllowed != 0);
  UpdateSizeButtons();
  elapsedMs = 0;
  lastTick = m_shell.TickCount();
  active = 1;
  handler = &Game::PlayHandler;
  m_shell.SetCursor(GameCursor::kArrow);
  return true;
}

void Game::IdleHandler(uint32_t, uintptr_t, intptr_t) {}

void Game::PlayHandler(uint32_t message, uintptr_t first, intptr_t second) {
  if (playFlags.finished) {
    EndHandler(message, first, second);
    return;
  }
  // Any input may change what the frame shows.
  if (message != kMsgTimer) m_redrawDue = true;
  switch (message) {
    case kMsgTimer:
      ComposeFrame();
      break;
    case kMsgLeftButtonDown:
      LeftDown();
      break;
    case kMsgLeftButtonUp:
      LeftUp();
      break;
    case kMsgMouseMove:
      MouseMove();
      break;
    case kMsgRightButtonDown:
      RightDown();
      break;
    case kMsgRightButtonUp:
      RightUp();
      break;
    case kMsgKeyDown:
      KeyDown(static_cast<int>(first));
      break;
    default:
      break;
  }
}

void Game::KeyDown(int key) {
  if (rubberBand || selectionCount > 0 || !groups) return;
  switch (key) {
    case 'A':
      AssembleCommand();
      break;
    case 'J':
      JoinCommand();
      break;
    case 'P':
      animationOn = !animationOn;
      if (animationOn) {
        AnimationOn();
      } else {
        AnimationOff();
      }
      break;
    case 'R':
      Upright();
      break;
    case 'S':
      soundOn = !soundOn;
      if (soundOn) {
        SoundOn();
      } else {
        SoundOff();
      }
      break;
    case 'V':
      if (!pictureShown) {
        pictureShown = 1;
        AddPenalty(kPicturePenalty);
        m_shell.SetButtonDown(kPictureButton, true);
      } else {
        pictureShown = 0;
        m_shell.SetButtonDown(kPictureButton, false);
      }
      break;
    default:
      break;
  }
}

void Game::AnimationOn() {
  animationOn = 1;
  if (source) source->control(kPlayOn, 0);
  SoundOn();
  m_shell.SetButtonDown(kAnimationButton, true);
}

void Game::AnimationOff() {
  animationOn = 0;
  if (source) source->control(kPlayOff, 0);
  SoundOff();
  m_shell.SetButtonDown(kAnimationButton, false);
}

void Game::SoundOn() {
  soundOn = 1;
  if (source) source->control(kSoundOn, 0);
  m_shell.SetButtonDown(kSoundButton, true);
}

void Game::SoundOff() {
  soundOn = 0;
  if (source) source->control(kSoundOff, 0);
  m_shell.SetButtonDown(kSoundButton, false);
}

void Game::DrawBackground(PixelBuffer& frame) {
  const PixelBuffer* bitmap = m_shell.Background();
  if (bitmap && bitmap->pixels && bitmap->width > 0 && bitmap->height > 0 && !solidBackground) {
    if (tileBackground) {
      m_display.tileImage(frame, *bitmap);
    } else {
      m_display.scaleImage(frame, *bitmap);
    }
  } else {
    m_display.fillImage(frame, static_cast<Pixel16>(backgroundColour));
  }
}

void Game::DrawGroups(PixelBuffer& frame) {
  if (source && picture.pixels) source->draw(picture);
  if (!picture.pixels) return;
  m_bandPainter.DrawGroups(groups, 1, groupCount - 1, frame, picture);
  if (pictureShown) {
    const int32_t left = boardGeometry.pictureLeft;
    const int32_t top = boardGeometry.pictureTop;
    // The copy is not clipped: only a picture that lies wholly on the frame is laid over it.
    if (left >= 0 && top >= 0 && left + picture.width <= frame.width &&
        top + picture.height <= frame.height) {
      m_display.copyImage(frame, left, top, picture);
    }
  }
  if (groups && groupCount > 0 && groups[0]) {
    if (!playFlags.autoAssembling && shadowCanvas.pixels) groups[0]->DrawShadow(frame, shadowCanvas);
    groups[0]->Draw(frame, picture);
  }
  seamFlash.DrawSeam(frame);
}

namespace {

// Folds one value into a 64-bit FNV-1a style stamp.
class Stamp {
 public:
  template <typename T>
  requires std::is_arithmetic_v<T> Stamp& operator<<(T value) {
    m_hash = (m_hash ^ static_cast<uint64_t>(value)) * 0x100000001B3ull;
    return *this;
  }
  template <typename T>
  Stamp& operator<<(const T* pointer) {
    return *this << reinterpret_cast<uintptr_t>(pointer);
  }
  Stamp& operator<<(const Piece* group) {
    *this << reinterpret_cast<uintptr_t>(group);
    if (group && group->geometry) {
      const PieceRecord& g = *group->geometry;
      *this << g.x << g.y << g.orientation << group->groupCount;
    }
    return *this;
  }
  uint64_t value() const { return m_hash; }

 private:
  uint64_t m_hash = 0xCBF29CE484222325ull;
};

}  // namespace

// Everything a frame is composed from that can stay as it was from one tick to the next: where
// every group lies and how it is turned, the view, the background, the picture buffer, the
// shadow's switch, the seam flash and the glass. A whole group moves and turns with its head,
// so the heads stand for their pieces; a join changes the head's piece count.
uint64_t Game::BoardStamp(const PixelBuffer& frame) {
  Stamp stamp;
  stamp << frame.pixels << frame.width << frame.height << frame.pitch;
  stamp << active << pictureShown << backgroundColour << solidBackground << tileBackground;
  const PixelBuffer* bitmap = m_shell.Background();
  stamp << bitmap << (bitmap ? bitmap->pixels : nullptr) << (bitmap ? bitmap->width : 0)
        << (bitmap ? bitmap->height : 0);
  stamp << boardGeometry.pictureLeft << boardGeometry.pictureTop << boardGeometry.pictureWidth
        << boardGeometry.pictureHeight;
  stamp << picture.pixels << picture.width << picture.height << source.get();
  stamp << playFlags.autoAssembling << seamFlash.state;
  stamp << magnifier.shown << magnifier.posX << magnifier.posY << magnifier.zoom;
  stamp << reinterpret_cast<uintptr_t>(groups) << groupCount;
  for (int32_t i = 0; groups && i < groupCount; ++i)
    stamp << static_cast<const Piece*>(groups[i]);
  stamp << selectionCount << rubberBand;
  return stamp.value();
}

bool Game::FrameDue(const PixelBuffer& frame) {
  // A moving picture, a blinking selection, a seam flash and a glass the game cannot see into
  // show something new on every tick. A picture that has just stopped is drawn once more: its
  // last tick moved it on past the frame presented.
  const bool moving = source && source->moving();
  const bool everyTick = moving || m_pictureMoved || rubberBand || selectionCount > 0 ||
                         seamFlash.state == SeamFlash::kShow || lens != &magnifier;
  const uint64_t stamp = BoardStamp(frame);
  const bool due = m_redrawDue || everyTick || stamp != m_presentedStamp;
  m_pictureMoved = moving;
  m_redrawDue = false;
  m_presentedStamp = stamp;
  return due;
}

void Game::ComposeFrame() {
  UpdateClock();
  PixelBuffer* frame = m_display.frameBuffer();
  if (!frame || !frame->pixels) return;
  if (active && groups && groupCount > 0 && groups[0]) groups[0]->TickStep();
  if (!FrameDue(*frame)) return;
  DrawBackground(*frame);
  outlineRect(*frame, boardGeometry.pictureLeft, boardGeometry.pictureTop,
              boardGeometry.pictureLeft + boardGeometry.pictureWidth - 1,
              boardGeometry.pictureTop + boardGeometry.pictureHeight - 1, kPictureOutline);
  if (!active) {
    m_display.present();
    return;
  }
  DrawGroups(*frame);
  if (rubberBand || selectionCount > 0) {
    m_display.darkenRect(selLeft, selTop, selRight, selBottom);
    outlineRect(*frame, selLeft, selTop, selRight, selBottom,
                static_cast<Pixel16>(playFlags.blinkPhase * 0xFFFF));
    playFlags.blinkPhase = (playFlags.blinkPhase + 1) & 1;
  }
  if (picture.pixels) {
    for (int32_t i = selectionCount - 1; i >= 0; --i)
      selection[i]->Draw(*frame, picture);
  }
  lens->DrawLens(*frame);
  m_display.present();
}

bool Game::autoAssembling() const {
  return playFlags.autoAssembling != 0;
}
void Game::setAutoAssembling(bool on) {
  playFlags.autoAssembling = on ? 1 : 0;
}
void Game::setJoinInProgress(bool on) {
  playFlags.joinInProgress = on ? 1 : 0;
}

void Game::SetEightButtons(bool enabled) {
  // New Puzzle replaces the puzzle as Restore does, and goes with it.
  for (int id : {kRestoreButton, kSaveButton, kCompassButton, kJoinButton, kGrowPictureButton,
                 kShrinkPictureButton, kGrowBoardButton, kShrinkBoardButton, kNewPuzzleButton}) {
    m_shell.EnableButton(id, enabled);
  }
}

void Game::RestoreToolbar() {
  SetEightButtons(true);
  m_shell.SetButtonDown(kJoinButton, false);
  m_shell.SetButtonDown(kAssembleButton, false);
}

void Game::PostJoinKey() {
  m_shell.PostKey('J');
}
