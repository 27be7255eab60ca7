// eval/eval_tables.h: evaluation parameters, pawn and king-zone masks, the
// distance table, the piece-square tables and the pawn hash block.
// Built once by init_eval_tables() (after init_attack_tables, which supplies the
// king step sets); read-only afterwards, except the contents of the pawn hash.
#pragma once
#include <atomic>
#include <cstdint>

namespace varnok {

// Relative rank r (0 = own back rank, 6 = one step from promotion) indexes the
// pawn tables below; files are absolute (a = 0).
extern const int32_t piece_value[6];          // by piece type; the king's 20000 cancels in sums
extern const int32_t piece_phase[6];          // start material weighs 156 in total
extern const int32_t passer_bonus[8];         // [relative rank]
extern const int32_t connected_bonus_mid[8];  // [relative rank]
extern const int32_t connected_bonus_end[8];  // [relative rank]
extern const int32_t k_cnt_mul[8];            // [king attackers, capped at 7]
extern const int32_t pawn_shield[8][8];       // [rearmost own pawn's relative rank, 7 = none][file]
extern const int32_t pawn_storm[2][7][8];     // [unopposed][enemy pawn's rank seen by the defender][file]
extern const int32_t pst_mid_base[6][64];     // [piece type][square], positional part, white's view
extern const int32_t pst_end_base[6][64];

extern int32_t pst_mid[16][64];  // [piece code][square], material included; codes 6, 7, 14, 15 are 0
extern int32_t pst_end[16][64];  // black codes hold the white value of the square ^ 56

extern uint64_t _b_file[8];                     // the eight squares of a file
extern uint64_t _b_isolated_pawn_area[8];       // the file and its neighbours
extern uint64_t _b_passer_area[2][64];          // [colour][square]: own and adjacent files strictly ahead
extern uint64_t _b_doubled_pawn_area[2][64];    // [colour][square]: own file strictly ahead
extern uint64_t _b_connected_pawn_area[2][64];  // [colour][square]: adjacent files, level and one rank behind
extern uint64_t _b_king_zone[64];               // 3x3 around the king, 3 ranks deep on the back ranks,
                                                // 3 files wide in the corners
extern uint8_t distance[64][64];                // king distance, capped at 5

// Pawn hash entry: 24 bytes, three words each read and written whole.
//   verify  = phash_key ^ scores ^ passers of the writer
//   scores  = bits 0-15 pawn middlegame score, bits 16-31 endgame score (signed
//             16-bit each, white minus black), bits 32-63 zero
//   passers = the front square of every passed pawn of both colours
// The entry is valid for a key k exactly when verify ^ k == scores ^ passers.
// Thread contract: any search thread may write any entry without a lock; the
// writer stores scores and passers before verify, and each word is a relaxed
// atomic, so an entry torn by concurrent writers fails the check and reads as a miss.
struct phash_entry_t {
  std::atomic<uint64_t> verify;
  std::atomic<uint64_t> scores;
  std::atomic<uint64_t> passers;
};

constexpr int PHASH_ENTRIES = 1 << 18;  // indexed by the low 18 bits of phash_key
constexpr uint64_t PHASH_MASK = PHASH_ENTRIES - 1;

// The pawn hash shared by all search threads: PHASH_ENTRIES zeroed entries,
// kept for the whole process. The game never clears it (not by ucinewgame
// either); bench clears it so that no earlier search can leave an entry behind.
extern phash_entry_t* shared_phash;

// Zero every pawn hash entry; only while no search runs.
void clear_pawn_hash();

void init_eval_tables();

}  // namespace varnok
