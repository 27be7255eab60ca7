// search/info_line.cpp: score text and the info lines.
#include "search/info_line.h"

#include <cinttypes>
#include <cstdio>

#include "core/clock.h"
#include "core/make_move.h"
#include "core/move_text.h"
#include "core/output.h"
#include "search/root_lines.h"
#include "search/score.h"
#include "search/search_state.h"
#include "search/tt.h"

namespace varnok {

// A losing mate is counted from the distance to -MATE_SCORE, halved by integer division: s =
// -MATE_SCORE + 4 gives "mate -2", and s = -MATE_SCORE gives "mate 0".
void score_text(int s, char* out, int size) {
  if (ordinary_score(s))
    std::snprintf(out, static_cast<size_t>(size), "cp %d", s);
  else if (s > 0)
    std::snprintf(out, static_cast<size_t>(size), "mate %d", mate_in_moves(s));
  else
    std::snprintf(out, static_cast<size_t>(size), "mate %d", -((MATE_SCORE + s) / 2));
}

void uci_info(position_t& pos, const root_line_t& l, int multipv) {
  char score[32];
  score_text(l.score, score, sizeof score);
  const uint64_t nodes = nodes_of_all_threads();
  uint64_t time = ms_since(search_status.start_time);
  // The added millisecond keeps the division defined at time 0: 5000 nodes in 9 ms print as
  // 500000.
  uint64_t nps = nodes * 1000 / (time + 1);
  // The whole line goes out in one write: header, then "pv" and the moves.
  char line[MAX_PLY * 6 + 200];
  int len;
  if (multipv == 0)
    len = std::snprintf(line, sizeof line,
                        "info depth %d score %s nodes %" PRIu64 " time %" PRIu64 " nps %" PRIu64 " pv ", l.depth, score,
                        nodes, time, nps);
  else
    len = std::snprintf(line, sizeof line,
                        "info depth %d seldepth %d multipv %d score %s nodes %" PRIu64 " time %" PRIu64 " nps %" PRIu64
                        " hashfull %d pv ",
                        l.depth, l.sel_depth, multipv, score, nodes, time, nps, hash_full_per_mille());
  // Castling is written from the state it is played in: the line is played out.
  const bool chess960 = search_status.chess960 != 0;
  int played = 0;
  // The 8 bytes held back take a move of five characters with its blank, then the newline and the
  // final zero.
  for (int i = 0; i < MAX_PLY && l.moves[i] != 0 && len < static_cast<int>(sizeof line) - 8; ++i) {
    const char* text = chess960 ? move_to_str(*pos.board, l.moves[i], true) : move_to_str(l.moves[i]);
    len += std::snprintf(line + len, sizeof line - static_cast<size_t>(len), "%s ", text);
    // Playing a move needs a free state on the board stack; played counts just the moves really
    // made.
    if (chess960 && pos.board + 1 < pos.board_stack + MAX_PLY) {
      make_move_board_only(pos, l.moves[i]);
      ++played;
    }
  }
  // One take-back for each move made brings pos.board back to the state the caller passed in.
  for (; played > 0; --played) take_back_board(pos);
  line[len++] = '\n';
  line[len] = 0;
  print_line("%s", line);
}

// pvs calls this after make_move, but b is still the state before m, which the move text needs.
// The number continues over earlier root lines: with root_lines.index 2, the first move searched
// is number 3.
void report_current_move(const board_t& b, move_t m, int number) {
  if (ms_since(search_status.start_time) < CURRMOVE_AFTER_MS) return;
  print_line("info currmove %s currmovenumber %d\n", move_to_str(b, m, search_status.chess960 != 0), number);
}

}  // namespace varnok
