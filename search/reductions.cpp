// search/reductions.cpp: the late-move reduction and pruning tables.
#include "search/reductions.h"

#include <cmath>

namespace varnok {

// Fills the reduction table at start-up; until then every entry reads 0.
int32_t lmr[MAX_DEPTH + 1][MAX_MOVES];

const int32_t lmp[2][LMP_MAX_DEPTH + 1] = {
    {0, 3, 4, 6, 10, 15, 21, 28, 36, 45, 55},
    {0, 5, 6, 9, 15, 23, 32, 42, 54, 68, 83},
};

void init_reduction_tables() {
  // Integer division precedes the root: d = 5, n = 5 gives 25 / 8 = 3, stored as 1.
  for (int d = 0; d <= MAX_DEPTH; ++d)
    for (int n = 0; n < MAX_MOVES; ++n) lmr[d][n] = static_cast<int32_t>(std::sqrt(static_cast<double>(d * n / 8)));
}

}  // namespace varnok
