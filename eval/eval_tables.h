// eval/eval_tables.h: evaluation parameters, pawn and king-zone masks, the
// distance table and the pawn hash block; the piece-square tables and material
// values it sums are the rules core's (core/psq.h).
// Built once by init_eval_tables() (after init_attack_tables, which supplies the
// king step sets); read-only afterwards, except the contents of the pawn hash.
#pragma once
#include <atomic>
#include <cstdint>

namespace varnok {

// A weight of one evaluation term: what one occurrence (one pawn, one square
// of mobility, one threatened man) adds to the middle game and the end game
// sums of the side that has it.
struct weight_t {
  int32_t mid, end;
};

// Pawn structure, per pawn.
constexpr weight_t doubled_pawn = {-10, -22};  // the rear pawn of two on a file
constexpr weight_t backward_pawn = {-6, -1};
constexpr weight_t isolated_pawn = {-5, -6};
constexpr weight_t king_proximity = {0, 4};  // per point of the best pawn's king-distance term
// Mobility, per square a piece reaches in the mobility area.
constexpr weight_t knight_mobility = {8, 4};
constexpr weight_t bishop_mobility = {6, 3};
constexpr weight_t rook_mobility = {3, 6};
constexpr weight_t queen_mobility = {2, 5};
// A rook on a file without own pawns, per square of the file not occupied.
constexpr weight_t rook_open_file = {4, 0};       // no pawn on the file at all
constexpr weight_t rook_half_open_file = {2, 0};  // only enemy pawns on it
// Threats and control.
constexpr weight_t passer_path_control = {0, 16};  // per front square of a passer (either colour's) attacked
constexpr weight_t loose_man_attack = {0, 16};     // per enemy man not defended by a pawn and attacked
constexpr weight_t pawn_threat = {64, 64};         // per enemy piece attacked by a defended pawn
constexpr weight_t push_threat = {16, 8};          // per enemy piece a defended push would attack
constexpr weight_t bishop_pair = {40, 40};
constexpr weight_t safe_push = {0, 4};  // per pawn push onto a square the enemy does not hold
// The side to move's bonus.
constexpr int32_t tempo = 10;

// King danger: weights summed per attacked king, then multiplied by
// k_cnt_mul[attackers] into the middle game sum of the attacker.
constexpr int32_t king_zone_attack_weight = 1;  // per zone square a piece reaches
constexpr int32_t check_square_weight = 2;      // per check square a piece reaches
constexpr int32_t zone_push_weight = 2;         // per safe push into the zone
constexpr int32_t safe_check_weight = 8;        // per check square not held by the defender
constexpr int32_t weak_king_square_weight = 3;  // per king step attacked and defended by the king alone

// Phase at which the evaluation is the end game sum alone (board_t::phase).
constexpr int ENDGAME_PHASE = 128;

// Relative rank r (0 = own back rank, 6 = one step from promotion) indexes the
// pawn tables below; files are absolute (a = 0).
extern const int32_t passer_bonus[8];         // [relative rank]
extern const int32_t connected_bonus_mid[8];  // [relative rank]
extern const int32_t connected_bonus_end[8];  // [relative rank]
extern const int32_t k_cnt_mul[8];            // [king attackers, capped at 7]
extern const int32_t pawn_shield[8][8];       // [rearmost own pawn's relative rank, 7 = none][file]
extern const int32_t pawn_storm[2][7][8];     // [unopposed][enemy pawn's rank seen by the defender][file]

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
