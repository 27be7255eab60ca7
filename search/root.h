// search/root.h: iterative deepening of one search thread, with aspiration
// windows and the depth sharing of helper threads.
#pragma once
#include "core/board.h"

namespace varnok {

// Thread entry: deepen on `r` from depth 1 until max_depth, the stop flag or,
// for the main search thread (thread_id 0), the soft time limit or a mate
// within the mate limit. The main search thread prints the info lines, lets a
// stop through once depth 1 is complete, and at its end sets done and stop
// (search/limits.h), which ends the helper threads.
void search_thread(position_t* r);

// The number of threads that may search a depth at the same time before a
// helper thread skips it.
inline int depth_share_limit(int threads) { return threads <= 2 ? 2 : (threads + 1) / 2; }

}  // namespace varnok
