#pragma once

#include "game/backdrop.h"

// A backdrop kept as a plain value, for a look without a game behind it.
struct HeldBackdrop final : BackdropHolder {
  explicit HeldBackdrop(const Backdrop& start) : held(start) {}
  const Backdrop& backdrop() const override { return held; }
  void SetBackdrop(const Backdrop& backdrop) override { held = backdrop; }

  Backdrop held;
};
