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

// The destination square the text of m, a legal move of b, names: the king's
// landing square, as the word holds it, for castling in the standard game's
// notation (e1g1); with chess960 the rook's square, the king taking its own
// rook (e1h1, b1a1, g1h1).
int text_destination(const board_t& b, move_t m, bool chess960);

// The text of m, a legal move of b, in the notation chess960 chooses, in the
// buffer of move_to_str(m).
const char* move_to_str(const board_t& b, move_t m, bool chess960);

// Parse one move in long algebraic notation (chess960: castling written as the
// king taking its own rook) and return it when it is legal in b (with the
// promotion type the text gives), else 0.
move_t parse_legal_move(const board_t& b, const char* text, size_t length, bool chess960 = false);

}  // namespace varnok
