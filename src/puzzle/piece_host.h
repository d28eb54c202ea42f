#pragma once

// What a group's tick step asks of the game and the toolbar above it. The game implements it;
// with none attached a piece still travels, turns and snaps home on its own.
class PieceHost {
 public:
  virtual ~PieceHost() = default;

  virtual void TryJoin() = 0;
  virtual void FitTopGroup() = 0;
  virtual bool autoAssembling() const = 0;
  virtual void setAutoAssembling(bool on) = 0;
  virtual void setJoinInProgress(bool on) = 0;
  // Re-enables the toolbar buttons and returns the join and automatic-assembly buttons to their
  // normal image.
  virtual void RestoreToolbar() = 0;
  // Posts a key-down for "J" to the play area: the next automatic join.
  virtual void PostJoinKey() = 0;
};
