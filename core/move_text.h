// core/move_text.h: moves and squares as text, both ways: long algebraic
// notation (e2e4, e7e8q) out for the interface, and in for set-up and tools.
#pragma once
#include <cstddef>

#include "core/board.h"

namespace varnok {

// The square of a file letter and a rank digit ("e", "4"), NO_SQ when either is off the board.
int square_of(char file, char rank);

// Long algebraic text of m (e2e4, e7e8q), in a per-thread buffer that the
// next call from the same thread overwrites.
const char* move_to_str(move_t m);

// Parse one move in long algebraic notation and return it when it is legal in b
// (with the promotion type the text gives), else 0.
move_t parse_legal_move(const board_t& b, const char* text, size_t length);

}  // namespace varnok
