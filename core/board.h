// core/board.h: the per-ply board state and the per-thread position record.
// Move making (make_move.h) pushes board states; taking a move back is take_back().
#pragma once
#include <atomic>
#include <cstdint>

#include "core/types.h"

namespace varnok {

// One state per ply; make_move copies it whole (copy-make), so it stays small.
struct board_t {
  uint8_t side;            // side to move, WHITE or BLACK
  uint8_t ep;              // square passed by the last double push, NO_SQ when none
  uint8_t c_flag;          // castling rights (CASTLE_*)
  uint8_t in_check;        // side to move is in check (set_pins_and_checks)
  uint8_t fifty_cnt;       // plies since the last capture or pawn move
  uint8_t phase;           // 0 = full material, 128 and above = pure endgame
  uint8_t k_sq[2];         // king squares (NO_SQ: that side has no king)
  int16_t score_mid;       // sum of pst_mid (core/psq.h), white minus black (material included)
  int16_t score_end;       // the same with pst_end
  int16_t static_eval;     // eval of this node as stored by the search
  uint64_t phash_key;      // key of the pawns and kings only
  uint64_t occ[2];         // men of each colour, kings included
  uint64_t piece_occ[5];   // pawns .. queens of both colours; kings live in k_sq
  uint64_t pinned;         // own men pinned to the own king (set_pins_and_checks)
  move_t last_move;        // the move that produced this state, 0 at the root and after a null move
  uint8_t squares[64];     // mailbox: piece code per square, EMPTY when empty
  uint8_t castle_rook[4];  // start square of each right's rook, by right index (core/castling.h)
};

// One line of play of one thread: state stack, key history and ordering tables.
// The search threads' records are written only by their owner; `nodes` is read
// by the reporting thread while the owner counts, so it is a relaxed atomic.
// Records start on a cache line of their own, so neighbouring records in the
// thread array never share one.
struct alignas(64) position_t {
  int32_t thread_id;
  int32_t hash_keys_idx;        // index of the current key in hash_keys
  int32_t sel_depth;            // deepest ply a node of the current root search entered
  std::atomic<uint64_t> nodes;  // make_move calls on this record
  uint64_t hash_key;            // key of the current position
  board_t* board;               // current state, the top of board_stack
  board_t board_stack[MAX_PLY];
  move_t killer[MAX_PLY][2];
  move_t counter_move[16][64];
  int16_t history[2][64][64];
  int16_t counter_move_history[16][64][16][64];
  uint64_t hash_keys[MAX_KEYS];
};

// Only the owner writes `nodes`, so a relaxed load and store suffice (no locked add).
inline void count_node(position_t& pos) {
  pos.nodes.store(pos.nodes.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

// Take the last move back: three stores, nothing in the board needs restoring.
inline void take_back(position_t& pos) {
  --pos.board;
  --pos.hash_keys_idx;
  pos.hash_key = pos.hash_keys[pos.hash_keys_idx];
}

// Take back a make_move_board_only: the keys never moved.
inline void take_back_board(position_t& pos) { --pos.board; }

// Zero the whole record except the root key, which survives in hash_key and
// hash_keys[0]; board points at board_stack[0].
void clear_position(position_t& pos);

// Zero only the line of play (state stack, key history, node count) except the
// root key, as clear_position does; the ordering tables stay as they are.
void clear_line(position_t& pos);

}  // namespace varnok
