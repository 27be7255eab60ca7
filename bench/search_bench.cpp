// bench/search_bench.cpp: search speed on the middlegames of "bench" (uci/bench.h).
//
//   varnok_bench_search depth [D] [threads N]   fixed-depth search of every position:
//                                               time to depth, nodes, nps, and the
//                                               total node count (the search signature
//                                               when N is 1: seeded keys, empty tables)
//   varnok_bench_search movetime MS [threads N] fixed-time search: nps with N threads
//
// Each position starts from cleared tables and thread records, with keys drawn
// from a fixed seed. The search output goes to /dev/null; the summary to stderr.
#include <fcntl.h>
#include <unistd.h>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/clock.h"
#include "core/fen.h"
#include "core/move_text.h"
#include "search/search_control.h"
#include "search/search_state.h"
#include "search/tt.h"
#include "uci/bench.h"
#include "uci/engine.h"
#include "uci/go.h"

using namespace varnok;

constexpr unsigned KEY_SEED = 20241;

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "depth";
  int limit = argc > 2 ? std::atoi(argv[2]) : (mode == "depth" ? 12 : 5000);
  int threads = (argc > 4 && std::strcmp(argv[3], "threads") == 0) ? std::atoi(argv[4]) : 1;
  int hash_mb = 64;

  // Engine lines to /dev/null; the report goes to stderr.
  int devnull = open("/dev/null", O_WRONLY);
  int saved = dup(1);
  dup2(devnull, 1);

  position_t& game = start_engine(threads, static_cast<uint64_t>(hash_mb), KEY_SEED);

  uint64_t total_nodes = 0, total_ms = 0;
  std::fprintf(stderr, "%-4s %12s %8s %10s  %s\n", "pos", "nodes", "ms", "nps", "best");
  for (int i = 0; i < SEARCH_BENCH_POSITIONS; ++i) {
    new_game(KEY_SEED);
    if (!read_fen(game, bench_fens[BENCH_MIDDLEGAMES_FIRST + i])) {
      std::fprintf(stderr, "bad position %d\n", i);
      return 1;
    }
    std::string go = mode == "depth" ? "depth " + std::to_string(limit) : "movetime " + std::to_string(limit + 150);
    uint64_t t0 = now_ms();
    go_command(go.c_str());
    wait_for_search();
    uint64_t ms = now_ms() - t0;
    const uint64_t nodes = nodes_of_all_threads();
    total_nodes += nodes;
    total_ms += ms;
    std::fprintf(stderr, "%-4d %12" PRIu64 " %8" PRIu64 " %10" PRIu64 "  %s\n", i + 1, nodes, ms,
                 nodes * 1000 / (ms + 1), move_to_str(pv[0][0]));
  }
  std::fprintf(stderr, "%s %d, threads %d: total nodes %" PRIu64 ", time %" PRIu64 " ms, nps %" PRIu64 "\n",
               mode.c_str(), limit, threads, total_nodes, total_ms, total_nodes * 1000 / (total_ms + 1));
  std::fflush(stdout);
  dup2(saved, 1);
  return 0;
}
