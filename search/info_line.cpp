// search/info_line.cpp: score text and the info line.
#include "search/info_line.h"

#include <cinttypes>
#include <cstdio>

#include "core/clock.h"
#include "core/move_text.h"
#include "core/output.h"
#include "search/score.h"
#include "search/search_state.h"

namespace varnok {

void score_text(int s, char* out, int size) {
  if (ordinary_score(s))
    std::snprintf(out, static_cast<size_t>(size), "cp %d", s);
  else if (s > 0)
    std::snprintf(out, static_cast<size_t>(size), "mate %d", mate_in_moves(s));
  else
    std::snprintf(out, static_cast<size_t>(size), "mate %d", -((MATE_SCORE + s) / 2));
}

void uci_info() {
  char score[32];
  score_text(search_status.score.load(std::memory_order_relaxed), score, sizeof score);
  const uint64_t nodes = nodes_of_all_threads();
  uint64_t time = now_ms() - search_status.start_time;
  uint64_t nps = nodes * 1000 / (time + 1);
  // The whole line goes out in one write: header, then "pv" and the moves.
  char line[MAX_PLY * 6 + 160];
  int len = std::snprintf(line, sizeof line,
                          "info depth %d score %s nodes %" PRIu64 " time %" PRIu64 " nps %" PRIu64 " pv ",
                          search_status.depth.load(std::memory_order_relaxed), score, nodes, time, nps);
  for (int i = 0; i < MAX_PLY && pv[0][i] != 0 && len < static_cast<int>(sizeof line) - 8; ++i)
    len += std::snprintf(line + len, sizeof line - static_cast<size_t>(len), "%s ", move_to_str(pv[0][i]));
  line[len++] = '\n';
  line[len] = 0;
  print_line("%s", line);
}

}  // namespace varnok
