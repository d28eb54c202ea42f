/*
 * Pins the first three draws after seeding with 1 and checks that reseeding starts the sequence
 * over.
 */
#include <gtest/gtest.h>

#include "puzzle/random.h"

TEST(Random, FollowsTheLinearCongruentialSequence) {
  seedRandom(1);
  // state 1 -> 1 * 214013 + 2531011 = 2745024, >> 16 = 41
  EXPECT_EQ(drawRandom(), 41);
  EXPECT_EQ(drawRandom(), 18467);
  EXPECT_EQ(drawRandom(), 6334);
  seedRandom(1);
  EXPECT_EQ(drawRandom(), 41);
}
