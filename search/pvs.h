// search/pvs.h: the principal variation search of every node from the root down
// to the quiescence search.
#pragma once
#include "core/board.h"

namespace varnok {

// The kind of node: the root of a search thread (a PV node that also keeps the
// root report), a PV node searched with an open window, or a node searched
// with a null window.
enum node_type_t : int { NODE_ROOT, NODE_PV, NODE_NON_PV };

// Whether the node may try a null move (not right after one, not at the root,
// not in the internal deepening and singular searches).
enum null_move_t : int { NO_NULL, ALLOW_NULL };

// Fail-soft negamax PVS. excluded is a move left out of the move loop (the
// singular test), 0 for none. Returns 0 at once when the stop flag is set;
// such a result is never stored or used.
// At the root of the main search thread (thread_id 0) it also maintains pv and
// the reported score, depth and time_index.
int pvs(position_t& pos, node_type_t node, int alpha, int beta, int depth, int ply, null_move_t null_move,
        move_t excluded = 0);

}  // namespace varnok
