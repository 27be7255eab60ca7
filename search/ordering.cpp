// search/ordering.cpp: list scoring and the history, counter-move and killer updates.
#include "search/ordering.h"

namespace varnok {

namespace {

inline int16_t pulled(int v, int bonus) {
  int magnitude = bonus < 0 ? -bonus : bonus;
  // The pull weakens as v nears the bound: v = 4096 with bonus 2048 gives 4096 + 2048 - 1024 =
  // 5120, while v = 8192 stays put.
  return static_cast<int16_t>(v + bonus - v * magnitude / 8192);
}

}  // namespace

void eval_all_moves(position_t& pos, move_t* list, int count) {
  const board_t& b = *pos.board;
  cont_row_t row = continuation_row(pos);
  for (int i = 0; i < count; ++i) {
    move_t m = list[i] & 0xffff;
    int to = move_to(m), from = move_from(m);
    int victim = b.squares[to], attacker = b.squares[from];
    if (victim != EMPTY) {
      list[i] = with_score(m, move_promo(m) ? 1 : 32 * victim + 16 - attacker);
    } else if ((attacker & 7) == PAWN && (move_promo(m) || to == b.ep)) {
      // An en passant destination is empty, so the victim test above misses it; promotions without
      // capture land here too.
      list[i] = with_score(m, move_promo(m) ? 1 : 16 - attacker);
    } else {
      list[i] = with_score(m | QUIET_MARK, quiet_score(pos, row, attacker, from, to) - 16384);
    }
  }
}

// The side and the moving piece are read from the current state, so m must not be made on the
// board.
void add_to_history(position_t& pos, cont_row_t row, move_t m, int bonus) {
  const board_t& b = *pos.board;
  int from = move_from(m), to = move_to(m);
  int16_t& h = pos.history[b.side][from][to];
  h = pulled(h, bonus);
  if (row) {
    int16_t& c = row[b.squares[from]][to];
    c = pulled(c, bonus);
  }
}

void set_counter_move(position_t& pos, move_t m) {
  const int i = last_move_index(*pos.board);
  // With m still made, it would be filed as the reply to itself.
  if (i >= 0) pos.counter_move[i / 64][i % 64] = m;
}

}  // namespace varnok
