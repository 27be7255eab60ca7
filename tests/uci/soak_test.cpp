// tests/uci/soak_test.cpp: the protocol soak, and protocol faults found by
// fuzzing and soaking kept as regression tests.
//
// The soak drives the engine binary with random but well-formed command
// sequences and checks every reply: each "go" gets exactly one "bestmove"
// whose move is legal in the position of that "go" (one of its searchmoves
// when it names legal ones; its ponder move legal after it), or "(none)" when
// there is no legal move; each "isready"
// gets one "readyok"; nothing else is printed but info lines and the option
// echoes; the engine never dies and never stops answering, and "quit" ends it
// with status 0. The position the engine should hold is tracked here with the
// engine's own set-up code.
//
// Size: VARNOK_SOAK_SEQUENCES (default 30, a few seconds; 8 in sanitizer builds);
// seed: VARNOK_SOAK_SEED. A long run:
//   VARNOK_SOAK_SEQUENCES=20000 build/tests/varnok_tests --gtest_filter=Soak.*
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/attacks.h"
#include "core/board.h"
#include "core/fen.h"
#include "core/make_move.h"
#include "core/move_text.h"
#include "core/movegen.h"
#include "uci/engine_process.h"
#include "uci/protocol_lines.h"

using namespace varnok_test;
using varnok::board_t;
using varnok::move_t;
using varnok::position_t;

namespace {

using clock_type = std::chrono::steady_clock;

int env_int(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

std::vector<move_t> legal_moves(const board_t& b) {
  move_t list[varnok::MAX_MOVES];
  const int count = varnok::legal_moves(b, list);
  return std::vector<move_t>(list, list + count);
}

std::string move_text(move_t m) {
  const int from = varnok::move_from(m), to = varnok::move_to(m), promo = varnok::move_promo(m);
  std::string s = {char('a' + from % 8), char('8' - from / 8), char('a' + to % 8), char('8' - to / 8)};
  if (promo) s += "nbrq"[promo - 1];
  return s;
}

std::vector<std::string> epd_fens() {
  std::vector<std::string> fens;
  std::ifstream in(VARNOK_TEST_DATA "/perft.epd");
  for (std::string line; std::getline(in, line);)
    if (size_t semi = line.find(';'); semi != std::string::npos) fens.push_back(line.substr(0, semi));
  return fens;
}

// Set-ups the engine must refuse whole, and move lists with a bad move in them.
const char* const bad_fens[] = {
    "8/8/8 w - -",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq -",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq -",
    "8/8/8/8/8/8/8/8 w - -",
    "4k3/8/8/8/8/8/8/4K2K w - -",
    "P3k3/8/8/8/8/8/8/4K3 w - -",
    "4k3/8/8/8/8/8/8/QQQQKQQQ w - - moves",
    "4k3/8/8/8/8/8/4R3/4K3 w - -",
    "",
    "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
};
const char* const bad_moves[] = {"e2e5", "e7e5", "a1a1", "z9z9", "e2", "e2e4e", "e7e8", "0000", "e1g1", "h8h1q"};

// One engine process and what it still owes.
struct soak_t {
  engine_process_t e;
  std::mt19937 rng;
  std::unique_ptr<position_t> game = std::make_unique<position_t>();     // what the engine should hold
  std::unique_ptr<position_t> scratch = std::make_unique<position_t>();  // for ponder-move checks
  // Every "go" still without its bestmove: its position and the legal moves of
  // its searchmoves (empty: any move).
  struct owed_t {
    board_t board;
    std::vector<move_t> allowed;
  };
  std::deque<owed_t> searches;
  int readies = 0;  // "isready" still without "readyok"
  int total_goes = 0, total_readies = 0;
  std::string transcript;  // commands of the current sequence
  std::string fault;       // first fault seen
  std::vector<std::string> fens = epd_fens();

  bool left_running = false;  // a search the next "go" must stop

  explicit soak_t(unsigned seed) : rng(seed) {}
  ~soak_t() {
    if (e.pid > 0) finish(e, 1000);
  }

  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  bool chance(int percent) { return pick(0, 99) < percent; }

  void start() {
    e = start_engine();
    searches.clear();
    readies = 0;
    varnok::read_fen(*game, varnok::initial_fen);
    const std::string banner[] = {std::string("Varnok " VARNOK_VERSION " ") + varnok::BUILD_TAG + " by Tolvarin",
                                  "threads=1", "hash=128MB"};
    for (const std::string& expected : banner) {
      std::string line;
      if (!read_line(e, line, 20000) || line != expected) fail("start-up line: '" + line + "'");
    }
  }

  void fail(const std::string& what) {
    if (fault.empty()) fault = what;
  }

  void command(const std::string& text) {
    transcript += text;
    send(e, text);
  }

  void check_bestmove(const std::string& line) {
    if (searches.empty()) return fail("a bestmove without a go: " + line);
    const board_t b = searches.front().board;
    const std::vector<move_t> allowed = searches.front().allowed;
    searches.pop_front();
    const std::vector<std::string> w = words_of(line);
    const bool with_ponder = w.size() == 4 && w[2] == "ponder";
    if ((w.size() != 2 && !with_ponder) || line != w[0] + " " + w[1] + (with_ponder ? " ponder " + w[3] : ""))
      return fail("malformed: " + line);
    const std::vector<move_t> legal = legal_moves(b);
    const std::string& best = w[1];
    if (legal.empty()) {
      if (best != "(none)" || w.size() == 4) fail("no legal move, yet: " + line);
      return;
    }
    const move_t bm = varnok::parse_legal_move(b, best.c_str(), best.size());
    if (!bm) return fail("illegal best move: " + line);
    if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), bm) == allowed.end())
      return fail("a best move outside searchmoves: " + line);
    if (w.size() == 4) {
      position_t& p = *scratch;
      p.board_stack[0] = b;
      p.board = &p.board_stack[0];
      p.hash_keys_idx = 0;
      varnok::make_move(p, bm);
      const std::string& reply = w[3];
      if (!varnok::parse_legal_move(*p.board, reply.c_str(), reply.size())) fail("illegal ponder move: " + line);
    }
  }

  void on_line(const std::string& line) {
    if (line == "readyok") {
      if (readies-- == 0) fail("a readyok without an isready");
    } else if (line.rfind("bestmove ", 0) == 0) {
      check_bestmove(line);
    } else if (!is_info_line(line) && line.rfind("info string ", 0) != 0 && !is_option_echo(line)) {
      fail("not a protocol line: '" + line + "'");
    }
  }

  // Read and check replies for `ms` milliseconds, or until `done` holds.
  // False when the engine's output ended (it died or closed it).
  template <typename done_t>
  bool pump(int ms, done_t done) {
    const auto deadline = clock_type::now() + std::chrono::milliseconds(ms);
    while (!done() && fault.empty()) {
      const int left =
          static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock_type::now()).count());
      if (left <= 0) return true;
      std::string line;
      if (read_line(e, line, left)) {
        on_line(line);
      } else if (clock_type::now() + std::chrono::milliseconds(2) < deadline) {
        fail("the engine's output ended (did it die?)");
        return false;
      }
    }
    return true;
  }
  void wait_ms(int ms) {
    pump(ms, [] { return false; });
  }
  // Everything owed must arrive within the time; otherwise the engine stopped answering.
  void settle(int ms) {
    pump(ms, [&] { return searches.empty() && readies == 0; });
    if (fault.empty() && (!searches.empty() || readies != 0))
      fail("no answer after " + std::to_string(ms) + " ms: " + std::to_string(searches.size()) + " bestmove(s) and " +
           std::to_string(readies) + " readyok(s) missing");
  }

  void isready() {
    ++readies;
    ++total_readies;
    command("isready\n");
  }

  // A random game from a set-up: up to `plies` legal moves, as move words.
  std::string random_moves(const char* fen, int plies) {
    std::unique_ptr<position_t> p = std::make_unique<position_t>();
    varnok::read_fen(*p, fen);
    std::string words;
    for (int i = 0; i < plies; ++i) {
      const std::vector<move_t> legal = legal_moves(*p->board);
      if (legal.empty()) break;
      const move_t m = legal[pick(0, static_cast<int>(legal.size()) - 1)];
      words += ' ';
      words += move_text(m);
      varnok::make_move(*p, m);
      if (p->board - p->board_stack >= varnok::MAX_PLY - 2) break;
    }
    return words;
  }

  void set_position() {
    const int kind = pick(0, 99);
    std::string fen = varnok::initial_fen, tail;
    bool startpos = true;
    if (kind < 35) {
      tail = random_moves(varnok::initial_fen, pick(0, 80));
    } else if (kind < 65) {
      fen = fens[pick(0, static_cast<int>(fens.size()) - 1)];
      startpos = false;
      if (chance(50)) tail = random_moves(fen.c_str(), pick(1, 30));
    } else if (kind < 75) {
      fen = bad_fens[pick(0, std::size(bad_fens) - 1)];
      startpos = false;
    } else if (kind < 85) {
      tail = random_moves(varnok::initial_fen, pick(0, 20)) + " " + bad_moves[pick(0, std::size(bad_moves) - 1)] +
             random_moves(varnok::initial_fen, pick(0, 3));
    } else if (kind < 88) {
      // A long game that wraps the key history: shuffle knights back and forth.
      const char* const shuffle[4] = {" g1f3", " g8f6", " f3g1", " f6g8"};
      for (int i = 0, n = pick(300, 700); i < n; ++i) tail += shuffle[i % 4];
    } else {
      return;  // keep the position of the last sequence
    }
    if (!tail.empty()) tail = " moves" + tail;
    std::string line = startpos ? "position startpos" + tail + "\n" : "position fen " + fen + tail + "\n";
    // Mirror the command loop: the same set-up code on the tracked position.
    if (startpos) {
      varnok::read_fen(*game, varnok::initial_fen);
      varnok::apply_move_list(*game, line.c_str() + 17);
    } else {
      varnok::read_fen(*game, line.c_str() + 13);
    }
    command(line);
  }

  std::string clock_words() {
    std::string w = " wtime " + std::to_string(pick(20, 3000)) + " btime " + std::to_string(pick(20, 3000));
    if (chance(50)) w += " winc " + std::to_string(pick(0, 100)) + " binc " + std::to_string(pick(0, 100));
    if (chance(30)) w += " movestogo " + std::to_string(pick(-1, 40));
    return w;
  }

  void go(const std::string& args, std::vector<move_t> allowed = {}) {
    searches.push_back({*game->board, std::move(allowed)});
    ++total_goes;
    command("go" + args + "\n");
  }

  // " searchmoves" with one to three legal moves of the game position, now
  // and then with a word that is not legal; the legal ones go to *allowed.
  std::string searchmoves(std::vector<move_t>* allowed) {
    std::vector<move_t> legal = legal_moves(*game->board);
    std::string words = " searchmoves";
    for (int i = pick(1, 3); i > 0 && !legal.empty(); --i) {
      const move_t m = legal[pick(0, static_cast<int>(legal.size()) - 1)];
      const std::string text = move_text(m);
      words += ' ';
      words += text;
      allowed->push_back(varnok::parse_legal_move(*game->board, text.c_str(), text.size()));  // as the check parses
    }
    if (chance(25)) {
      // Not legal as a rule, but a queen or rook on e2 could make e2e5 one.
      const std::string word = bad_moves[pick(0, 3)];
      words += ' ';
      words += word;
      if (const move_t m = varnok::parse_legal_move(*game->board, word.c_str(), word.size())) allowed->push_back(m);
    }
    return words;
  }

  // One search with a random limit and random interruptions; ends with its
  // bestmove received, or now and then with the search left running for the
  // next "go" to stop.
  void search_round() {
    left_running = false;
    const int kind = pick(0, 9);
    bool unbounded = kind == 4 || kind == 5;  // infinite, ponder
    std::vector<move_t> allowed;
    switch (kind) {
      case 0: go(" depth " + std::to_string(pick(1, 6))); break;
      case 1: go(" movetime " + std::to_string(pick(1, 250))); break;
      case 2: go(clock_words()); break;
      case 3: go(chance(50) ? "" : " depth"); break;  // no limit: the clock budget of no clock
      case 4: go(" infinite"); break;
      case 5: go(" ponder" + (chance(70) ? clock_words() : " depth " + std::to_string(pick(1, 4)))); break;
      case 6: go(" nodes " + std::to_string(pick(1, 60000)) + (chance(30) ? clock_words() : "")); break;
      case 7:  // alone it runs until its mate or "stop"
        unbounded = chance(50);
        go(" mate " + std::to_string(pick(1, 4)) + (unbounded ? "" : " depth " + std::to_string(pick(1, 6))));
        break;
      case 8: {
        unbounded = chance(30);
        const std::string words = searchmoves(&allowed);
        go((unbounded ? " infinite" : " depth " + std::to_string(pick(1, 6))) + words, allowed);
        break;
      }
      case 9: go(chance(50) ? " depth 60" : " movetime 20000"); break;  // for the next "go" to end
    }
    if (kind == 9) {
      wait_ms(pick(0, 30));
      left_running = true;
      return;
    }
    for (int i = pick(0, 2); i > 0; --i) {
      wait_ms(pick(0, 20));
      isready();
    }
    wait_ms(pick(0, 60));
    if (kind == 5 && chance(60)) {
      command("ponderhit\n");  // now under its clock (or done at its depth): ends by itself
    } else if (unbounded && chance(15)) {
      left_running = true;  // the next "go" must stop it (its bestmove comes first)
      return;
    } else if (unbounded || chance(25)) {
      command("stop\n");
    }
    settle(30000);
  }

  void sequence() {
    transcript.clear();
    if (chance(15)) command("ucinewgame\n"), varnok::read_fen(*game, varnok::initial_fen);
    if (chance(8)) command("setoption name Hash value " + std::to_string(pick(1, 64)) + "\n");
    // Thread counts change between searches, now and then to many threads.
    if (chance(10)) command("setoption name Threads value " + std::to_string(chance(20) ? 24 : pick(0, 4)) + "\n");
    if (chance(5)) command(std::string("setoption name Ponder value ") + (chance(50) ? "true\n" : "false\n"));
    if (chance(5)) command("stop\n");
    set_position();
    for (int i = pick(1, 3); i > 0; --i) search_round();
    if (left_running) command("stop\n");
    if (chance(3)) {
      // Quit, now and then in the middle of a search: no bestmove is owed then.
      if (chance(50)) go(" infinite"), wait_ms(pick(0, 30));
      command("quit\n");
      searches.clear();
      readies = 0;
      wait_ms(0);
      const int status = finish(e, 10000);
      e.pid = -1;
      if (status != 0) fail("quit ended the engine with status " + std::to_string(status));
      if (fault.empty()) start();
      return;
    }
    isready();
    settle(30000);
  }
};

}  // namespace

TEST(Soak, RandomCommandSequences) {
#ifdef VARNOK_SANITIZED
  const int sequences = env_int("VARNOK_SOAK_SEQUENCES", 8);
#else
  const int sequences = env_int("VARNOK_SOAK_SEQUENCES", 30);
#endif
  const unsigned seed = static_cast<unsigned>(env_int("VARNOK_SOAK_SEED", 20240611));
  soak_t s(seed);
  s.start();
  for (int i = 0; i < sequences && s.fault.empty(); ++i) {
    s.sequence();
    ASSERT_TRUE(s.fault.empty()) << "sequence " << i << " (seed " << seed << "): " << s.fault
                                 << "\n--- commands of the sequence ---\n"
                                 << s.transcript;
  }
  s.command("quit\n");
  EXPECT_EQ(finish(s.e, 10000), 0);
  s.e.pid = -1;
  std::printf("soak: %d sequences, %d go, %d isready\n", sequences, s.total_goes, s.total_readies);
}

// "go" and a position command in one write: the loop reads the second line
// while the search is starting. The search must be of the position at "go"
// (a stalemate here), and the game position must not be torn by it.
TEST(Soak, PositionRightAfterGoDoesNotReachTheRunningSearch) {
  engine_process_t e = start_engine();
  send(e, "setoption name Threads value 8\n");
  for (int i = 0; i < 20; ++i) {
    send(e, "position fen 7k/8/8/8/8/8/5q2/7K w - -\ngo depth 3\nposition startpos moves e2e4\n");
    std::string best;
    ASSERT_TRUE(read_until(e, "bestmove", &best)) << "round " << i;
    EXPECT_EQ(best, "bestmove (none)") << "round " << i;
  }
  send(e, "quit\n");
  EXPECT_EQ(finish(e), 0);
}
