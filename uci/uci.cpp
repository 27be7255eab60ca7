/*
 * Turns each line of text into one engine action and keeps the process going until "quit" or the
 * end of input. run_line is the centre: it tidies the line, tries the command words in a fixed
 * order and returns the outcome. uci feeds it through uci_command, from the reader's queue or,
 * when no reader starts, straight from the input; uci_command_line feeds it a single line and
 * turns the outcome into an exit status. The handlers share the position from game_position and
 * search_settings, so uci_init has to run before the first line.
 */
#include "uci/uci.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/attacks.h"
#include "core/board_print.h"
#include "core/clock.h"
#include "core/fen.h"
#include "core/move_text.h"
#include "core/movegen.h"
#include "core/output.h"
#include "core/perft.h"
#include "core/text.h"
#include "search/search_control.h"
#include "search/search_state.h"
#include "search/search_threads.h"
#include "uci/bench.h"
#include "uci/engine.h"
#include "uci/extended.h"
#include "uci/go.h"
#include "uci/hash_limit.h"
#include "uci/input.h"
#include "uci/input_source.h"

namespace varnok {

namespace {

// VARNOK_VERSION has to be a string literal, because the two are joined at compile time.
constexpr const char* ENGINE_NAME = "Varnok " VARNOK_VERSION;
constexpr const char* AUTHOR = "Tolvarin";

// Whether the line at the cursor begins with a command word; on a match step
// past the word and the one separator after it.
bool command_matches(const char** cursor, const char* command) {
  const size_t n = std::strlen(command);
  // Only the beginning is compared, so a word that begins another needs its own end in the
  // pattern, as "uci\n" has. On a mismatch the cursor stays put for the next try.
  if (std::strncmp(*cursor, command, n) != 0) return false;
  *cursor += n;
  // At the terminator there is nothing to step over, so the cursor never leaves the string: after
  // "go\n" it rests on the final NUL.
  if (**cursor) ++*cursor;
  return true;
}

// One info string line per line of the message.
void report(const std::string& error) {
  // An empty message prints nothing, which lets callers report without checking first. "a\nb\n"
  // gives two lines, with no empty third.
  for (size_t at = 0; at < error.size();) {
    size_t end = error.find('\n', at);
    if (end == std::string::npos) end = error.size();
    print_line("info string %s\n", error.substr(at, end - at).c_str());
    at = end + 1;
  }
}

// Read anew at each call, so a changed setting counts from the next command on.
bool chess960() { return search_settings.chess960 != 0; }

// "legalmoves": the legal moves of the current position in the notation of
// the mode, in the order of their text, on one line.
void legal_moves_command(const board_t& b) {
  move_t list[MAX_MOVES];
  const int count = legal_moves(b, list);
  std::vector<std::string> texts;
  texts.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) texts.emplace_back(move_to_str(b, list[i], chess960()));
  std::sort(texts.begin(), texts.end());
  std::string line = "legalmoves";
  for (const std::string& t : texts) line += " " + t;
  print_line("%s\n", line.c_str());
}

void set_start_position(position_t& pos) { read_fen(pos, initial_fen); }

bool perft_command(position_t& pos, const char* arg) {
  const int64_t d = read_value(arg);
  // For "perft\n" command_matches has already stepped over the newline, which leaves arg empty.
  if (*arg == 0 || d <= 0) {
    print_line("specify depth\n");
    return false;
  }
  // The bound shrinks as the current board moves up board_stack: 10 entries above the base leave
  // MAX_PLY - 11. Comparing before d is narrowed to int also keeps a huge depth from wrapping.
  const int room = MAX_PLY - 1 - static_cast<int>(pos.board - pos.board_stack);
  if (d > room) {
    print_line("info string perft depth %" PRId64 " is too deep, at most %d\n", d, room);
    return false;
  }
  const uint64_t start = now_ms();
  const uint64_t n = perft(pos, static_cast<int>(d), false);
  const uint64_t t = now_ms() - start;
  // A stopped count may be partial, so n is not printed and the command counts as failed.
  if (perft_stop.load(std::memory_order_relaxed)) {
    print_line("info string perft(%d) stopped after %" PRIu64 "ms\n", static_cast<int>(d), t);
    return false;
  }
  // The added millisecond keeps a count that takes 0 ms from dividing by zero; 5000 nodes in 4 ms
  // show as 1000000 nps.
  print_line("perft(%d)=%" PRIu64 ", time: %" PRIu64 "ms, nps: %" PRIu64 " (no hashing, bulk counting)\n",
             static_cast<int>(d), n, t, n * 1000 / (t + 1));
  return true;
}

bool bench_command(position_t& pos, const char* args) {
  bench_limits_t limits;
  std::string error;
  if (!parse_bench_args(args, limits, &error)) {
    report(error);
    return false;
  }
  run_bench(pos, limits);
  return true;
}

// What carrying out one line came to.
enum command_result_t { COMMAND_DONE, COMMAND_FAILED, COMMAND_UNKNOWN, COMMAND_QUIT };

command_result_t run_line(const char* input) {
  // A carriage return before the newline is not part of the line.
  std::string trimmed;
  if (size_t n = std::strlen(input); n >= 2 && input[n - 2] == '\r' && input[n - 1] == '\n') {
    trimmed.assign(input, n - 2);
    trimmed += '\n';
    input = trimmed.c_str();
  }
  // input may point into trimmed or spelled from here on, so both strings must live until the
  // function returns.
  std::string spelled;
  if (extended_options()) {
    spelled = spelled_setoption(input);
    input = spelled.c_str();
  }
  const char* p = input;
  position_t& game = game_position();
  std::string error;
  bool ok = true;
  // The newline belongs to the pattern: without it "ucinewgame" would be taken for "uci".
  if (command_matches(&p, "uci\n")) {
    const std::string extra = extended_options() ? extended_option_lines() : "";
    print_line(
        "id name %s %s\nid author %s\n"
        "option name Hash type spin default %d min 1 max %d\n"
        "option name Threads type spin default %d min 1 max %d\n"
        "option name Ponder type check default false\n%suciok\n",
        ENGINE_NAME, BUILD_TAG, AUTHOR, static_cast<int>(DEFAULT_HASH_MB), HASH_OPTION_MAX_MB, DEFAULT_THREADS,
        MAX_THREADS, extra.c_str());
  } else if (command_matches(&p, "isready")) {
    print_line("readyok\n");
  } else if (command_matches(&p, "quit")) {
    return COMMAND_QUIT;
  } else if (command_matches(&p, "stop")) {
    stop_command();
  } else if (command_matches(&p, "ponderhit")) {
    ponderhit_command();
  } else if (command_matches(&p, "ucinewgame")) {
    new_game();
    set_start_position(game);
  } else if (command_matches(&p, "position fen")) {
    // A false return and a message each count as failure, so a position that drew a message gives
    // exit status 1 on the command line.
    ok = read_fen(game, p, &error, chess960()) && error.empty();
    report(error);
  } else if (command_matches(&p, "position startpos")) {
    set_start_position(game);
    ok = apply_move_list(game, p, &error, chess960());
    report(error);
  } else if (command_matches(&p, "perft")) {
    ok = perft_command(game, p);
  } else if (command_matches(&p, "test")) {
    // Below zero means stopped, zero means passed, above zero means errors; only zero succeeds.
    const int errors = run_tests();
    if (errors < 0) print_line("info string test stopped\n");
    ok = errors == 0;
  } else if (command_matches(&p, "print")) {
    print_board(*game.board);
    if (chess960()) print_line("Fen: %s\n", fen_text(*game.board, true).c_str());
  } else if (extended_options() && command_matches(&p, "legalmoves")) {
    // The mode is tested before command_matches in the extended branches, because a match moves p
    // and later branches must still see the whole line.
    legal_moves_command(*game.board);
  } else if (command_matches(&p, "setoption name Hash value")) {
    const int64_t mb = read_value(p);
    ok = mb > 0;
    if (ok) set_hash_option(static_cast<uint64_t>(mb));
  } else if (command_matches(&p, "setoption name Threads value")) {
    // A plain cast to 32 bits would turn 4294967297 into 1, hence the clamp.
    set_threads_option(clamp_to_int32(read_value(p)));
  } else if (command_matches(&p, "setoption name Ponder value")) {
    // Anything that does not begin with lower-case "true" switches pondering off.
    search_settings.ponder = std::strncmp(p, "true", 4) == 0;
    print_line("ponder=%d\n", search_settings.ponder);
  } else if (extended_options() && command_matches(&p, "setoption name MultiPV value")) {
    set_multi_pv_option(clamp_to_int32(read_value(p)));
  } else if (extended_options() && command_matches(&p, "setoption name Move Overhead value")) {
    set_move_overhead_option(clamp_to_int32(read_value(p)));
  } else if (extended_options() && command_matches(&p, "setoption name Clear Hash")) {
    clear_hash_option();
  } else if (extended_options() && command_matches(&p, "setoption name UCI_LimitStrength value")) {
    set_limit_strength_option(p);
  } else if (extended_options() && command_matches(&p, "setoption name UCI_Elo value")) {
    set_elo_option(p);
  } else if (extended_options() && command_matches(&p, "setoption name UCI_Chess960 value")) {
    set_chess960_option(p);
  } else if (command_matches(&p, "go")) {
    go_command(p);
  } else if (command_matches(&p, "bench")) {
    ok = bench_command(game, p);
  } else {
    return COMMAND_UNKNOWN;
  }
  return ok ? COMMAND_DONE : COMMAND_FAILED;
}

}  // namespace

void uci_init() {
  print_line("%s %s by %s\n", ENGINE_NAME, BUILD_TAG, AUTHOR);
  hear_input_during_searches();
  start_engine();
}

// Failed and unknown lines also return true, so a bad line does not end the session.
bool uci_command(const char* input) { return run_line(input) != COMMAND_QUIT; }

int uci_command_line(int count, const char* const* words) {
  std::string line;
  for (int i = 0; i < count; ++i) {
    if (i > 0) line += ' ';
    line += words[i];
  }
  // run_line recognises "uci" only with its newline, which command-line words lack.
  line += '\n';
  uci_init();
  const command_result_t result = run_line(line.c_str());
  // No command can follow: the search ends as at the end of input.
  end_of_input();
  std::fflush(stdout);
  switch (result) {
    case COMMAND_DONE:
    case COMMAND_QUIT: return 0;
    case COMMAND_FAILED: return 1;
    case COMMAND_UNKNOWN: break;
  }
  // line already ends in a newline, so the usage text starts on its own line.
  std::fprintf(stderr, "unknown command: %s%s", line.c_str(), USAGE);
  return 2;
}

namespace {

// The loop on its own: when no reader thread can be started, lines are read here.
bool read_here() {
  static char line[65536];
  for (;;) {
    // True stands for the end of input and false for "quit", the meaning uci gives to ended.
    if (!read_input_line(line, sizeof line)) return true;
    if (!uci_command(line)) return false;
  }
}

}  // namespace

void uci() {
  uci_init();
  bool ended;
  if (start_input_reader()) {
    std::string line;
    // ended is set before the command runs: it is true when no line came and false when "quit"
    // broke the loop, and the shutdown below depends on that.
    while ((ended = !next_line(line)) == false && uci_command(line.c_str())) {
    }
  } else {
    ended = read_here();
  }
  // End of input, or a read error: no command can come any more. The search
  // still running answers first (search_control.h, end_of_input). After
  // "quit" it is stopped without its answer.
  if (ended) {
    end_of_input();
  } else {
    // Muting comes first, so that nothing the search prints while finish_search stops it gets out.
    set_output_muted(true);
    finish_search();
    end_search_threads();
  }
  // std::_Exit need not flush stdio buffers, so output still held would be lost without this.
  std::fflush(stdout);
  // The input reader may still wait for a line: end the process without
  // running destructors under it.
  std::_Exit(0);
}

}  // namespace varnok
