// search/limits.h: when a search ends. The rules that the commands, the driver
// and the search threads apply alike: a stop waits for depth 1, the node
// limit, the mate limit, the root moves a search is restricted to, and the end
// of the main search thread's iterations.
// Every function here that changes a flag notifies search_settings.wake.
#pragma once
#include <cstdint>

#include "core/board.h"
#include "search/score.h"
#include "search/search_state.h"

namespace varnok {

// Ask the search threads to stop; the caller holds the search mutex. Until the
// main search thread has completed depth 1 the request is kept and granted
// then, so that every search answers with a move it has searched.
void ask_stop_locked();

// The main search thread has completed depth 1: grant a stop asked for meanwhile.
void complete_depth_one();

// The main search thread has ended its iterations: the stop that ends the
// helper threads too, and a mate search that found its mate may answer
// without being told.
void end_iterations(bool mate_found);

// Whether the hard limit ends the search `spent` ms after its start (read by
// the driver and by the search threads). Never while infinite or pondering; once
// max_time has passed, when the main search thread has a line at
// TIME_LIMIT_MIN_DEPTH, or, once floor_time has passed too, at any depth after
// depth 1 (a clock search whose threads share too few cores to reach that
// depth in time).
bool hard_limit_reached(uint64_t spent);

// At every node of every thread: whether the node limit or the hard limit now
// ends the search (the search threads are asked to stop). Every search thread
// watches the hard limit too, not only the driver: with many more threads than
// cores, a thread that sleeps until the limit waits long for a core again.
bool check_limits_at_node(position_t& pos);
inline bool limit_reached_at_node(position_t& pos) {
  return search_status.node_checks != 0 && check_limits_at_node(pos);
}

// Whether a root score proves a mate within the mate limit.
inline bool mate_limit_reached(int score) {
  const int moves = mate_in_moves(score);
  return search_status.mate_limit > 0 && moves > 0 && moves <= search_status.mate_limit;
}

// Whether the root may search m ("go searchmoves").
inline bool root_move_allowed(move_t m) {
  const search_status_t& st = search_status;
  if (st.root_move_count == 0) return true;
  for (int i = 0; i < st.root_move_count; ++i)
    if (same_move_text(st.root_moves[i], m)) return true;
  return false;
}

}  // namespace varnok
