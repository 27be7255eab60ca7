#include "uci/uci.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "core/attacks.h"
#include "core/fen.h"
#include "core/output.h"
#include "core/perft.h"
#include "eval/eval_tables.h"
#include "search/search_control.h"
#include "search/search_state.h"
#include "search/tt.h"

namespace varnok {

namespace {

constexpr const char* ENGINE_NAME = "Varnok 0.4";
constexpr const char* BUILD_TAG = "NO-POPCNT";
constexpr const char* AUTHOR = "Tolvarin";

// The game position, allocated by uci_init and kept until the process ends.
position_t* game = nullptr;

uint64_t now_ms() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Compare the start of the line with a command word; on a match step past the
// word and the one separator after it.
int _cmd_cmp(const char** cursor, const char* command) {
  const size_t n = std::strlen(command);
  if (std::strncmp(*cursor, command, n) != 0) return 0;
  *cursor += n;
  if (**cursor) ++*cursor;
  return 1;
}

// An option value read the way atoi reads it (blanks, sign, digits), but
// saturating instead of overflowing.
int64_t read_value(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  int64_t v = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    v = v * 10 + (*text - '0');
    if (v > (int64_t(1) << 40)) v = int64_t(1) << 40;
  }
  return negative ? -v : v;
}

int clamp_to_int(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int>(v);
}

void report(const std::string& error) {
  if (!error.empty()) print_line("info string %s\n", error.c_str());
}

void set_start_position(position_t& game) { read_fen(game, initial_fen); }

void perft_command(position_t& game, const char* arg) {
  const int64_t d = read_value(arg);
  if (*arg == 0 || d <= 0) {
    print_line("specify depth\n");
    return;
  }
  const int room = MAX_PLY - 1 - static_cast<int>(game.board - game.board_stack);
  if (d > room) {
    print_line("info string perft depth %" PRId64 " is too deep, at most %d\n", d, room);
    return;
  }
  const uint64_t start = now_ms();
  const uint64_t n = perft(game, static_cast<int>(d), 0);
  const uint64_t t = now_ms() - start;
  print_line("perft(%d)=%" PRIu64 ", time: %" PRIu64 "ms, nps: %" PRIu64 " (no hashing, bulk counting)\n",
             static_cast<int>(d), n, t, n * 1000 / (t + 1));
}

}  // namespace

void init_tables() {
  init_attack_tables();
  init_eval_tables();
  init_search_tables();
}

void uci_init() {
  print_line("%s %s by %s\n", ENGINE_NAME, BUILD_TAG, AUTHOR);
  game = new position_t();
  search_settings.position = game;
  set_max_threads(1);
  set_hash_size(128);
  search_settings.ponder = 0;
  full_reset_search_data();
  set_start_position(*game);
}

bool uci_command(const char* input) {
  // A carriage return before the newline is not part of the line.
  std::string trimmed;
  if (size_t n = std::strlen(input); n >= 2 && input[n - 2] == '\r' && input[n - 1] == '\n') {
    trimmed.assign(input, n - 2);
    trimmed += '\n';
    input = trimmed.c_str();
  }
  const char* p = input;
  std::string error;
  if (_cmd_cmp(&p, "uci\n")) {
    print_line(
        "id name %s %s\nid author %s\n"
        "option name Hash type spin default %d min 1 max 32768\n"
        "option name Threads type spin default 1 min 1 max %d\n"
        "option name Ponder type check default false\nuciok\n",
        ENGINE_NAME, BUILD_TAG, AUTHOR, 128, MAX_THREADS);
  } else if (_cmd_cmp(&p, "isready")) {
    print_line("readyok\n");
  } else if (_cmd_cmp(&p, "quit")) {
    return false;
  } else if (_cmd_cmp(&p, "stop")) {
    stop_command();
  } else if (_cmd_cmp(&p, "ponderhit")) {
    ponderhit_command();
  } else if (_cmd_cmp(&p, "ucinewgame")) {
    full_reset_search_data();
    set_start_position(*game);
  } else if (_cmd_cmp(&p, "position fen")) {
    read_fen(*game, p, &error);
    report(error);
  } else if (_cmd_cmp(&p, "position startpos")) {
    set_start_position(*game);
    apply_move_list(*game, p, &error);
    report(error);
  } else if (_cmd_cmp(&p, "perft")) {
    perft_command(*game, p);
  } else if (_cmd_cmp(&p, "test")) {
    run_tests();
  } else if (_cmd_cmp(&p, "print")) {
    print_board(*game->board);
  } else if (_cmd_cmp(&p, "setoption name Hash value")) {
    const int64_t mb = read_value(p);
    if (mb > 0) set_hash_size(static_cast<uint64_t>(mb));
  } else if (_cmd_cmp(&p, "setoption name Threads value")) {
    set_max_threads(clamp_to_int(read_value(p)));
  } else if (_cmd_cmp(&p, "setoption name Ponder value")) {
    search_settings.ponder = std::strncmp(p, "true", 4) == 0;
    print_line("ponder=%d\n", search_settings.ponder);
  } else if (_cmd_cmp(&p, "go")) {
    go_command(p);
  }
  return true;
}

void uci() {
  uci_init();
  static char line[65536];
  for (;;) {
    if (!std::fgets(line, sizeof line, stdin)) {
      std::clearerr(stdin);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    if (!uci_command(line)) {
      std::fflush(stdout);
      // Search threads may still run: end the process without running destructors under them.
      std::_Exit(0);
    }
  }
}

}  // namespace varnok
