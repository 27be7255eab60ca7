#include "fuzz/fuzz_env.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/hash_keys.h"
#include "core/legality.h"
#include "core/psq.h"
#include "core/text.h"
#include "search/search_control.h"
#include "search/search_state.h"
#include "search/tt.h"
#include "uci/engine.h"
#include "uci/uci.h"

namespace varnok_fuzz {

using namespace varnok;

namespace {

int output_fd = -1;

// A command prefix with one value after it: cap values in (cap, limit] to cap.
std::string cap_value(const std::string& line, const char* prefix, int64_t cap, int64_t limit) {
  size_t arg = std::strlen(prefix);
  if (arg < line.size()) ++arg;                      // the separator after the command word
  const int64_t v = read_value(line.c_str() + arg);  // as the engine reads it
  if (v <= cap || v > limit) return line;
  return line.substr(0, arg) + std::to_string(cap) + "\n";
}

// "go": the words are taken exactly as the engine takes them (a value keyword
// consumes the next word; the clock words of the side not to move are no
// keywords), and every value above its cap is replaced by the cap.
std::string bounded_go(const std::string& line) {
  const bool white = search_settings.position->board->side == WHITE;
  struct word_t {
    size_t start, length;
  };
  std::vector<word_t> words;
  // The arguments start after "go" and the one character after it, whatever
  // it is; the engine's own splitter finds the words.
  const std::string_view all(line);
  for (std::string_view w : split_words(all.substr(line.size() > 3 ? 3 : line.size())))
    words.push_back({static_cast<size_t>(w.data() - line.data()), w.size()});
  std::string out = line;
  // Replace from the back so that earlier offsets stay valid.
  std::vector<std::pair<word_t, int64_t>> caps;
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    const std::string w = line.substr(words[i].start, words[i].length);
    int64_t cap = -1;
    if (w == (white ? "wtime" : "btime") || w == (white ? "winc" : "binc"))
      cap = 100;
    else if (w == "movestogo")
      cap = INT32_MAX;
    else if (w == "depth")
      cap = 3;
    else if (w == "movetime")
      cap = 200;
    // "ponder" or "infinite" first turn every other word into a flag, "movetime" included.
    const std::string args = line.size() > 3 ? line.substr(3) : "";
    if (w == "movetime" && (args.starts_with("ponder") || args.starts_with("infinite"))) cap = -1;
    if (cap < 0) continue;
    const word_t value = words[++i];
    if (read_value(line.substr(value.start, value.length)) > cap) caps.push_back({value, cap});
  }
  for (auto it = caps.rbegin(); it != caps.rend(); ++it)
    out.replace(it->first.start, it->first.length, std::to_string(it->second));
  return out;
}

}  // namespace

void start_engine_in_process() {
  output_fd = memfd_create("varnok-output", 0);
  if (output_fd < 0 || dup2(output_fd, 1) < 0) std::abort();
  fcntl(1, F_SETFL, fcntl(1, F_GETFL) | O_APPEND);
  uci_init();
  uci_command("setoption name Hash value 1\n");
  take_output();
}

std::string take_output() {
  std::fflush(stdout);
  std::string text;
  char buf[65536];
  ssize_t n;
  lseek(1, 0, SEEK_SET);
  while ((n = read(1, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  if (ftruncate(1, 0) != 0) std::abort();
  return text;
}

void reset_engine(bool searched) {
  stop_command();
  if (search_settings.max_threads != 1) set_threads_option(1);
  if (hash_store.size != (uint64_t(1) << 20)) set_hash_option(1);
  search_settings.ponder = 0;
  // Only a search writes the table and the thread records' ordering tables.
  uci_command(searched ? "ucinewgame\n" : "position startpos\n");
  take_output();
}

std::string bounded_line(const std::string& line) {
  // Order as in the command table: a line goes to the first prefix it matches.
  // "bench" searches 45 positions, each after clearing the tables: a third of
  // a second even at depth 1 here.
  if (line.starts_with("quit") || line.starts_with("test") || line.starts_with("bench")) return "";
  if (line.starts_with("perft")) return cap_value(line, "perft", 3, MAX_PLY);
  if (line.starts_with("setoption name Hash value")) return cap_value(line, "setoption name Hash value", 16, INT64_MAX);
  if (line.starts_with("setoption name Threads value"))
    return cap_value(line, "setoption name Threads value", 4, INT64_MAX);
  if (line.starts_with("go")) return bounded_go(line);
  return line;
}

std::string check_state(const position_t& pos) {
  const board_t& b = *pos.board;
  if (pos.board < pos.board_stack || pos.board >= pos.board_stack + MAX_PLY) return "board outside the stack";
  if (pos.hash_keys_idx < 0 || pos.hash_keys_idx >= MAX_KEYS) return "key index outside the history";
  if (b.side > 1) return "side";
  uint64_t occ[2] = {0, 0}, pieces[5] = {0, 0, 0, 0, 0};
  int kings[2] = {0, 0};
  for (int s = 0; s < 64; ++s) {
    const int c = b.squares[s];
    if (c == EMPTY) continue;
    if ((c & 7) > KING || c > 13) return "bad piece code on a square";
    occ[c >> 3] |= bit(s);
    if ((c & 7) == KING) {
      ++kings[c >> 3];
      if (b.k_sq[c >> 3] != s) return "king square";
    } else {
      pieces[c & 7] |= bit(s);
    }
  }
  if (kings[0] != 1 || kings[1] != 1) return "not one king a side";
  if (occ[0] != b.occ[0] || occ[1] != b.occ[1]) return "colour bitboards";
  for (int t = 0; t < 5; ++t)
    if (pieces[t] != b.piece_occ[t]) return "piece bitboards";
  // Castling rights only with king and rook on their initial squares.
  if (((b.c_flag & CASTLE_WK) && (b.squares[60] != KING || b.squares[63] != ROOK)) ||
      ((b.c_flag & CASTLE_WQ) && (b.squares[60] != KING || b.squares[56] != ROOK)) ||
      ((b.c_flag & CASTLE_BK) && (b.squares[4] != 8 + KING || b.squares[7] != 8 + ROOK)) ||
      ((b.c_flag & CASTLE_BQ) && (b.squares[4] != 8 + KING || b.squares[0] != 8 + ROOK)) || b.c_flag > 15)
    return "castling rights without king and rook at home";
  if (b.ep != NO_SQ && (b.ep > 63 || (row_of(b.ep) != (b.side == WHITE ? 2 : 5)))) return "en-passant square";
  board_t copy = b;
  set_pins_and_checks(copy);
  if (copy.in_check != b.in_check) return "in_check";
  if (copy.pinned != b.pinned) return "pinned";
  // Castling and en passant leave by design the keys of the emptied squares in
  // the position key, and castling keeps the rook's piece-square values on its
  // corner: the full key and the sums match a recomputation only at a set-up.
  if (pos.hash_keys_idx == 0) {
    recompute_scores(copy);
    if (copy.score_mid != b.score_mid || copy.score_end != b.score_end) return "piece-square sums";
    if (setup_key(b) != pos.hash_key) return "position key";
  }
  if (setup_pawn_key(b) != b.phash_key) return "pawn key";
  if (pos.hash_keys[pos.hash_keys_idx] != pos.hash_key) return "key history";
  // The side not to move is never in check.
  board_t other = b;
  other.side ^= 1;
  set_pins_and_checks(other);
  if (other.in_check) return "the side not to move is in check";
  return "";
}

namespace {

// For each piece code and origin, the destinations its kind of man could reach
// on an empty board, worked out from rows and columns alone: the lines and
// jumps of the pieces, one or two rows forward for a pawn (straight or
// diagonal, from any rank) and one square or two along the rank for a king
// (from any square). Only a filter in front of the legality tests, wide enough
// that they still turn down the double steps and castlings that are no moves.
struct reach_t {
  uint64_t to[16][64];
  reach_t() {
    for (int code = 0; code < 16; ++code)
      for (int from = 0; from < 64; ++from) {
        to[code][from] = 0;
        for (int s = 0; s < 64; ++s)
          if (code != EMPTY && (code & 7) <= KING && can_reach(code, from, s)) to[code][from] |= bit(s);
      }
  }
  static bool can_reach(int code, int from, int to) {
    const int dr = row_of(to) - row_of(from), dc = col_of(to) - col_of(from);
    const int ar = dr < 0 ? -dr : dr, ac = dc < 0 ? -dc : dc;
    const bool black = code >> 3;
    if (ar == 0 && ac == 0) return false;
    switch (code & 7) {
      case PAWN: {
        const int forward = black ? 1 : -1;
        return (dr == forward || dr == 2 * forward) && ac <= 1;
      }
      case KNIGHT: return (ar == 1 && ac == 2) || (ar == 2 && ac == 1);
      case BISHOP: return ar == ac;
      case ROOK: return ar == 0 || ac == 0;
      case QUEEN: return ar == ac || ar == 0 || ac == 0;
      default: return (ar <= 1 && ac <= 1) || (ar == 0 && ac == 2);
    }
  }
};

const reach_t reach;

// The squares seen from s along the eight lines, up to and including the
// first man on each, read from the mailbox.
uint64_t lines_up_to_men(const board_t& b, int s) {
  static const int steps[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
  uint64_t seen = 0;
  for (const auto& step : steps)
    for (int r = row_of(s) + step[0], c = col_of(s) + step[1]; r >= 0 && r < 8 && c >= 0 && c < 8;
         r += step[0], c += step[1]) {
      seen |= bit(r * 8 + c);
      if (b.squares[r * 8 + c] != EMPTY) break;
    }
  return seen;
}

}  // namespace

int brute_force_moves(const board_t& b, move_t* list, bool stop_at_men) {
  int n = 0;
  for (uint64_t men = b.occ[b.side]; men; men &= men - 1) {
    const int from = __builtin_ctzll(men);
    const int code = b.squares[from];
    if (code == EMPTY || (code & 7) > KING) continue;  // a broken mailbox: check_state reports it
    const int type = code & 7;
    uint64_t candidates = reach.to[code][from];
    if (stop_at_men) {
      candidates &= ~b.occ[b.side];
      if (type == BISHOP || type == ROOK || type == QUEEN) candidates &= lines_up_to_men(b, from);
    }
    for (; candidates; candidates &= candidates - 1) {
      const int to = __builtin_ctzll(candidates);
      const bool last_row = type == PAWN && (row_of(to) == 0 || row_of(to) == 7);
      for (int promo = last_row ? 1 : 0; promo <= (last_row ? 4 : 0); ++promo) {
        const move_t m = make_move_code(from, to) | (promo << 13);
        if (is_pseudo_legal(b, m) && legal_move(b, m)) list[n++] = m;
      }
    }
  }
  return n;
}

}  // namespace varnok_fuzz
