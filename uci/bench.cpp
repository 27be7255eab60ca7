/*
 * Runs a fixed set of positions through the same go path the engine uses for play and adds up
 * their nodes and times. The argument parser fills a limits struct, which the runner applies to
 * the shared search settings and hash table before its loop. Each position is then prepared,
 * searched to the end and reported before the next one starts. The runner works on the engine's
 * own global state and on the caller's game, so it saves the thread, MultiPV and hash settings
 * first and puts them back afterwards.
 */
#include "uci/bench.h"

#include <cinttypes>
#include <string>

#include "core/clock.h"
#include "core/fen.h"
#include "core/move_text.h"
#include "core/output.h"
#include "core/text.h"
#include "eval/eval_tables.h"
#include "search/search_control.h"
#include "search/search_state.h"
#include "search/tt.h"
#include "uci/engine.h"
#include "uci/go.h"
#include "uci/hash_limit.h"

namespace varnok {

// Openings, middlegames (both castlings, opposite castling, closed centres),
// tactical shots, endgames with few men, a promotion race, a side in check and
// a position with a single legal move.
const char* const bench_fens[] = {
    // Openings
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 4",
    "rnbqkb1r/1p2pppp/p2p1n2/8/3NP3/2N5/PPP2PPP/R1BQKB1R w KQkq - 0 6",
    "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4",
    "rnbq1rk1/ppp1ppbp/3p1np1/8/2PPP3/2N2N2/PP3PPP/R1BQKB1R w KQ - 1 6",
    "rnbqkbnr/ppp2ppp/4p3/3pP3/3P4/8/PPP2PPP/RNBQKBNR b KQkq - 0 3",
    "rnbqkb1r/pppp1ppp/5n2/4p3/2P5/2N5/PP1PPPPP/R1BQKBNR w KQkq - 2 3",
    "rnbqk2r/pppp1ppp/4pn2/8/1bPP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4",
    // Middlegames
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8",
    "r2q1rk1/pp1nbppp/2p1pn2/3p4/2PP1B2/2N1PN2/PP3PPP/R2QKB1R w KQ - 2 8",
    "r1b2rk1/2q1bppp/p2ppn2/1p6/3BPP2/2N2B2/PPP3PP/R2Q1R1K w - - 0 13",
    "2rq1rk1/pb2bppp/1pn1pn2/2pp4/3P4/1PNBPN2/PB3PPP/R2Q1RK1 w - - 0 11",
    "r1bqr1k1/ppp2pbp/2np1np1/4p3/2PPP3/2N1BP2/PP2N1PP/R2QKB1R w KQ - 3 9",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "2kr3r/pbpn1pp1/1p2pn1p/q7/2PP4/P1Q1PN2/1B3PPP/R3KB1R w KQ - 1 13",
    "r1b2rk1/pp1nqppp/2pbpn2/3p4/2PP4/2NBPN2/PPQ2PPP/2KR3R b - - 5 10",
    "r2qkb1r/pp3ppp/2n1bn2/2pp4/8/1P3NP1/PBPPPPBP/RN1Q1RK1 b kq - 3 7",
    "r4rk1/pp2ppbp/2np1np1/q7/2P1P3/2N1BP2/PP1Q2PP/2KR1B1R b - - 4 12",
    "2r2rk1/1bqnbppp/pp1ppn2/8/2PNP3/1PN1B3/P3BPPP/2RQ1RK1 w - - 2 14",
    "r1bq1rk1/ppp1npbp/3p2p1/3Pp3/2P1P3/2N2N2/PP2BPPP/R2QK2R w KQ - 1 9",
    "rnb2rk1/pp3ppp/4pn2/q1pp4/1bPP4/2N1PN2/PPQB1PPP/R3KB1R w KQ - 0 8",
    "r3kb1r/1bqn1ppp/p2ppn2/1p6/3NPP2/2N1B3/PPP1B1PP/R2QK2R w KQkq - 2 10",
    // Tactical shots
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r1bq1rk1/pppn1ppp/4p3/3pP3/1b1P4/2NB1N2/PPP2PPP/R2QK2R w KQ - 3 8",
    "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1",
    "r2qk2r/ppp1bppp/2n5/3np3/2B5/5N2/PPPP1PPP/RNBQR1K1 w kq - 0 8",
    "1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b - - 0 1",
    "r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq - 0 7",
    // Endgames
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1",
    "1K1k4/1P6/8/8/8/8/r7/2R5 w - - 0 1",
    "3k4/8/8/3PK3/8/r7/8/4R3 b - - 0 1",
    "8/8/8/3k4/8/8/3r4/3QK3 w - - 0 1",
    "8/pp3k2/8/2P1p3/1P2P3/5K2/8/8 w - - 0 1",
    "8/5pk1/6p1/8/8/6P1/r4PK1/1R6 w - - 0 1",
    "8/8/4k3/8/8/2B5/3NK3/8 w - - 0 1",
    "8/8/1p3k2/p1p5/P1P2K2/1P6/8/8 w - - 0 1",
    "6k1/6p1/8/6KQ/1r6/q2b4/8/8 w - - 0 1",
    // A promotion race
    "8/k7/8/6P1/1p6/8/8/7K w - - 0 1",
    // In check
    "rnbqkbnr/ppp2ppp/3p4/1B2p3/4P3/8/PPPP1PPP/RNBQK1NR b KQkq - 1 3",
    // A single legal move
    "k7/8/8/8/8/8/1q6/K7 w - - 0 1",
};
// Must stay beside the table: the header declares the array without a bound, so other files cannot
// take its sizeof and need this count.
const int bench_fen_count = sizeof bench_fens / sizeof bench_fens[0];

namespace {

// Every table and record a search reads, back to a known state, with keys
// drawn from the bench seed.
void clear_for_bench() {
  new_game(BENCH_KEY_SEED);
  clear_pawn_hash();
}

}  // namespace

// Words fill the fields from left to right, and a field without a word keeps its default: "12"
// gives depth 12, 1 thread and 16 MB. After a false return limits may be partly filled, as with
// "12 0", where depth is already 12 when the thread count is refused.
bool parse_bench_args(const char* args, bench_limits_t& limits, std::string* error) {
  limits = BENCH_DEFAULTS;
  struct field_t {
    const char* name;
    int min, max;
    int* value;
  };
  // Row order is the order of the words on the command line. Each row points into the caller's
  // limits, so a successful read stores its number there directly.
  const field_t fields[] = {
      {"depth", 1, BENCH_MAX_DEPTH, &limits.depth},
      {"threads", 1, MAX_THREADS, &limits.threads},
      {"hash", 1, HASH_OPTION_MAX_MB, &limits.hash_mb},
  };
  const int field_count = sizeof fields / sizeof fields[0];
  int n = 0;
  for (std::string_view word : split_words(args)) {
    // Tested before indexing, since a fourth word would otherwise read past the last row.
    if (n == field_count) {
      if (error) *error = "bench takes at most three numbers: depth, threads, hash MB";
      return false;
    }
    const field_t& f = fields[n++];
    if (!read_whole_number(word, f.min, f.max, *f.value)) {
      if (error)
        *error = "bench " + std::string(f.name) + " must be a whole number from " + std::to_string(f.min) + " to " +
                 std::to_string(f.max) + ", not '" + std::string(word) + "'";
      return false;
    }
  }
  return true;
}

// The caller's game is overwritten by each bench position and holds the initial position on
// return.
uint64_t run_bench(position_t& game, const bench_limits_t& limits) {
  finish_search();
  const int old_threads = search_settings.max_threads;
  // The count is that of one line, whatever MultiPV the engine is set to.
  const int old_multi_pv = search_settings.multi_pv;
  search_settings.multi_pv = 1;
  // Bytes to megabytes: 16777216 >> 20 is 16. This records the table's actual size, which can be
  // smaller than the size once asked for.
  const uint64_t old_hash_mb = hash_store.size >> 20;

  // The searches' own lines (info, bestmove, the option echoes) are not bench output.
  set_output_muted(true);
  set_threads_option(limits.threads);
  set_hash_option(static_cast<uint64_t>(limits.hash_mb));
  set_output_muted(false);

  const std::string go = "depth " + std::to_string(limits.depth);
  uint64_t total_nodes = 0, total_ms = 0;
  for (int i = 0; i < bench_fen_count; ++i) {
    // Keys are drawn before the FEN is read, so that any hash built for the position uses the keys
    // its search will use. The clock starts after both steps, which keeps the clearing out of the
    // time.
    clear_for_bench();
    read_fen(game, bench_fens[i]);
    const uint64_t start = now_ms();
    set_output_muted(true);
    go_command(go.c_str());
    // The node counts and the pv below are final only once the search has ended. Output stays
    // muted until then, because the search prints while it runs.
    wait_for_search();
    set_output_muted(false);
    const uint64_t ms = now_ms() - start;
    const uint64_t nodes = nodes_of_all_threads();
    total_nodes += nodes;
    total_ms += ms;
    // With no legal move there is no first pv move to show, and zero move bits print as "(none)".
    const move_t best = pv[0][0];
    print_line("position %2d/%d  %-6s %10" PRIu64 " nodes %6" PRIu64 " ms  %s\n", i + 1, bench_fen_count,
               (best & MOVE_MASK) ? move_to_str(best) : "(none)", nodes, ms, bench_fens[i]);
  }

  set_output_muted(true);
  set_threads_option(old_threads);
  search_settings.multi_pv = old_multi_pv;
  set_hash_option(old_hash_mb);
  // Called without the bench seed, so play does not continue in the state set up for the last
  // position. The game is read afterwards, in the same order as in the loop.
  new_game();
  read_fen(game, initial_fen);
  set_output_muted(false);

  // The added millisecond prevents a division by zero when every search takes 0 ms. For example,
  // 3000000 nodes in 1999 ms give 3000000 * 1000 / 2000 = 1500000 nodes per second.
  print_line("\n===========================\nTotal time (ms) : %" PRIu64 "\nNodes searched  : %" PRIu64
             "\nNodes/second    : %" PRIu64 "\n",
             total_ms, total_nodes, total_nodes * 1000 / (total_ms + 1));
  return total_nodes;
}

}  // namespace varnok
