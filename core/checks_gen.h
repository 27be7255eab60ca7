// core/checks_gen.h: the generator of captures, promotions and quiet checks,
// used by the quiescence search and by perft's verify mode.
#pragma once
#include "core/board.h"

namespace varnok {

// Out of check: every capture (en passant included) and promotion (all four
// pieces), plus the quiet moves that give check directly or by uncovering a
// line, castling excepted, plus a few candidate moves along an uncovering line
// that give no check. In check it writes nothing, not even the count.
void checks_and_material_moves(const board_t& b, move_t* list, int* count);

}  // namespace varnok
