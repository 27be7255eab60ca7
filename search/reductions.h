// search/reductions.h: the node search's move-count tables: late-move
// reductions and the late-move pruning counts. Built once by
// init_reduction_tables() at start-up; read-only afterwards.
#pragma once
#include <cstdint>

#include "core/types.h"
#include "search/search_state.h"

namespace varnok {

// lmr[d][n]: late-move reduction at remaining depth d with n moves searched:
// the integer square root of d * n / 8, the division taken in integers first
// (floor(sqrt(floor(d * n / 8)))).
extern int32_t lmr[MAX_DEPTH + 1][MAX_MOVES];

// lmp[improving][d]: moves searched after which the quiet stage is skipped, at
// remaining depths up to LMP_MAX_DEPTH.
constexpr int LMP_MAX_DEPTH = 10;
extern const int32_t lmp[2][LMP_MAX_DEPTH + 1];

void init_reduction_tables();

}  // namespace varnok
