// core/perft.h: leaf counts of the move tree and the built-in self-test.
#pragma once
#include <atomic>
#include <cstdint>

#include "core/board.h"

namespace varnok {

// Leaves of the legal move tree below the current state, depth >= 1; the last
// ply is counted, not made. With verify set, a node whose moves are generated
// also checks the checks generator against the full list and contributes 0
// when it misses a move; nodes in check (whose list is the evasions) and the
// depth-1 nodes counted in bulk (no check, pin or en-passant capture) are not
// checked. The record is left as it was found. The caller keeps
// (board - board_stack) + depth below MAX_PLY.
uint64_t perft(position_t& pos, int depth, bool verify);

// Set from another thread to end a running perft or self-test early: perft
// then returns a partial count and run_tests returns -1. The caller clears it
// before it starts one.
extern std::atomic<bool> perft_stop;

// Perft in verify mode on six stored positions: writes one "." per matching
// count ("E" otherwise) and then "errors: N". Returns N; -1 when perft_stop
// ended it (after a newline, without the error line).
int run_tests();

}  // namespace varnok
