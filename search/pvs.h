// search/pvs.h: the principal variation search of every node from the root down
// to the quiescence search.
#pragma once
#include "core/board.h"

namespace varnok {

// Fail-soft negamax PVS. root/pv_node/null_allowed are 0 or 1; excluded is a
// move left out of the move loop (the singular test), 0 for none. Returns 0 at
// once when the stop flag is set; such a result is never stored or used.
// At the root of the main search thread (thread_id 0) it also maintains pv and
// the reported score, depth and time_index.
int pvs(position_t& pos, int root, int pv_node, int alpha, int beta, int depth, int ply, int null_allowed,
        move_t excluded);

}  // namespace varnok
