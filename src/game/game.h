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
#include "game/game_lens.h"
#include "game/game_picture.h"
#include "game/game_shell.h"
#include "game/magnifier.h"
#include "game/package_record.h"
#include "game/records_table.h"
#include "game/seam_flash.h"
#include "puzzle/band_painter.h"
#include "puzzle/piece.h"
#include "puzzle/piece_host.h"
#include "puzzle/puzzle_cutter.h"

// Penalty kinds, in seconds added to the clock when a help command is used.
enum PenaltyKind { kPicturePenalty = 0, kUprightPenalty = 1, kJoinPenalty = 2, kAssemblePenalty = 3 };

// The puzzle being played: its groups in stacking order, the selection, the picture, the view
// and sound flags, the clock and the records. Every play-area message reaches it through one
// replaceable handler; the timer tick composes and presents a whole frame. The board geometry
// (sizes, picture offset, grid) lives in boardGeometry, the shared flags in playFlags.
class Game final : public PieceHost {
 public:
  using Handler = void (Game::*)(uint32_t message, uintptr_t first, intptr_t second);

  Game(GameShell& shell, GameDisplay& display);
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

  void Deactivate() { active = 0; }
  // Has the next tick compose and present the frame even if nothing it shows has changed:
  // for whatever changes what it draws behind the game's back (a dialog, a new background).
  void RedrawBoard() { m_redrawDue = true; }
  // Where the game reads and writes its files (the records among them), with a trailing "/".
  void SetProgramDirectory(const std::string& directory) {
    programDirectory = directory;
    records.SetDirectory(directory);
  }
  void SetLens(GameLens* glass) { lens = glass ? glass : &magnifier; }

  void HandleMessage(uint32_t message, uintptr_t first, intptr_t second) {
    (this->*handler)(message, first, second);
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
  void SetElapsed(uint64_t ms) { elapsedMs = ms; }
  void AddElapsed(uint32_t ms) { elapsedMs += ms; }
  void SetLastTick(uint32_t tick) { lastTick = tick; }
  void AddPenalty(int kind);
  uint32_t PenaltySeconds(int kind) const;

  // Picture and sound.
  void AnimationOn();
  void AnimationOff();
  void SoundOn();
  void SoundOff();

  // What a piece's tick step asks of the game.
  bool autoAssembling() const override;
  void setAutoAssembling(bool on) override;
  void setJoinInProgress(bool on) override;
  void RestoreToolbar() override;
  void PostJoinKey() override;

  // The picture buffer the source draws into and the pieces are drawn from.
  PixelBuffer picture;
  // The 8-bit canvas the top group's shadow is composed in.
  PixelBuffer shadowCanvas;

  // The end archive, opened over its resource bytes, and its banner and link objects.
  std::vector<uint8_t> endArchiveBytes;
  std::unique_ptr<Archive> endArchive;
  SpriteImage* makeSprite = nullptr;
  SpriteImage* vorelSprite = nullptr;
  int32_t lastX = 0, lastY = 0;
  std::vector<uint32_t> neighbourBits;
  uint8_t dragging = 0;
  uint32_t lastTick = 0;
  uint64_t elapsedMs = 0;
  std::string homeLink;
  uint32_t buttonColour = 144;
  int32_t nodesVariation = 100, bossVariation = 100;
  uint32_t solidBackground = 1;
  uint32_t tileBackground = 1;
  uint32_t backgroundColour = 0;
  std::unique_ptr<GamePicture> source;
  uint32_t sourceParam = 0;
  uint8_t animationOn = 1;
  uint8_t soundOn = 1;
  uint8_t active = 0;
  uint8_t pictureShown = 0;
  PuzzleCutter cutter;
  uint8_t rotationAllowed = 1;
  uint8_t clockShown = 0;
  Handler handler = &Game::IdleHandler;
  // Slots 0 .. groupCount - 1 hold the heads of the groups that are not selected, slot 0 on top.
  Piece** groups = nullptr;
  std::vector<Piece*> selection;
  int32_t selectionCount = 0;
  uint8_t rubberBand = 0;
  uint8_t movingSelection = 0;
  int32_t selLeft = 0, selTop = 0, selRight = 0, selBottom = 0;
  int32_t groupCount = 4;
  SeamFlash seamFlash;
  Magnifier magnifier;
  // Who has the first claim on clicks and draws last: the magnifier unless a test puts
  // another glass there.
  GameLens* lens = &magnifier;
  RecordsTable records;
  std::string programDirectory;

 private:
  void KeyDown(int key);
  void LeftDown();
  void LeftUp();
  void MouseMove();
  void RightDown();
  void RightUp();
  void ComposeFrame();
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
  void RemoveSlot(int32_t slot);
  void SetEightButtons(bool enabled);
  void EndKeyUp(int key);
  bool InEndLink(int32_t x, int32_t y) const;

  GameShell& m_shell;
  GameDisplay& m_display;
  std::vector<uint16_t> m_pictureStorage;
  std::vector<uint8_t> m_shadowStorage;
  bool m_moveCursorShown = false;
  bool m_redrawDue = true;
  bool m_pictureMoved = false;
  uint64_t m_presentedStamp = 0;
  // Draws every group under the top one; a large picture's board on several cores at once.
  BandPainter m_bandPainter;
};

// The web page the end sequence's link opens.
std::string endLinkAddress();
