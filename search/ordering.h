// search/ordering.h: ordering scores of move lists and the per-thread learning
// tables in position_t (killers, counter moves, history, continuation history).
//
// A scored list word keeps the move in bits 0-15 and a signed 16-bit score in
// bits 16-31, so comparing words as signed integers orders by score first.
//   capture        32 x victim code + 16 - attacker code  (3 .. 400)
//   promotion      1 (capturing or not)
//   en passant     16 - attacker code
//   quiet          history + continuation history - 16384 (-32768 .. 0), quiet mark set
// History values stay within -8192..8192 under bonuses of magnitude <= 8192.
// Every table is private to its thread's record: no locking.
#pragma once
#include <cstdint>

#include "core/board.h"

namespace varnok {

// The tables of a reply are indexed by the previous move's piece code and
// destination: piece * 64 + destination of the current state's last move, or
// -1 when there is none (the root, after a null move).
inline int last_move_index(const board_t& b) {
  if ((b.last_move & MOVE_MASK) == 0) return -1;
  const int to = move_to(b.last_move);
  return b.squares[to] * 64 + to;
}

// A continuation row: counter_move_history[piece][to] of the previous move,
// indexed [piece code][destination] of the reply; nullptr when there is none.
using cont_row_t = int16_t (*)[64];

// The node's continuation row, from the current state's last move.
inline cont_row_t continuation_row(position_t& pos) {
  const int i = last_move_index(*pos.board);
  return i < 0 ? nullptr : pos.counter_move_history[i / 64][i % 64];
}

// The counter move stored for the current state's last move, 0 when there is no last move.
inline move_t counter_move_of(const position_t& pos) {
  const int i = last_move_index(*pos.board);
  return i < 0 ? 0 : pos.counter_move[i / 64][i % 64];
}

// The ordering score of a quiet move of piece code `piece`: its history plus
// the continuation row's entry (when there is a row).
inline int quiet_score(const position_t& pos, cont_row_t row, int piece, int from, int to) {
  return pos.history[pos.board->side][from][to] + (row ? row[piece][to] : 0);
}

// Score `count` entries of `list` in place for the current state.
void eval_all_moves(position_t& pos, move_t* list, int count);

// Pull history (and the row entry, when given) of the quiet move m toward
// +8192 or -8192: h += bonus - h * |bonus| / 8192. |bonus| <= 8192.
void add_to_history(position_t& pos, cont_row_t row, move_t m, int bonus);

// Record m as the counter move to the current state's last move (if any).
void set_counter_move(position_t& pos, move_t m);

// Push m into killer slot 0 at ply unless it already is there.
inline void update_killers(position_t& pos, int ply, move_t m) {
  if (same_move(m, pos.killer[ply][0])) return;
  pos.killer[ply][1] = pos.killer[ply][0];
  pos.killer[ply][0] = m;
}

// Bonus of a cut-off at remaining depth d: 32 x min(d, 16)^2.
inline int history_bonus(int d) {
  if (d > 16) d = 16;
  return 32 * d * d;
}

}  // namespace varnok
