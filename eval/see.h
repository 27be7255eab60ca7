// eval/see.h: static exchange evaluation of a move on its destination square.
#pragma once
#include "core/board.h"

namespace varnok {

// Material balance, from the mover's point of view, of the exchange that m
// starts on its destination when both sides recapture with their least
// valuable man and may stop at any point. 0 at once when m captures a man
// worth at least the mover. An estimate, not a legality test: pins and checks
// are ignored. m must be pseudo-legal in b with a man of the side to move on
// its origin; it need not be a capture. Only its squares and promotion bits count.
int SEE(const board_t& b, move_t m);

}  // namespace varnok
