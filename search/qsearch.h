// search/qsearch.h: the quiescence search at the leaves of the node search.
#pragma once
#include "core/board.h"

namespace varnok {

// Fail-soft search of captures and promotions (plus quiet checks at qdepth 0,
// all evasions in check) with stand pat, draw tests and the table. qdepth is 0
// at the call from pvs and counts down. Counts nodes through make_move only;
// reads neither the clock nor the stop flag.
int qsearch(position_t& pos, bool pv, int alpha, int beta, int qdepth, int ply);

}  // namespace varnok
