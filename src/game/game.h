#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/sprite_image.h"
#include "core/game_display.h"
#include "core/pixel_buffer.h"
#include "game/backdrop.h"
#include "game/game_lens.h"
#include "game/game_picture.h"
#include "game/game_shell.h"
#include "game/magnifier.h"
#include "game/package_record.h"
#include "game/play_flags.h"
#include "game/records_table.h"
#include "game/restored_board.h"
#include "game/seam_flash.h"
#include "puzzle/band_painter.h"
#include "puzzle/board_context.h"
#include "puzzle/piece.h"
#include "puzzle/piece_groups.h"
#include "puzzle/piece_host.h"
#include "puzzle/puzzle_cutter.h"

// Penalty kinds, in seconds added to the clock when a help command is used.
enum PenaltyKind { kPicturePenalty = 0, kUprightPenalty = 1, kJoinPenalty = 2, kAssemblePenalty = 3 };

// The puzzle being played: its groups in stacking order, the selection, the picture, the view
// and sound flags, the clock and the records. Every play-area message reaches it through one
// handler that only its own state changes replace; the timer tick steps the pieces and then
// composes and presents a whole frame. The board (sizes, picture offset, grid) and the play
// flags are its own and handed to the pieces it owns.
class Game final : public PieceHost, public BackdropHolder {
 public:
  using Handler = void (Game::*)(uint32_t message, uintptr_t first, intptr_t second);

  // A game on a board of the given sizes, with no puzzle yet.
  Game(GameShell& shell, GameDisplay& display, const BoardGeometry& board = BoardGeometry{});
  ~Game() override;
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Lifecycle.
  void LoadEndContent();
  void ResetInput();
  // Replaces every piece by a fresh cut of columns x rows single pieces; false (and no
  // puzzle) for a grid that cannot be cut.
  bool SetGrid(int32_t columns, int32_t rows);
  void FitPicture();
  int StartFromPackage(const PackageRecord& record);
  // A new puzzle from a picture of the player's own, already opened: fitted to the board from
  // four fifths of it, cut into columns x rows, scattered, the clock at zero. False, with the
  // current puzzle untouched, for a grid the game cannot cut.
  bool StartFromPicture(std::unique_ptr<GamePicture> opened, int32_t columns, int32_t rows, bool rotation,
                        bool clock);
  // Lays a rebuilt board in place of the puzzle, selection included, and plays it: its groups,
  // grid, clock and options, the picture opened for it when there is one (else the current
  // one), a travel or an assembly of the old puzzle forgotten. Refused, with the current puzzle
  // untouched, unless its groups hold every piece of its grid exactly once.
  bool AdoptBoard(RestoredBoard board, std::unique_ptr<GamePicture> opened);
  // Shuffles the freshly cut pieces over the board in random quarter turns.
  void Scatter();

  // View sizes: the board (and with it the window) and the picture grow by a fifth or shrink
  // by a fifth within their limits; a picture size change cuts every piece again at that size.
  void GrowBoard();
  void ShrinkBoard();
  void GrowPicture();
  void ShrinkPicture();
  void SetBoardSize(int32_t width, int32_t height);
  void SetPictureSize(int32_t width, int32_t height);
  void UpdateSizeButtons();

  // The game stops answering messages and drawing its pieces.
  void Deactivate();
  // Lets go of the picture source (at shutdown, before the sound it plays through goes).
  void ClosePicture() { m_source.reset(); }
  // Has the next tick compose and present the frame even if nothing it shows has changed:
  // for whatever changes what it draws behind the game's back (a dialog, a new background).
  void RedrawBoard() { m_redrawDue = true; }
  // Where the game reads and writes its files (the records among them), with a trailing "/".
  void SetProgramDirectory(const std::string& directory) {
    m_programDirectory = directory;
    m_records.SetDirectory(directory);
  }
  void SetLens(GameLens* glass) { m_lens = glass ? glass : &m_magnifier; }
  // The end sequence's banner and link in place of the end archive's: for a caller that
  // makes its own.
  void SetEndSprites(SpriteImage* banner, SpriteImage* link) {
    m_makeSprite = banner;
    m_vorelSprite = link;
  }
  // Shows an opened picture in place of the current one.
  void UsePicture(std::unique_ptr<GamePicture> opened);
  // Draws the pieces from a picture buffer of the caller's instead of the game's own, until
  // the picture is next sized: for tools and tests that paint the picture themselves.
  void UsePictureBuffer(const PixelBuffer& buffer) { m_picture = buffer; }
  // Lays the picture's area at (left, top) of the board, width x height, without cutting the
  // pieces again: for a picture buffer of the caller's.
  void LayPictureArea(int32_t left, int32_t top, int32_t width, int32_t height);
  // The last pointer position in the play area, kept by the message loop from mouse moves.
  void SetCursorPosition(int32_t x, int32_t y) {
    m_flags.cursorX = x;
    m_flags.cursorY = y;
  }

  void HandleMessage(uint32_t message, uintptr_t first, intptr_t second) {
    (this->*m_handler)(message, first, second);
  }
  void PlayHandler(uint32_t message, uintptr_t first, intptr_t second);
  void IdleHandler(uint32_t message, uintptr_t first, intptr_t second);
  void EndHandler(uint32_t message, uintptr_t first, intptr_t second);

  // Mouse and selection.
  void BringToTop(int32_t slot);
  bool PickAtCursor();
  void SelectInRect();
  void ReleaseSelection();
  void ArrangeSelection();
  void TurnTopAtCursor();
  void FitTopGroup() override;
  void Upright();

  // Joining and automatic assembly.
  void CollectNeighbours();
  void TryJoin() override;
  Piece* JoinNeighbour();
  void JoinCommand();
  void AssembleCommand();

  // Clock.
  void UpdateClock();
  void SetElapsed(uint64_t ms) { m_elapsedMs = ms; }
  void AddElapsed(uint32_t ms) { m_elapsedMs += ms; }
  void SetLastTick(uint32_t tick) { m_lastTick = tick; }
  void AddPenalty(int kind);
  uint32_t PenaltySeconds(int kind) const;

  // Picture and sound.
  void AnimationOn();
  void AnimationOff();
  // The P and S keys: the picture's motion or the sound turned the other way.
  void ToggleAnimation();
  void ToggleSound();
  void SoundOn();
  void SoundOff();

  // What a piece's tick step asks of the game.
  bool autoAssembling() const override;
  void setAutoAssembling(bool on) override;
  void setJoinInProgress(bool on) override;
  void RestoreToolbar() override;
  void PostJoinKey() override;

  // What the game shows to those who only look.
  const BoardGeometry& geometry() const { return m_board.geometry; }
  const PlayFlags& flags() const { return m_flags; }
  Handler handler() const { return m_handler; }
  // Slots 0 .. groupCount() - 1 hold the heads of the groups that are not selected, slot 0 on top.
  const PieceGroups& groups() const { return m_groups; }
  int32_t groupCount() const { return m_groups.size(); }
  // Whether a puzzle is laid (cut or restored); its groups may all be selected.
  bool hasBoard() const { return m_hasBoard; }
  const PieceGroups& selection() const { return m_selection; }
  int32_t selectionCount() const { return m_selection.size(); }
  // The rubber band's or the selection's rectangle on the board.
  int32_t selLeft() const { return m_selLeft; }
  int32_t selTop() const { return m_selTop; }
  int32_t selRight() const { return m_selRight; }
  int32_t selBottom() const { return m_selBottom; }
  bool rubberBand() const { return m_rubberBand != 0; }
  bool movingSelection() const { return m_movingSelection != 0; }
  bool dragging() const { return m_dragging != 0; }
  bool active() const { return m_active != 0; }
  bool pictureShown() const { return m_pictureShown != 0; }
  bool rotationAllowed() const { return m_rotationAllowed != 0; }
  bool clockShown() const { return m_clockShown != 0; }
  bool animationOn() const { return m_animationOn != 0; }
  bool soundOn() const { return m_soundOn != 0; }
  uint64_t elapsedMs() const { return m_elapsedMs; }
  uint32_t lastTick() const { return m_lastTick; }
  const std::vector<uint32_t>& neighbourBits() const { return m_neighbourBits; }
  const SeamFlash& seamFlash() const { return m_seamFlash; }
  // The picture buffer the source draws into and the pieces are drawn from.
  const PixelBuffer& picture() const { return m_picture; }
  // The 8-bit canvas the top group's shadow is composed in.
  const PixelBuffer& shadowCanvas() const { return m_shadowCanvas; }
  GamePicture* source() const { return m_source.get(); }
  // The mute state a picture is opened with.
  uint32_t sourceParam() const { return m_sourceParam; }
  const std::string& programDirectory() const { return m_programDirectory; }
  const std::string& homeLink() const { return m_homeLink; }
  const SpriteImage* makeSprite() const { return m_makeSprite; }
  const SpriteImage* vorelSprite() const { return m_vorelSprite; }

  // Read and set whole by the colour dialog and the settings file; a package sets its own.
  const Backdrop& backdrop() const override { return m_backdrop; }
  void SetBackdrop(const Backdrop& backdrop) override { m_backdrop = backdrop; }
  // Objects with rules of their own: the glass (its zoom menu and button come from the
  // window) and the top ten (loaded and shown on the app's command).
  Magnifier& magnifier() { return m_magnifier; }
  const Magnifier& magnifier() const { return m_magnifier; }
  RecordsTable& records() { return m_records; }
  const RecordsTable& records() const { return m_records; }

 private:
  void KeyDown(int key);
  void LeftDown();
  void LeftUp();
  void MouseMove();
  void RightDown();
  void RightUp();
  // The pieces' part of a tick: the top group travels, joins or snaps home.
  void StepPieces();
  void ComposeFrame(PixelBuffer& frame);
  // Whether this tick's frame can differ from the one last presented; a still board with no
  // input is neither composed nor presented.
  bool FrameDue(const PixelBuffer& frame);
  uint64_t BoardStamp(const PixelBuffer& frame);
  void DrawBackground(PixelBuffer& frame);
  void DrawGroups(PixelBuffer& frame);
  void AllocateShadowCanvas();
  void AllocatePicture(int32_t width, int32_t height);
  void RecutPieces(int32_t oldWidth, int32_t oldHeight);
  void ReleaseEndContent();
  void DestroyPieces();
  void SetEightButtons(bool enabled);
  void EndKeyUp(int key);
  bool InEndLink(int32_t x, int32_t y) const;

  Magnifier m_magnifier;
  RecordsTable m_records;
  Backdrop m_backdrop;
  GameShell& m_shell;
  GameDisplay& m_display;
  BoardContext m_board;
  PlayFlags m_flags;
  PieceGroups m_groups;
  PieceGroups m_selection;
  bool m_hasBoard = false;
  std::vector<uint32_t> m_neighbourBits;
  Handler m_handler = &Game::IdleHandler;
  PuzzleCutter m_cutter;

  PixelBuffer m_picture;
  PixelBuffer m_shadowCanvas;
  std::vector<uint16_t> m_pictureStorage;
  std::vector<uint8_t> m_shadowStorage;
  std::unique_ptr<GamePicture> m_source;
  uint32_t m_sourceParam = 0;

  // The end archive, opened over its resource bytes, and its banner and link objects.
  std::vector<uint8_t> m_endArchiveBytes;
  std::unique_ptr<Archive> m_endArchive;
  SpriteImage* m_makeSprite = nullptr;
  SpriteImage* m_vorelSprite = nullptr;
  std::string m_homeLink;
  std::string m_programDirectory;
  uint32_t m_buttonColour = 144;
  int32_t m_nodesVariation = 100, m_bossVariation = 100;

  int32_t m_lastX = 0, m_lastY = 0;
  uint8_t m_dragging = 0;
  uint8_t m_rubberBand = 0;
  uint8_t m_movingSelection = 0;
  int32_t m_selLeft = 0, m_selTop = 0, m_selRight = 0, m_selBottom = 0;
  uint32_t m_lastTick = 0;
  uint64_t m_elapsedMs = 0;
  uint8_t m_animationOn = 1;
  uint8_t m_soundOn = 1;
  uint8_t m_active = 0;
  uint8_t m_pictureShown = 0;
  uint8_t m_rotationAllowed = 1;
  uint8_t m_clockShown = 0;

  SeamFlash m_seamFlash;
  // Who has the first claim on clicks and draws last: the magnifier unless a test puts
  // another glass there.
  GameLens* m_lens = &m_magnifier;
  bool m_moveCursorShown = false;
  bool m_redrawDue = true;
  bool m_pictureMoved = false;
  uint64_t m_presentedStamp = 0;
  // Draws every group under the top one; a large picture's board on several cores at once.
  BandPainter m_bandPainter;
};

// The web page the end sequence's link opens.
std::string endLinkAddress();
