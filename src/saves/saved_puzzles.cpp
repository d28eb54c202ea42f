/*
 * Carries the puzzle in play to a file and back. A save gathers the thumbnail, the board's figures
 * and the picture's name in a SavedPuzzle, writes it with the groups, and learns from closing the
 * stream whether it worked. A restore reads and rebuilds everything in local objects first, then
 * hands it to the game in one AdoptBoard call. The two path functions are a pair: a name that one
 * makes relative to the saved file's folder is found there again by the other.
 */
#include "saves/saved_puzzles.h"

#include <cstring>
#include <filesystem>
#include <vector>

#include "core/byte_reader.h"
#include "game/game.h"
#include "saves/packed_file_stream.h"
#include "saves/restore_puzzles_dialog.h"
#include "saves/restored_groups.h"
#include "saves/saved_puzzle_reader.h"
#include "saves/saved_puzzle_writer.h"
#include "saves/saves_prompts.h"

namespace fs = std::filesystem;

// An empty or absolute name comes back untouched. The file check takes an error code, so an
// unreadable folder counts as "not there" instead of throwing, and the name is then returned as it
// was given.
std::string resolvePicturePath(const std::string& savedFile, const std::string& picturePath) {
  fs::path picture(picturePath);
  if (picturePath.empty() || picture.is_absolute()) return picturePath;
  fs::path beside = fs::path(savedFile).parent_path() / picture;
  std::error_code error;
  if (fs::is_regular_file(beside, error)) return beside.string();
  return picturePath;
}

// A long name is shortened only by expressing it from the saved file's folder: for a save in
// /a/saves, /a/pics/b.bmp becomes ../pics/b.bmp. lexically_relative works on the text alone and
// gives an empty path when the two have no common root, which ends in the empty result here.
std::string storablePicturePath(const std::string& savedFile, const std::string& picturePath) {
  if (picturePath.size() <= kMaxPicturePathLength) return picturePath;
  std::error_code error;
  fs::path folder = fs::absolute(fs::path(savedFile), error).parent_path();
  std::string relative = fs::absolute(picturePath, error).lexically_relative(folder).string();
  if (!relative.empty() && relative.size() <= kMaxPicturePathLength) return relative;
  return {};
}

SavedPuzzles::SavedPuzzles(Game& game, GameShell& shell, GameDisplay& display, SavesPrompts& prompts,
                           PicturePath picturePath)
    : m_game(game),
      m_shell(shell),
      m_display(display),
      m_prompts(prompts),
      m_picturePath(std::move(picturePath)) {}

// Nothing on disk is touched until the player has named a file. The selection is released before
// the chooser opens, so it stays released even when the player cancels.
void SavedPuzzles::savePuzzle() {
  if (!m_game.active() || !m_game.hasBoard()) return;
  m_game.ReleaseSelection();
  std::string path = m_prompts.chooseSavePath();
  if (path.empty()) return;

  SavedPuzzle header;
  // Zero-filled, so the thumbnail is black when the display has no frame to scale.
  std::vector<uint16_t> thumbnail(SavedPreview::kThumbnailWidth * SavedPreview::kThumbnailHeight, 0);
  PixelBuffer thumbnailBuffer;
  thumbnailBuffer.pixels = reinterpret_cast<uint8_t*>(thumbnail.data());
  thumbnailBuffer.width = SavedPreview::kThumbnailWidth;
  thumbnailBuffer.height = SavedPreview::kThumbnailHeight;
  thumbnailBuffer.pitch = SavedPreview::kThumbnailPitch;
  if (PixelBuffer* frame = m_display.frameBuffer()) m_display.scaleImage(thumbnailBuffer, *frame);
  header.thumbnail.resize(thumbnail.size() * 2);
  for (size_t i = 0; i < thumbnail.size(); ++i)
    storeU16(header.thumbnail.data() + 2 * i, thumbnail[i]);

  PackedFileStream stream(path, true);
  m_shell.SetCursor(GameCursor::kHourglass);
  // Calling an empty std::function throws, hence the test. An empty name from here means there is
  // no picture, which is not a failure.
  std::string picture = m_picturePath ? m_picturePath() : std::string();
  header.picturePath = storablePicturePath(path, picture);
  // A picture name no reader could take would make a file that cannot be restored.
  const bool nameTooLong = header.picturePath.empty() && !picture.empty();
  if (nameTooLong) stream.fail();
  const BoardGeometry& board = m_game.geometry();
  header.columns = static_cast<uint32_t>(board.columns);
  header.rows = static_cast<uint32_t>(board.rows);
  header.rotationAllowed = m_game.rotationAllowed() ? 1 : 0;
  header.clockShown = m_game.clockShown() ? 1 : 0;
  header.elapsedMs = m_game.elapsedMs();
  writeSavedPuzzle(stream, header, m_game.groups().data(), m_game.groupCount(), board);
  // The result is known only after closing, so the message waits for it. Whether the name was too
  // long is kept apart in nameTooLong, because that failure has no system error number to explain
  // it.
  const bool saved = stream.close();
  m_shell.SetCursor(GameCursor::kArrow);
  if (saved) return;
  // The player must not leave believing the puzzle is kept.
  std::string reason = kPictureNameTooLong;
  if (!nameTooLong)
    reason = stream.error() != 0 ? std::strerror(stream.error()) : "the file could not be written";
  m_prompts.saveFailed(path, reason);
}

// Both failure paths return before m_restoredPicture is touched, and each puts the arrow cursor
// back.
bool SavedPuzzles::restorePuzzle(const std::string& path) {
  m_game.ReleaseSelection();
  m_shell.SetCursor(GameCursor::kHourglass);
  SavedPuzzle puzzle;
  {
    // The inner block ends the stream's life before the board is rebuilt.
    PackedFileStream stream(path, false);
    if (!readSavedPuzzle(stream, puzzle)) {
      m_prompts.restoreBroking();
      m_shell.SetCursor(GameCursor::kArrow);
      return false;
    }
  }
  RestoredBoard board = restoreBoard(puzzle, m_game.geometry());
  std::string picture = resolvePicturePath(path, puzzle.picturePath);
  std::unique_ptr<GamePicture> source = m_shell.CreatePicture();
  // A picture that cannot be opened does not stop the restore: the game is then offered the board
  // with a null picture.
  if (source && !source->open(picture, m_game.sourceParam())) source.reset();
  // Noted before the call below, since the move leaves source empty.
  const bool opened = source != nullptr;
  if (!m_game.AdoptBoard(std::move(board), std::move(source))) {
    m_prompts.restoreBroking();
    m_shell.SetCursor(GameCursor::kArrow);
    return false;
  }
  if (opened) m_restoredPicture = picture;
  m_shell.SetCursor(GameCursor::kArrow);
  return true;
}

// The dialog works on m_browser, so the folders it visits are still there when it is opened again.
// The result of restorePuzzle is dropped in the callback, as failures are shown by restorePuzzle
// itself.
int SavedPuzzles::openRestoreDialog(QWidget* owner) {
  RestorePuzzlesDialog dialog(
      m_browser, m_prompts, [this](const std::string& path) { restorePuzzle(path); }, owner);
  return dialog.exec();
}
