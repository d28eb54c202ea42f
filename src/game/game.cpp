/*
 * Runs one jigsaw puzzle: it cuts or adopts the pieces, fits the picture to the board, routes
 * input and composes the frames. A start sets up the grid, then the picture, then the fit with its
 * masks, then the scatter, because each step uses what the one before left. Messages go through
 * m_handler, which is either the playing handler or an idle one. On a timer message the top group
 * takes its step first and the frame is composed after, but only when a redraw was asked for,
 * something is moving or the board's stamp has changed.
 */
#include "game/game.h"

#include <algorithm>
#include <type_traits>

#include "core/message.h"
#include "game/piece_grid.h"
#include "puzzle/random.h"

namespace {

constexpr Pixel16 kPictureOutline = 0x8410;

// A one-pixel rectangle outline, its two rows and two columns clipped to the frame.
void outlineRect(PixelBuffer& frame, int32_t x0, int32_t y0, int32_t x1, int32_t y1, Pixel16 colour) {
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  // The clipped bounds limit the length of the lines; the early return keeps a rectangle wholly
  // outside the frame from giving std::fill a reversed range.
  const int32_t left = std::max(x0, 0);
  const int32_t right = std::min(x1, frame.width - 1);
  const int32_t top = std::max(y0, 0);
  const int32_t bottom = std::min(y1, frame.height - 1);
  if (left > right || top > bottom) return;
  // An edge that lies off the frame is left out, not moved to the border: with y0 = -5 no top line
  // is drawn, while the columns still start at row 0.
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

Game::Game(GameShell& shell, GameDisplay& display, const BoardGeometry& board)
    : m_magnifier(shell), m_shell(shell), m_display(display) {
  // The geometry must be set before AllocateShadowCanvas, which takes the canvas size from it.
  m_board.geometry = board;
  m_shadowCanvas.bitsPerPixel = 8;
  AllocateShadowCanvas();
  m_board.host = this;
}

Game::~Game() {
  DestroyPieces();
  ReleaseEndContent();
}

void Game::AllocateShadowCanvas() {
  m_shadowStorage.assign(static_cast<size_t>(m_board.geometry.boardWidth + BoardGeometry::kShadowMargin) *
                             (m_board.geometry.boardHeight + BoardGeometry::kShadowMargin),
                         0);
  // The canvas does not own its pixels; assign may move the storage, so the pointer is taken again
  // after it.
  m_shadowCanvas.pixels = m_shadowStorage.data();
}

// Empties the selection as well as the puzzle, and clears m_hasBoard, which keeps KeyDown from
// acting and FitPicture from building masks until a new grid is in place.
void Game::DestroyPieces() {
  m_selection.clear();
  m_groups.clear();
  m_hasBoard = false;
  m_neighbourBits.clear();
}

void Game::LoadEndContent() {
  m_nodesVariation = 100;
  m_bossVariation = 100;
  m_magnifier.LoadLens(m_shell.ProgramResource("LUPA", 180), 100, 100);
  m_shell.SetButtonColour(m_buttonColour);
  m_homeLink.clear();
  // The old archive must go before its bytes are overwritten below, since it was built on a
  // pointer into them.
  ReleaseEndContent();
  m_endArchiveBytes = m_shell.ProgramResource("FINITA", 196);
  // Without the resource both sprites and the archive stay null, as ReleaseEndContent left them.
  if (m_endArchiveBytes.empty()) return;
  m_endArchive =
      std::make_unique<Archive>(m_endArchiveBytes.data(), static_cast<uint32_t>(m_endArchiveBytes.size()));
  m_endArchive->setSounds(m_shell.ArchiveSounds());
  m_makeSprite = m_endArchive->objectByName("make");
  m_vorelSprite = m_endArchive->objectByName("vorel");
  if (m_makeSprite) m_makeSprite->load();
  if (m_vorelSprite) m_vorelSprite->load();
}

// Goes in the reverse order of loading: the sprites are handed back while their archive still
// exists, then the archive goes, and last the bytes it was built on. Calling it with nothing
// loaded does no harm, so LoadEndContent and the destructor both call it without asking.
void Game::ReleaseEndContent() {
  if (m_endArchive) {
    if (m_makeSprite) m_endArchive->releaseObject(m_makeSprite);
    if (m_vorelSprite) m_endArchive->releaseObject(m_vorelSprite);
  }
  m_makeSprite = nullptr;
  m_vorelSprite = nullptr;
  m_endArchive.reset();
  m_endArchiveBytes.clear();
}

void Game::ResetInput() {
  // Dropping the selection without putting it back would lose its pieces from the puzzle.
  if (m_selection.size() > 0) ReleaseSelection();
  m_rubberBand = 0;
  m_movingSelection = 0;
  m_handler = &Game::PlayHandler;
}

bool Game::SetGrid(int32_t columns, int32_t rows) {
  m_redrawDue = true;
  // Selected groups are pieces of the puzzle too: they go with the rest.
  DestroyPieces();
  // The product is taken in 64 bits so that huge counts cannot overflow past the limit. The old
  // pieces are gone by now, so a refusal leaves the game without a board.
  if (columns < 1 || rows < 1 || static_cast<int64_t>(columns) * rows > kMaxPuzzlePieces) return false;
  m_board.geometry.columns = columns;
  m_board.geometry.rows = rows;
  // One bit per piece, rounded up to whole 32-bit words: 32 pieces need one word, 33 need two.
  m_neighbourBits.assign((columns * rows + 31) / 32, 0);
  m_groups = m_cutter.cut(m_nodesVariation, m_bossVariation, columns, rows);
  m_hasBoard = true;
  return true;
}

namespace {

// Whether the groups hold every piece of a columns x rows grid exactly once, each with its
// record, and each head counting the pieces of its chain.
bool holdsEveryPieceOnce(const PieceGroups& groups, int32_t columns, int32_t rows) {
  if (columns < 1 || rows < 1 || static_cast<int64_t>(columns) * rows > kMaxPuzzlePieces) return false;
  const int32_t total = columns * rows;
  std::vector<bool> seen(static_cast<size_t>(total), false);
  int32_t pieces = 0;
  for (const Piece* head : groups) {
    int32_t chain = 0;
    for (const Piece* piece = head; piece; piece = piece->next) {
      const PieceRecord* record = piece->geometry;
      // The test on seen also ends a chain that loops back on itself, as its first repeated piece
      // is refused.
      if (!record || record->index < 0 || record->index >= total || seen[record->index]) return false;
      seen[record->index] = true;
      ++chain;
    }
    if (chain != head->groupCount) return false;
    pieces += chain;
  }
  // Since no index was counted twice and each is in range, an equal count means that none is
  // missing.
  return pieces == total;
}

}  // namespace

bool Game::AdoptBoard(RestoredBoard board, std::unique_ptr<GamePicture> opened) {
  // Checked before anything is changed, so a refused board leaves the running puzzle as it was.
  if (!holdsEveryPieceOnce(board.groups, board.columns, board.rows)) return false;
  m_rotationAllowed = board.rotationAllowed ? 1 : 0;
  m_shell.EnableButton(kCompassButton, m_rotationAllowed != 0);
  m_redrawDue = true;
  // The old puzzle goes, selection included.
  DestroyPieces();
  m_board.geometry.columns = board.columns;
  m_board.geometry.rows = board.rows;
  // The groups arrive already cut, so SetGrid is not used. No masks are built here; FitPicture
  // builds them for the adopted groups.
  m_groups = std::move(board.groups);
  m_hasBoard = true;
  m_neighbourBits.assign((board.columns * board.rows + 31) / 32, 0);
  // A travel or an assembly of the old puzzle has nothing left to move.
  m_flags.joinInProgress = 0;
  m_flags.autoAssembling = 0;
  // Without a newly opened picture the present one stays in use.
  if (opened) {
    m_source = std::move(opened);
    m_shell.PictureOpened(m_source.get());
  }
  if (m_source) m_source->control(m_animationOn ? kPlayOn : kPlayOff, 1);
  m_active = 1;
  m_handler = &Game::PlayHandler;
  m_clockShown = board.clockShown ? 1 : 0;
  m_elapsedMs = board.elapsedMs;
  // The elapsed time comes from the restored board, and the tick it is counted on from is taken
  // afresh.
  m_lastTick = m_shell.TickCount();
  m_flags.finished = 0;
  return true;
}

void Game::UsePicture(std::unique_ptr<GamePicture> opened) {
  m_redrawDue = true;
  m_source = std::move(opened);
  // The game keeps ownership; the shell gets a plain pointer that is good only until m_source is
  // replaced.
  m_shell.PictureOpened(m_source.get());
}

// Changes only the rectangle on the board. The pixel buffer and the masks keep their old size
// until FitPicture runs.
void Game::LayPictureArea(int32_t left, int32_t top, int32_t width, int32_t height) {
  m_redrawDue = true;
  m_board.geometry.pictureLeft = left;
  m_board.geometry.pictureTop = top;
  m_board.geometry.pictureWidth = width;
  m_board.geometry.pictureHeight = height;
}

void Game::Deactivate() {
  // The idle handler drops whatever it is given, timer messages included, so the clock and the
  // pieces stand still too. With m_active at 0, ComposeFrame stops after the background and the
  // outline.
  m_handler = &Game::IdleHandler;
  m_active = 0;
}

void Game::FitPicture() {
  m_redrawDue = true;
  const PictureSize natural =
      m_source ? PictureSize{m_source->naturalWidth(), m_source->naturalHeight()} : PictureSize{};
  const PictureSize fitted =
      fitPictureSize(PictureSize{m_board.geometry.pictureWidth, m_board.geometry.pictureHeight}, natural,
                     PictureSize{m_board.geometry.boardWidth, m_board.geometry.boardHeight});
  // The comparison is with the buffer in use, not with the area asked for: when the size comes out
  // the same, the buffer and the picture's position are kept.
  if (fitted.width != m_picture.width || fitted.height != m_picture.height) {
    m_board.geometry.pictureWidth = fitted.width;
    m_board.geometry.pictureHeight = fitted.height;
    m_board.geometry.centrePicture();
    AllocatePicture(fitted.width, fitted.height);
  }
  // Done even when the size is unchanged, because the groups may have been cut or adopted since
  // the last call.
  if (m_hasBoard) m_cutter.buildMasks(m_picture.width, m_picture.height, m_groups.heads(), m_board.geometry);
}

// Replaces the picture buffer with a zeroed one and sets the fields that describe it. At two bytes
// per pixel, a 640-pixel row has a pitch of 1280.
void Game::AllocatePicture(int32_t width, int32_t height) {
  m_pictureStorage.assign(static_cast<size_t>(width) * height, 0);
  m_picture.pixels = reinterpret_cast<uint8_t*>(m_pictureStorage.data());
  m_picture.width = width;
  m_picture.height = height;
  m_picture.pitch = 2 * width;
  m_picture.bitsPerPixel = 16;
}

void Game::Scatter() {
  // An empty puzzle must stop here: the shuffle takes a remainder by the number of groups.
  if (m_groups.empty()) return;
  const int32_t columns = m_board.geometry.columns;
  for (int32_t i = 0; i < m_groups.size(); ++i) {
    const int32_t j = drawRandom() % m_groups.size();
    m_groups.swap(i, j);
  }
  for (int32_t i = 0; i < m_groups.size(); ++i) {
    Piece* g = m_groups[i];
    // Drawn even when rotation is off, so the switch does not change which random numbers the
    // positions get.
    const int orientation = drawRandom() & 3;
    if (!g || !g->geometry) {
      // A skipped slot uses up the two numbers its position would have taken, so the groups after
      // it lie where they would have lain anyway.
      drawRandom();
      drawRandom();
      continue;
    }
    if (m_rotationAllowed) {
      // Four quarter turns come full circle, so the limit ends the loop even if the orientation
      // never matches.
      for (int turns = 0; turns < 4 && g->geometry->orientation != orientation; ++turns)
        g->Turn();
    }
    // Slots fill the board row by row, with a few pixels of jitter. On an 800 x 600 board with 4
    // columns and 3 rows, group 5 is in column 1 and row 1 and starts at 200, 200.
    const int32_t x = (i % columns) * m_board.geometry.boardWidth / columns + (drawRandom() * 4) / kRandomMax;
    g->geometry->x = x;
    // The head's position and its group box are set together so that they agree.
    g->groupBox[kBoxX] = x;
    const int32_t y = (i / columns) * m_board.geometry.boardHeight / m_board.geometry.rows +
                      (drawRandom() * 4) / kRandomMax;
    g->geometry->y = y;
    g->groupBox[kBoxY] = y;
  }
}

int Game::StartFromPackage(const PackageRecord& record) {
  m_shell.SetCursor(GameCursor::kHourglass);
  m_backdrop.colour = record.backgroundColour;
  // The variations must be set before SetGrid, which cuts the pieces with them.
  m_nodesVariation = record.nodesVariation;
  m_bossVariation = record.bossVariation;
  m_board.geometry.pictureWidth = record.pictureWidth;
  m_board.geometry.pictureHeight = record.pictureHeight;
  m_board.geometry.centrePicture();
  m_backdrop.solid = record.solidBackground;
  m_buttonColour = record.buttonColour;
  m_soundOn = record.soundOn;
  m_rotationAllowed = record.rotationAllowed;
  m_clockShown = record.clockShown;
  m_backdrop.tile = record.tileBackground;
  // The board size comes before the fit and the scatter, which both work from it.
  SetBoardSize(record.boardWidth, record.boardHeight);
  SetGrid(record.columns, record.rows);
  m_shell.LoadBackground(m_programDirectory + record.backgroundName);
  // Appended, not assigned: LoadEndContent is what empties the link.
  m_homeLink += record.webAddress;
  m_shell.SetHomeTooltip(m_homeLink);
  if (!m_source) m_source = m_shell.CreatePicture();
  if (m_source) m_source->open(m_programDirectory + record.mediaName, m_sourceParam);
  m_shell.PictureOpened(m_source.get());
  // The picture has to be open by now, because the fit asks for its natural size.
  FitPicture();
  Scatter();
  m_active = 1;
  m_shell.SetButtonColour(m_buttonColour);
  m_shell.EnableButton(kCompassButton, m_rotationAllowed != 0);
  m_shell.SetButtonDown(kSoundButton, m_soundOn != 0);
  m_shell.SetCursor(GameCursor::kArrow);
  m_handler = &Game::PlayHandler;
  return 1;
}

bool Game::StartFromPicture(std::unique_ptr<GamePicture> opened, int32_t columns, int32_t rows, bool rotation,
                            bool clock) {
  // Refused before anything is touched, so the old puzzle plays on after a bad request.
  if (!opened || columns < 1 || rows < 1 || static_cast<int64_t>(columns) * rows > kMaxPuzzlePieces)
    return false;
  m_shell.SetCursor(GameCursor::kHourglass);
  // Ends a selection or rubber band while the old pieces still exist; SetGrid destroys them below.
  ResetInput();
  m_dragging = 0;
  // A travel, an assembly or the end of the old puzzle has nothing left to act on.
  m_flags.joinInProgress = 0;
  m_flags.autoAssembling = 0;
  m_flags.finished = 0;
  m_rotationAllowed = rotation ? 1 : 0;
  m_clockShown = clock ? 1 : 0;
  if (!SetGrid(columns, rows)) {
    m_shell.SetCursor(GameCursor::kArrow);
    m_active = 0;
    return false;
  }
  m_source = std::move(opened);
  m_shell.PictureOpened(m_source.get());
  m_source->control(m_animationOn ? kPlayOn : kPlayOff, 1);
  // The new picture is as quiet as the sound button says.
  if (!m_soundOn) m_source->control(kSoundOff, 0);
  // The area is only a starting point worked out from the board; FitPicture then adjusts it to the
  // new picture's natural size.
  const PictureSize area =
      newPuzzleArea(PictureSize{m_board.geometry.boardWidth, m_board.geometry.boardHeight});
  m_board.geometry.pictureWidth = area.width;
  m_board.geometry.pictureHeight = area.height;
  FitPicture();
  Scatter();
  m_pictureShown = 0;
  m_shell.SetButtonDown(kPictureButton, false);
  RestoreToolbar();
  // Must follow RestoreToolbar, which enables the compass whether or not rotation is allowed. The
  // size buttons are updated after it for the same reason.
  m_shell.EnableButton(kCompassButton, m_rotationAllowed != 0);
  UpdateSizeButtons();
  m_elapsedMs = 0;
  m_lastTick = m_shell.TickCount();
  m_active = 1;
  m_handler = &Game::PlayHandler;
  m_shell.SetCursor(GameCursor::kArrow);
  return true;
}

void Game::IdleHandler(uint32_t, uintptr_t, intptr_t) {}

void Game::PlayHandler(uint32_t message, uintptr_t first, intptr_t second) {
  // Once the puzzle is finished, the end handler gets every message, timer ticks included.
  if (m_flags.finished) {
    EndHandler(message, first, second);
    return;
  }
  // Any input may change what the frame shows.
  if (message != kMsgTimer) m_redrawDue = true;
  switch (message) {
    case kMsgTimer: {
      // Runs before the frame is looked for, so the clock is updated even while there is nothing
      // to draw on.
      UpdateClock();
      // Without a frame to show it the board stands still.
      PixelBuffer* frame = m_display.frameBuffer();
      if (!frame || !frame->pixels) break;
      // Stepping first lets the frame composed in this tick show the new position.
      StepPieces();
      ComposeFrame(*frame);
      break;
    }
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

void Game::ToggleAnimation() {
  m_animationOn = !m_animationOn;
  m_animationOn ? AnimationOn() : AnimationOff();
}

void Game::ToggleSound() {
  m_soundOn = !m_soundOn;
  m_soundOn ? SoundOn() : SoundOff();
}

void Game::KeyDown(int key) {
  // Keys are ignored while a rubber band or a selection is open, and when there is no board to act
  // on.
  if (m_rubberBand || m_selection.size() > 0 || !m_hasBoard) return;
  switch (key) {
    case 'A':
      AssembleCommand();
      break;
    case 'J':
      JoinCommand();
      break;
    case 'P':
      ToggleAnimation();
      break;
    case 'R':
      Upright();
      break;
    case 'S':
      ToggleSound();
      break;
    case 'V':
      if (!m_pictureShown) {
        m_pictureShown = 1;
        // The penalty is charged for showing the picture, not for hiding it again.
        AddPenalty(kPicturePenalty);
        m_shell.SetButtonDown(kPictureButton, true);
      } else {
        m_pictureShown = 0;
        m_shell.SetButtonDown(kPictureButton, false);
      }
      break;
    default:
      break;
  }
}

void Game::AnimationOn() {
  m_animationOn = 1;
  if (m_source) m_source->control(kPlayOn, 0);
  // Sound follows the animation: switching the animation on also turns on a sound that was
  // switched off by itself, and AnimationOff silences it.
  SoundOn();
  m_shell.SetButtonDown(kAnimationButton, true);
}

void Game::AnimationOff() {
  m_animationOn = 0;
  if (m_source) m_source->control(kPlayOff, 0);
  SoundOff();
  m_shell.SetButtonDown(kAnimationButton, false);
}

void Game::SoundOn() {
  m_soundOn = 1;
  if (m_source) m_source->control(kSoundOn, 0);
  m_shell.SetButtonDown(kSoundButton, true);
}

void Game::SoundOff() {
  m_soundOn = 0;
  if (m_source) m_source->control(kSoundOff, 0);
  m_shell.SetButtonDown(kSoundButton, false);
}

void Game::DrawBackground(PixelBuffer& frame) {
  const PixelBuffer* bitmap = m_shell.Background();
  // The bitmap is used only when it has pixels and a size and the backdrop is not solid; in all
  // other cases the colour fills the frame.
  if (bitmap && bitmap->pixels && bitmap->width > 0 && bitmap->height > 0 && !m_backdrop.solid) {
    if (m_backdrop.tile) {
      m_display.tileImage(frame, *bitmap);
    } else {
      m_display.scaleImage(frame, *bitmap);
    }
  } else {
    m_display.fillImage(frame, static_cast<Pixel16>(m_backdrop.colour));
  }
}

void Game::DrawGroups(PixelBuffer& frame) {
  // The picture is drawn into its own buffer first, since the groups are painted from that buffer
  // below.
  if (m_source && m_picture.pixels) m_source->draw(m_picture);
  if (!m_picture.pixels) return;
  m_bandPainter.DrawGroups(m_groups.data(), 1, m_groups.size() - 1, frame, m_picture);
  if (m_pictureShown) {
    const int32_t left = m_board.geometry.pictureLeft;
    const int32_t top = m_board.geometry.pictureTop;
    // The copy is not clipped: only a picture that lies wholly on the frame is laid over it.
    if (left >= 0 && top >= 0 && left + m_picture.width <= frame.width &&
        top + m_picture.height <= frame.height) {
      m_display.copyImage(frame, left, top, m_picture);
    }
  }
  // The top group comes after the full picture, so it stays visible over it. It casts no shadow
  // while the puzzle assembles itself.
  if (Piece* top = m_groups.top()) {
    if (!m_flags.autoAssembling && m_shadowCanvas.pixels)
      top->DrawShadow(frame, m_shadowCanvas, m_board.geometry);
    top->Draw(frame, m_picture);
  }
  m_seamFlash.DrawSeam(frame);
}

namespace {

// Folds one value into a 64-bit FNV-1a style stamp.
class Stamp {
 public:
  template <typename T>
  requires std::is_arithmetic_v<T> Stamp& operator<<(T value) {
    // Multiplying after each value makes the order count: the same values fed in another order
    // give another stamp in practice.
    m_hash = (m_hash ^ static_cast<uint64_t>(value)) * 0x100000001B3ull;
    return *this;
  }
  template <typename T>
  Stamp& operator<<(const T* pointer) {
    // Only the address is folded in. A change to the contents behind an unchanged pointer does not
    // show in the stamp and needs m_redrawDue or one of FrameDue's other conditions.
    return *this << reinterpret_cast<uintptr_t>(pointer);
  }
  // Being no template, this overload is preferred for pieces. A group that moves keeps its
  // address, so its position, turn and piece count are folded in as well.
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
  stamp << m_active << m_pictureShown << m_backdrop.colour << m_backdrop.solid << m_backdrop.tile;
  const PixelBuffer* bitmap = m_shell.Background();
  stamp << bitmap << (bitmap ? bitmap->pixels : nullptr) << (bitmap ? bitmap->width : 0)
        << (bitmap ? bitmap->height : 0);
  stamp << m_board.geometry.pictureLeft << m_board.geometry.pictureTop << m_board.geometry.pictureWidth
        << m_board.geometry.pictureHeight;
  stamp << m_picture.pixels << m_picture.width << m_picture.height << m_source.get();
  stamp << m_flags.autoAssembling << m_seamFlash.state;
  stamp << m_magnifier.shown << m_magnifier.posX << m_magnifier.posY << m_magnifier.zoom;
  stamp << m_hasBoard << m_groups.size();
  // The groups are taken in their stacking order, so a group brought to the front changes the
  // stamp too.
  for (const Piece* group : m_groups)
    stamp << group;
  stamp << m_selection.size() << m_rubberBand;
  return stamp.value();
}

bool Game::FrameDue(const PixelBuffer& frame) {
  // A moving picture, a blinking selection, a seam flash and a glass the game cannot see into
  // show something new on every tick. A picture that has just stopped is drawn once more: its
  // last tick moved it on past the frame presented.
  const bool moving = m_source && m_source->moving();
  const bool everyTick = moving || m_pictureMoved || m_rubberBand || m_selection.size() > 0 ||
                         m_seamFlash.state == SeamFlash::kShow || m_lens != &m_magnifier;
  // Worked out even when the frame is due anyway, so that the stored stamp matches the last frame
  // when the movement ends.
  const uint64_t stamp = BoardStamp(frame);
  const bool due = m_redrawDue || everyTick || stamp != m_presentedStamp;
  // If the picture moves on tick 1 and stands on tick 2, this is still set on tick 2 and draws it
  // once more; tick 3 can be skipped.
  m_pictureMoved = moving;
  // Asking uses up the request, so call this once per frame and draw whenever it says true; a
  // second call would lose the redraw.
  m_redrawDue = false;
  m_presentedStamp = stamp;
  return due;
}

void Game::StepPieces() {
  // Only the top group is stepped, and only while a puzzle is active.
  if (m_active && m_groups.top()) m_groups.top()->TickStep(m_board);
}

void Game::ComposeFrame(PixelBuffer& frame) {
  // When nothing is due, the frame is neither drawn nor presented, and the last one stays on the
  // screen.
  if (!FrameDue(frame)) return;
  DrawBackground(frame);
  // The far corner is inclusive, hence the - 1: a picture at 10 that is 100 wide is outlined from
  // column 10 to 109.
  outlineRect(frame, m_board.geometry.pictureLeft, m_board.geometry.pictureTop,
              m_board.geometry.pictureLeft + m_board.geometry.pictureWidth - 1,
              m_board.geometry.pictureTop + m_board.geometry.pictureHeight - 1, kPictureOutline);
  if (!m_active) {
    m_display.present();
    return;
  }
  DrawGroups(frame);
  if (m_rubberBand || m_selection.size() > 0) {
    m_display.darkenRect(m_selLeft, m_selTop, m_selRight, m_selBottom);
    outlineRect(frame, m_selLeft, m_selTop, m_selRight, m_selBottom,
                static_cast<Pixel16>(m_flags.blinkPhase * 0xFFFF));
    // The phase alternates between 0 and 1 with each composed frame, so the outline switches
    // between 0 and 0xFFFF.
    m_flags.blinkPhase = (m_flags.blinkPhase + 1) & 1;
  }
  if (m_picture.pixels) {
    // Drawn from the last to the first, so the first selected group ends up on top.
    for (int32_t i = m_selection.size() - 1; i >= 0; --i)
      m_selection[i]->Draw(frame, m_picture);
  }
  // The glass goes over the finished board and must stay the last thing drawn before the frame is
  // presented.
  m_lens->DrawLens(frame);
  m_display.present();
}

bool Game::autoAssembling() const {
  return m_flags.autoAssembling != 0;
}
void Game::setAutoAssembling(bool on) {
  m_flags.autoAssembling = on ? 1 : 0;
}
void Game::setJoinInProgress(bool on) {
  m_flags.joinInProgress = on ? 1 : 0;
}

void Game::SetEightButtons(bool enabled) {
  // New Puzzle replaces the puzzle as Restore does, and goes with it.
  for (int id : {kRestoreButton, kSaveButton, kCompassButton, kJoinButton, kGrowPictureButton,
                 kShrinkPictureButton, kGrowBoardButton, kShrinkBoardButton, kNewPuzzleButton}) {
    // The assemble button is not in the list, so it keeps its state while the others are switched.
    m_shell.EnableButton(id, enabled);
  }
}

// Enables the listed buttons without regard to the puzzle's settings; a caller that needs the
// compass or a size button disabled must do so afterwards.
void Game::RestoreToolbar() {
  SetEightButtons(true);
  m_shell.SetButtonDown(kJoinButton, false);
  m_shell.SetButtonDown(kAssembleButton, false);
}

void Game::PostJoinKey() {
  // The join is requested as a key, so it meets the same conditions in KeyDown as one the player
  // presses.
  m_shell.PostKey('J');
}
