// search/root_lines.h: the lines a search reports from its root. A plain search
// has one, the principal variation in pv row 0; with MultiPV the main search
// thread searches several per iteration, each leaving out the first moves of
// the lines before it, and keeps them here, best first.
// Thread contract: written and read by the main search thread only (pvs reads
// `index` at the root of that thread alone); "go" writes nothing here.
#pragma once
#include <cstdint>

#include "core/board.h"
#include "search/search_state.h"

namespace varnok {

struct root_line_t {
  int32_t score;
  int32_t depth;          // iteration depth at which the line was found
  int32_t sel_depth;      // deepest ply of that root search
  move_t moves[MAX_PLY];  // the line, ended by 0
};

struct root_lines_t {
  int32_t count;  // lines searched per iteration, 1 to MAX_MULTI_PV
  int32_t index;  // the line being searched; its root leaves out the first
                  // moves of lines 0 to index - 1
  root_line_t line[MAX_MULTI_PV];
};

extern root_lines_t root_lines;

// Whether the root of the main search thread leaves m out: an earlier line
// of this iteration begins with it.
inline bool left_out_at_root(move_t m) {
  for (int i = 0; i < root_lines.index; ++i)
    if (same_move_text(root_lines.line[i].moves[0], m)) return true;
  return false;
}

// Copy a line of moves ended by 0 (at most MAX_PLY - 1 moves and the 0).
void copy_line(move_t* to, const move_t* from);

}  // namespace varnok
