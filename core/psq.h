// core/psq.h: material values, game-phase weights and the piece-square tables
// (material included) behind the incremental sums of board_t: score_mid,
// score_end and phase, which set-up computes and make_move keeps up to date.
// Built once by init_psq_tables() at start-up; read-only afterwards. The
// evaluation reads the sums, exchange evaluation the material values.
#pragma once
#include <cstdint>

#include "core/board.h"

namespace varnok {

extern const int32_t piece_value[6];     // by piece type; the king's 20000 cancels in sums
extern const int32_t piece_phase[6];     // by piece type, what its capture adds to board_t::phase
constexpr int START_PHASE_WEIGHT = 156;  // piece_phase summed over the start position's men
constexpr int CASTLING_BONUS = 20;       // middle game points a castling earns in score_mid

extern const int32_t pst_mid_base[6][64];  // [piece type][square], positional part, white's view
extern const int32_t pst_end_base[6][64];

extern int32_t pst_mid[16][64];  // [piece code][square], material included; codes 6, 7, 14, 15 are 0
extern int32_t pst_end[16][64];  // black codes hold the white value of the square ^ 56

void init_psq_tables();

// Recompute score_mid and score_end of a state from its mailbox.
void recompute_scores(board_t& b);

}  // namespace varnok
