/*
 * Defines the global play flags, which start out all zero.
 */
#include "game/play_flags.h"

PlayFlags playFlags;
