/*
 * Defines a global set of board sizes, constant-initialized from the struct's member defaults.
 */
#include "puzzle/board_geometry.h"

BoardGeometry boardGeometry;
