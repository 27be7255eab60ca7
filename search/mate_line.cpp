// search/mate_line.cpp: continuing a mate line from the table.
#include "search/mate_line.h"

#include "core/legality.h"
#include "core/make_move.h"
#include "search/draw.h"
#include "search/score.h"
#include "search/tt.h"

namespace varnok {

void complete_mate_line(position_t& pos, move_t* moves, int score) {
  if (ordinary_score(score)) return;
  // Plies to the mate, whichever side gives it: a score of MATE_SCORE - 5 or -MATE_SCORE + 5
  // yields 5.
  const int mate_plies = score > 0 ? MATE_SCORE - score : MATE_SCORE + score;
  // Room on the state stack below the current state, and in the line.
  const int room = MAX_SEARCH_PLY - static_cast<int>(pos.board - pos.board_stack);
  const int limit = mate_plies < room ? mate_plies : room;
  int n = 0;
  while (moves[n] != 0) ++n;
  if (n >= limit) return;

  const uint64_t nodes = pos.nodes.load(std::memory_order_relaxed);
  int made = 0;
  bool ok = true;
  // Replay the given line first, so that the table is probed from its last position; an unplayable
  // move ends the replay and rules out any continuation.
  for (; made < n; ++made) {
    if (!playable_move(*pos.board, moves[made])) {
      ok = false;
      break;
    }
    make_move(pos, moves[made]);
  }
  while (ok && n < limit) {
    const uint64_t data = probe_hash(pos.hash_key);
    const move_t m = hash_move(data);
    if (!data || !playable_move(*pos.board, m)) break;
    make_move(pos, m);
    ++made;
    // The drawing move is already counted in made, so the loop below takes it back, but it never
    // enters the line.
    if (is_draw(pos)) break;
    moves[n++] = m;
    moves[n] = 0;
  }
  for (; made > 0; --made) take_back(pos);
  pos.nodes.store(nodes, std::memory_order_relaxed);
}

}  // namespace varnok
