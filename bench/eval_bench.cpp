// Evaluation and exchange-evaluation speed over a fixed set of positions.
// The set: games of pseudo-random legal moves (fixed seed) from varied roots,
// sampled every few plies. Reports evaluations and SEE calls per second, with
// the pawn hash cold (every probe misses) and warm (every probe hits).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/fen.h"
#include "core/hash_keys.h"
#include "core/legality.h"
#include "core/make_move.h"
#include "core/movegen.h"
#include "core/output.h"
#include "eval/eval.h"
#include "eval/eval_tables.h"
#include "eval/see.h"
#include "uci/engine.h"

namespace varnok {
namespace {

const char* const roots[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
    "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ -",
    "2r3k1/pp3pp1/4p2p/3pP3/3P4/P4N1P/1P3PP1/2R3K1 w - -",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -",
};

struct bench_set_t {
  std::vector<board_t> boards;
  std::vector<std::pair<int, move_t>> see_calls;  // board index, move
};

const bench_set_t& bench_set() {
  static const bench_set_t set = [] {
    bench_set_t s;
    auto pos = std::make_unique<position_t>();
    draw_hash_keys(*pos, 2024);
    uint32_t rng = 1;
    for (const char* fen : roots) {
      for (int game = 0; game < 5; ++game) {
        read_fen(*pos, fen);
        for (int ply = 0; ply < 60 && pos->board - pos->board_stack < MAX_PLY - 1; ++ply) {
          move_t list[MAX_MOVES];
          const int n = legal_moves(*pos->board, list);
          if (n == 0) break;
          rng = rng * 1103515245u + 12345u;
          make_move(*pos, list[(rng >> 16) % n]);
          if (ply % 7 == 3) s.boards.push_back(*pos->board);
        }
      }
    }
    // Every capture and promotion of every sampled position.
    for (size_t i = 0; i < s.boards.size(); ++i) {
      move_t list[MAX_MOVES];
      int n = 0;
      if (s.boards[i].in_check) continue;
      material_moves(s.boards[i], list, &n, false);
      for (int k = 0; k < n; ++k) s.see_calls.emplace_back(int(i), list[k]);
    }
    return s;
  }();
  return set;
}

void invalidate(const board_t& b) {
  phash_entry_t& e = shared_phash[b.phash_key & PHASH_MASK];
  e.verify.store(~(e.scores.load(std::memory_order_relaxed) ^ e.passers.load(std::memory_order_relaxed) ^ b.phash_key),
                 std::memory_order_relaxed);
}

// Every probe misses: each entry is spoiled right before its evaluation.
void BM_eval_cold_pawn_hash(benchmark::State& state) {
  const auto& boards = bench_set().boards;
  int64_t sum = 0;
  for (auto _ : state) {
    for (const board_t& b : boards) {
      invalidate(b);
      sum += eval(b);
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * int64_t(boards.size()));
}

// Every probe hits (the set's entries are filled once, and the keys do not collide).
void BM_eval_warm_pawn_hash(benchmark::State& state) {
  const auto& boards = bench_set().boards;
  for (const board_t& b : boards) (void)eval(b);
  int64_t sum = 0;
  for (auto _ : state) {
    for (const board_t& b : boards) sum += eval(b);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * int64_t(boards.size()));
}

// The cost of spoiling the entries alone, to subtract from the cold figure.
void BM_invalidate_only(benchmark::State& state) {
  const auto& boards = bench_set().boards;
  for (auto _ : state) {
    for (const board_t& b : boards) invalidate(b);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(boards.size()));
}

void BM_see(benchmark::State& state) {
  const auto& s = bench_set();
  int64_t sum = 0;
  for (auto _ : state) {
    for (const auto& [i, m] : s.see_calls) sum += SEE(s.boards[i], m);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * int64_t(s.see_calls.size()));
}

BENCHMARK(BM_eval_cold_pawn_hash);
BENCHMARK(BM_eval_warm_pawn_hash);
BENCHMARK(BM_invalidate_only);
BENCHMARK(BM_see);

}  // namespace
}  // namespace varnok

int main(int argc, char** argv) {
  // Only the tables are needed; the start-up's lines are not this program's output.
  varnok::set_output_muted(true);
  varnok::start_engine(1, 1);
  varnok::set_output_muted(false);
  const auto& s = varnok::bench_set();
  std::printf("positions: %zu, SEE moves: %zu\n", s.boards.size(), s.see_calls.size());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
