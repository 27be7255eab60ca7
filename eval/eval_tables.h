// eval/eval_tables.h: evaluation parameters, masks and piece-square tables.
// Built once by init_eval_tables() (after init_attack_tables); read-only afterwards,
// except the contents of the pawn hash block.
#pragma once
#include <cstdint>

namespace varnok {

extern const int32_t piece_value[6];
extern const int32_t piece_phase[6];
extern int32_t pst_mid[16][64];  // [piece code][square], material included; codes 6, 7, 14, 15 are 0
extern int32_t pst_end[16][64];

void init_eval_tables();

}  // namespace varnok
