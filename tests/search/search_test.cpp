// The node searches and the driver, in process: draw and mate rules, table
// cut-offs, forward pruning, fixed-depth determinism, pondering, a "go" over a
// running search, helpers in short searches, and failing thread creation.
// Reading "go" lines is tests/uci/go_test.cpp.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "core/fen.h"
#include "core/legality.h"
#include "core/make_move.h"
#include "core/move_text.h"
#include "eval/eval.h"
#include "search/pvs.h"
#include "search/qsearch.h"
#include "search/score.h"
#include "search/search_env.h"
#include "search/search_threads.h"
#include "search/tt.h"
#include "uci/go.h"

using namespace varnok;
using varnok_test::make_position;
using varnok_test::set_game;

namespace {

const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - ";

// Run "go <args>" on the game position to its end and return everything printed.
std::string run_go(const char* args) {
  // The capture opens before go_command because the search prints from its own thread, and
  // wait_for_search has to come before the text is collected or the bestmove line could be
  // missing. googletest allows one stdout capture at a time, so callers must have closed theirs.
  testing::internal::CaptureStdout();
  go_command(args);
  wait_for_search();
  return testing::internal::GetCapturedStdout();
}

// Reads record 0, the main search thread's, so it is the count of the whole search only while one
// thread is set.
uint64_t search_nodes() { return search_settings.thread_positions[0].nodes.load(); }

// Polls every 5 ms for ms / 5 rounds, so 20000 gives up after about 20 s. The flag is read once
// more at the end, which makes a timeout return false and an argument below 5 report just the
// present state.
bool wait_until_done(int ms) {
  for (int i = 0; i < ms / 5 && !search_status.done.load(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return search_status.done.load() != 0;
}

}  // namespace

TEST(Search, CheckmateAndStalemate) {
  clear_hash_table();
  auto mated = make_position("7k/6Q1/6K1/8/8/8/8/8 b - - ");
  // The last argument is the ply, so a mate found at ply 5 scores mated_in(5); the root call
  // below, at ply 0, scores the same position mated_in(0).
  EXPECT_EQ(qsearch(*mated, false, -MATE_SCORE, MATE_SCORE, 0, 5), mated_in(5));
  uint64_t d = probe_hash(mated->hash_key);
  EXPECT_EQ(hash_bound(d), BOUND_UPPER);
  EXPECT_EQ(hash_depth(d), 0);
  // Mate scores depend on the distance from the root, so the stored score is converted back with
  // the ply it was searched at, 5, before comparing.
  EXPECT_EQ(score_from_hash(hash_score(d), 5), mated_in(5));
  EXPECT_EQ(pvs(*mated, NODE_ROOT, -MATE_SCORE, MATE_SCORE + 1, 3, 0, NO_NULL), mated_in(0));

  auto stalemate = make_position("7k/5Q2/6K1/8/8/8/8/8 b - - ");
  EXPECT_EQ(pvs(*stalemate, NODE_ROOT, -MATE_SCORE, MATE_SCORE + 1, 3, 0, NO_NULL), 0);

  // The fifty-move rule comes before everything else, mate included.
  mated->board->fifty_cnt = 100;
  // The table has not been cleared since the mate was stored under this key, so a score of 0 shows
  // that the fifty-move count is looked at before the table as well as before the mate.
  EXPECT_EQ(qsearch(*mated, false, -MATE_SCORE, MATE_SCORE, 0, 5), 0);
  EXPECT_EQ(pvs(*mated, NODE_NON_PV, -MATE_SCORE, MATE_SCORE, 3, 0, ALLOW_NULL), 0);
}

TEST(Search, LoneMinorPieceAndRepetitionAreDraws) {
  clear_hash_table();
  EXPECT_EQ(qsearch(*make_position("8/8/4k3/8/8/3N4/8/4K3 w - - "), false, -MATE_SCORE, MATE_SCORE, 0, 1), 0);
  EXPECT_EQ(qsearch(*make_position("8/8/4k3/8/8/3b4/8/4K3 w - - "), false, -MATE_SCORE, MATE_SCORE, 0, 1), 0);
  // Two knights against a bare king are not scored as a draw, unlike the single knight and bishop
  // above.
  EXPECT_NE(qsearch(*make_position("8/8/4k3/8/8/3NN3/8/4K3 w - - "), false, -MATE_SCORE, MATE_SCORE, 0, 1), 0);

  // Four half-moves bring both knights home, so the starting position stands on the board for the
  // second time. One earlier occurrence is enough for the draw score.
  auto back = make_position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - moves g1f3 g8f6 f3g1 f6g8");
  ASSERT_EQ(back->board->fifty_cnt, 4);
  EXPECT_EQ(qsearch(*back, false, -MATE_SCORE, MATE_SCORE, 0, 1), 0);
  EXPECT_EQ(pvs(*back, NODE_NON_PV, -1, 1, 3, 0, ALLOW_NULL), 0);
  // make_position zeroes the counter after playing the FEN's moves, so any node counted here would
  // come from the two searches.
  EXPECT_EQ(back->nodes.load(), 0u) << "a draw is found without searching";
}

TEST(Search, TableCutOffOnlyOutsidePrincipalVariationNodes) {
  clear_hash_table();
  auto p = make_position("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - ");
  set_hash_data(p->hash_key, 0, 300, 20, 6, BOUND_LOWER, 0);
  // The entry's lower bound of 300 is above beta, 250, so the node fails high without playing a
  // move. The result is the stored 300, not beta.
  EXPECT_EQ(pvs(*p, NODE_NON_PV, 249, 250, 5, 0, ALLOW_NULL), 300);
  EXPECT_EQ(p->nodes.load(), 0u);
  // Same window and depth with only the node type changed. The score is ignored, since the node
  // count alone tells whether the table ended the search.
  pvs(*p, NODE_PV, 249, 250, 5, 0, ALLOW_NULL);
  EXPECT_GT(p->nodes.load(), 0u) << "a principal-variation node searches on";
}

TEST(Search, ReverseFutilityReturnsTheEvaluationUpToDepthSix) {
  auto p = make_position("4k3/8/8/8/8/8/8/3QK3 w - - ");
  const int e = eval(*p->board);
  // Beta lies 480 below the static evaluation, so the cut-off at depth 6 happens only if the
  // margin asked for there is no more than 480, which is 80 for each ply of depth.
  const int beta = e - 480;
  clear_hash_table();
  // With the table just emptied, the score cannot come from a stored entry. The node returns the
  // evaluation itself rather than beta, and the zero node count below rules out a null-move search
  // too.
  EXPECT_EQ(pvs(*p, NODE_NON_PV, beta - 1, beta, 6, 0, ALLOW_NULL), e);
  EXPECT_EQ(p->nodes.load(), 0u);
}

TEST(Search, FindsMateInThree) {
  const char* fens[] = {"r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - ",
                        "2r3k1/p4p2/3Rp2p/1p2P1pK/8/1P4P1/P3Q2P/1q6 b - - "};
  const char* first[] = {"f8c5", "b1g6"};
  for (int i = 0; i < 2; ++i) {
    set_game(fens[i]);
    std::string out = run_go("depth 9");
    // Mate in 3 takes three moves by the mating side and two replies, 5 plies, hence 30000 - 5.
    // Black is to move in both positions, so the positive score is from the mover's side.
    EXPECT_EQ(search_status.score.load(), 29995) << fens[i];
    EXPECT_NE(out.find(" score mate 3 "), std::string::npos) << out;
    EXPECT_NE(out.find(std::string("bestmove ") + first[i]), std::string::npos) << out;
  }
}

// The principal variation is a line of legal moves, and the best move is its head.
TEST(Search, PrincipalVariationIsLegal) {
  set_game("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - ");
  std::string out = run_go("depth 6");
  // Built after the search because make_position resets the search flags. The line in pv is still
  // the one run_go left, and it is replayed on this separate record.
  auto p = make_position("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - ");
  ASSERT_NE(pv[0][0], 0);
  EXPECT_NE(out.find(std::string("bestmove ") + move_to_str(pv[0][0])), std::string::npos) << out;
  int i = 0;
  for (; pv[0][i] != 0; ++i) {
    // Only the low 16 bits go to the move functions; what a move carries above them is dropped.
    move_t m = pv[0][i] & 0xffff;
    // legal_move is asked only about moves that already passed is_pseudo_legal.
    ASSERT_TRUE(is_pseudo_legal(*p->board, m) && legal_move(*p->board, m)) << i << " " << move_to_str(m);
    make_move(*p, m);
  }
  // Without this, a line that stopped after the best move would pass the loop with hardly anything
  // checked.
  EXPECT_GE(i, 2);
}

// One thread, fixed depth, seeded keys, empty tables: the same node count on
// every run, whatever ran before (the recorded count of such searches is the
// bench signature).
TEST(Search, FixedDepthSearchIsDeterministic) {
  const char* fens[] = {
      START,
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - ",
      "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - ",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - ",
  };
  uint64_t first_run[4] = {};
  for (int run = 0; run < 2; ++run) {
    for (int i = 0; i < 4; ++i) {
      // The seed fixes the hash keys, and with them which positions share table slots. Other keys
      // could change the cut-offs and so the node count.
      set_game(fens[i], 12345);
      run_go("depth 10");
      // The first round only records, so its comparison below holds trivially; the second round
      // does the testing, with other searches having run in between.
      if (run == 0) first_run[i] = search_nodes();
      EXPECT_EQ(search_nodes(), first_run[i]) << fens[i];
      EXPECT_GT(search_nodes(), 1000u) << fens[i];
    }
  }
}

// The standard game read as a Chess960 position searches the same tree: the
// same nodes at a fixed depth, the same best move but for its castling text.
TEST(Search, StandardPositionsSearchAlikeReadAsChess960) {
  const char* fens[] = {
      "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - ",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - ",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - ",
  };
  for (const char* fen : fens) {
    set_game(fen, 4321);
    const std::string standard = run_go("depth 9");
    const uint64_t nodes = search_nodes();
    // Done by hand instead of through set_game, because read_fen needs its last argument to read
    // the castling rights as Chess960. The seed is the same as above, so both searches use the
    // same keys.
    new_game(4321);
    ASSERT_TRUE(read_fen(game_position(), fen, nullptr, true));
    search_settings.chess960 = 1;
    std::string chess960 = run_go("depth 9");
    // The setting is global and must be back at 0 before the next position is searched as standard
    // chess.
    search_settings.chess960 = 0;
    EXPECT_EQ(search_nodes(), nodes) << fen;
    // Chess960 castling is written as the king moving to its rook's square, so e1h1 becomes e1g1.
    // A replacement never contains the text searched for, so the inner loop ends.
    for (const auto& [from, to] :
         {std::pair<const char*, const char*>{"e1h1", "e1g1"}, {"e1a1", "e1c1"}, {"e8h8", "e8g8"}, {"e8a8", "e8c8"}})
      for (size_t at; (at = chess960.find(from)) != std::string::npos;) chess960.replace(at, 4, to);
    // Compares from the last "bestmove" on, leaving out the info lines, whose contents may differ
    // between runs.
    const auto answer = [](const std::string& out) { return out.substr(out.rfind("bestmove")); };
    EXPECT_EQ(answer(chess960), answer(standard)) << fen;
  }
}

TEST(SearchControl, PonderSearchWaitsForPonderhit) {
  set_game(START);
  testing::internal::CaptureStdout();
  go_command("ponder depth 4");
  const bool done = wait_until_done(20000);
  // Gives a bestmove printed too early time to show up in the first capture.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::fflush(stdout);
  const std::string before = testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  ponderhit_command();
  // Printed before ponderhit_command returns: it ends a finished search at once.
  std::string out = testing::internal::GetCapturedStdout();
  // Checked only now that both captures are closed, since googletest prints failures to stdout and
  // they would end up in the captured text.
  EXPECT_TRUE(done);
  EXPECT_EQ(before.find("bestmove "), std::string::npos) << "a finished pondering search waits: " << before;
  EXPECT_NE(out.find("bestmove "), std::string::npos)
      << "ponderhit after the main thread is done ends the search at once" << out;
}

TEST(SearchControl, GoDuringAnInfiniteSearchStopsItFirst) {
  set_game(START);
  testing::internal::CaptureStdout();
  go_command("infinite");
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  go_command("depth 2");
  wait_for_search();
  std::string out = testing::internal::GetCapturedStdout();
  size_t first = out.find("bestmove ");
  ASSERT_NE(first, std::string::npos) << out;
  // The second bestmove belongs to the depth 2 search; the first is the answer of the infinite
  // search that it stopped.
  EXPECT_NE(out.find("bestmove ", first + 1), std::string::npos) << out;
  EXPECT_EQ(search_status.max_depth, 2);
}

TEST(SearchControl, StopWithoutASearchPrintsNothing) {
  testing::internal::CaptureStdout();
  stop_command();
  ponderhit_command();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// A search whose hard limit is too short for helpers to help is searched by
// the main search thread alone; any other lets the helpers in.
TEST(SearchControl, HelpersSitOutSearchesTooShortForThem) {
  set_game(START);
  testing::internal::CaptureStdout();
  // The option prints its reply, which is captured here only to keep it out of the test output.
  set_threads_option(4);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(search_settings.max_threads, 4);
  // Starts at 1 because record 0 belongs to the main search thread.
  auto helper_nodes = [] {
    uint64_t n = 0;
    for (int i = 1; i < search_settings.max_threads; ++i) n += search_settings.thread_positions[i].nodes.load();
    return n;
  };
  for (const char* go : {"wtime 85 btime 85", "wtime 85 btime 85 winc 20 binc 20", "movetime 100"}) {
    const std::string out = run_go(go);
    EXPECT_NE(out.find("bestmove "), std::string::npos) << go << out;
    EXPECT_EQ(helper_nodes(), 0u) << go;
  }
  testing::internal::CaptureStdout();
  go_command("infinite");
  // Waits up to 10 s, but goes on as soon as one helper has counted a node.
  for (int i = 0; i < 2000 && helper_nodes() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GT(helper_nodes(), 0u);
  stop_command();
  wait_for_search();
  testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  // Back to one thread, as the tests that compare node counts expect.
  set_threads_option(1);
  testing::internal::GetCapturedStdout();
}

// Helpers that cannot be started lower the count; the main search thread runs
// from start-up on, so every search is searched, down to no helper at all.
TEST(SearchControl, SearchRunsWithTheThreadsThatCouldBeStarted) {
  // The limit counts the main search thread too: 2 leaves one helper out of the three wanted.
  // Limits 1 and 0 give the same reply, because the main thread is running already.
  struct {
    int startable;
    const char* reply;
  } cases[] = {{2, "info string 2 of 4 search threads could be started\nthreads=2\n"},
               {1, "info string 1 of 4 search threads could be started\nthreads=1\n"},
               {0, "info string 1 of 4 search threads could be started\nthreads=1\n"},
               {MAX_THREADS, "threads=4\n"}};
  for (const auto& c : cases) {
    set_game(START);
    startable_threads = c.startable;
    testing::internal::CaptureStdout();
    set_threads_option(4);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, c.reply) << c.startable;
    out = run_go("depth 5");
    EXPECT_NE(out.find("info depth 5 "), std::string::npos) << c.startable << out;
    const size_t at = out.find("bestmove ");
    ASSERT_NE(at, std::string::npos) << c.startable << out;
    auto p = make_position(START);
    // Skips the 9 characters of "bestmove " and reads four, from and to square, which is enough as
    // no promotion is possible from the starting position.
    EXPECT_NE(parse_legal_move(*p->board, out.c_str() + at + 9, 4), 0) << c.startable << out;
  }
  // The limit is lifted before the count is set back, so later tests can start helpers again.
  startable_threads = MAX_THREADS;
  testing::internal::CaptureStdout();
  set_threads_option(1);
  testing::internal::GetCapturedStdout();
}

// Clear Hash empties the transposition table and the pawn hash; the keys stay.
TEST(SearchControl, ClearHashEmptiesBothTables) {
  set_game(START);
  run_go("depth 8");
  auto table_used = [] {
    // The mask is the highest index, not the size, so the loop includes it.
    for (uint64_t i = 0; i <= hash_store.mask; ++i)
      if (hash_store.table[i].data.load() != 0) return true;
    return false;
  };
  auto pawn_hash_used = [] {
    for (int i = 0; i < PHASH_ENTRIES; ++i)
      if (shared_phash[i].verify.load() != 0) return true;
    return false;
  };
  EXPECT_TRUE(table_used());
  EXPECT_TRUE(pawn_hash_used());
  EXPECT_GT(hash_full_per_mille(), 0);
  // Taken before clearing: if the option drew new keys, the same position would no longer match
  // this value.
  const uint64_t key = game_position().hash_key;
  clear_hash_option();
  EXPECT_FALSE(table_used());
  EXPECT_FALSE(pawn_hash_used());
  EXPECT_EQ(hash_full_per_mille(), 0);
  EXPECT_EQ(game_position().hash_key, key);
}
