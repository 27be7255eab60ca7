// fuzz/rules_fuzz.cpp: the rules alone, without the command loop, threads,
// the table or a search. An input is a set-up and a short line of play:
// - byte 0, bit 0: 0 = the text is a FEN (with an optional "moves" list),
//   1 = the text is a move list played from the initial position;
// - the text runs up to the first newline or zero byte;
// - each later byte (at most MAX_LINE) picks a move: the first legal one in
//   the pseudo-legal list from its low 7 bits (modulo the length) on. With
//   bit 7 set the move is played as the command loop plays a game move (its
//   text through apply_move_list), else pushed with make_move as a search
//   plays it.
// Checked:
// - a rejected FEN leaves the record untouched;
// - after the set-up and at the end of the line: the state agrees with itself
//   (fuzz_env.h check_state), and the position key and the piece-square sums
//   equal a recomputation from the men, corrected by the terms castling and
//   en passant leave in them by design;
// - at the end: the plies since the last capture or pawn move, the key
//   history against the keys of the line, and for each board not met before:
//   the move list and perft 1 against the moves found without the
//   generators, perft 2 against a count made without them (in verify mode
//   when there are no castling rights), and the board print.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/board_print.h"
#include "core/fen.h"
#include "core/hash_keys.h"
#include "core/legality.h"
#include "core/make_move.h"
#include "core/move_text.h"
#include "core/movegen.h"
#include "core/perft.h"
#include "core/psq.h"
#include "fuzz/fuzz_env.h"
#include "uci/engine.h"

using namespace varnok;

namespace {

// Moves played per input after the set-up. Short lines keep an input cheap;
// longer games come from the set-up's move list.
constexpr int MAX_LINE = 12;
constexpr int STACK_ROOM = MAX_PLY - 4;  // pushes stop here, leaving room for perft 2
constexpr unsigned KEY_SEED = 12;

position_t* pos = nullptr;

// The board print goes to a memory stream, never to a file.
char print_buffer[4096];

// Keys of the line: the record's key history after the set-up, then one per move.
uint64_t line_keys[MAX_KEYS + MAX_LINE];
int line_key_count = 0;

// What castling and en passant leave in the incremental key and sums.
struct residue_t {
  uint64_t key;
  int mid, end;
};

[[noreturn]] void fail(const std::string& what, const uint8_t* data, size_t size) {
  const board_t& b = *pos->board;
  std::string grid;
  for (int s = 0; s < 64; ++s) {
    const int code = b.squares[s];
    grid += code == EMPTY ? '.' : static_cast<char>("PNBRQK??pnbrqk??"[code & 15]);
    if (s % 8 == 7) grid += '\n';
  }
  std::fprintf(stderr, "%s\n--- state ---\n%sside %d castling %d en passant %d\n--- input (%zu bytes) ---\n",
               what.c_str(), grid.c_str(), b.side, b.c_flag, b.ep, size);
  std::fwrite(data, 1, size, stderr);
  std::fprintf(stderr, "\n");
  std::abort();
}

// Move words compared by origin, destination and promotion only.
move_t bare(move_t m) { return m & 0xffff & ~QUIET_MARK; }

// Castling leaves the keys of the rook's corner and of the crossed square as
// empty, and the rook's values on its corner; en passant leaves the key of the
// captured pawn's square as empty.
void update_residue(const board_t& before, move_t m, residue_t& r) {
  const int from = move_from(m), to = move_to(m), piece = before.squares[from];
  const int sign = before.side == WHITE ? 1 : -1;
  if ((piece & 7) == KING && (to - from == 2 || to - from == -2)) {
    const int corner = to > from ? from + 3 : from - 4, crossed = (from + to) / 2;
    const int rook = 8 * before.side + ROOK;
    r.key ^= shared_z_keys.piece_keys[corner][EMPTY] ^ shared_z_keys.piece_keys[crossed][EMPTY];
    r.mid += sign * (pst_mid[rook][corner] - pst_mid[rook][crossed] + CASTLING_BONUS);
    r.end += sign * (pst_end[rook][corner] - pst_end[rook][crossed]);
  } else if ((piece & 7) == PAWN && col_of(from) != col_of(to) && before.squares[to] == EMPTY) {
    r.key ^= shared_z_keys.piece_keys[to ^ 8][EMPTY];
  }
}

// The first legal move from position `choice` (modulo the count) of the
// pseudo-legal list on, wrapping around; 0 when there is none. Cheaper than
// the legal list: only the moves tried go through legal_move.
move_t pick_move(const board_t& b, int choice, move_t* list) {
  const int count = pseudo_legal_moves(b, list);
  for (int i = 0; i < count; ++i)
    if (const move_t m = list[(choice + i) % count]; legal_move(b, m)) return m;
  return 0;
}

std::string check_ply(const residue_t& r) {
  if (std::string why = varnok_fuzz::check_state(*pos); !why.empty()) return why;
  const board_t& b = *pos->board;
  if (pos->hash_key != (setup_key(b) ^ r.key)) return "position key against the men";
  board_t copy = b;
  recompute_scores(copy);
  if (static_cast<int16_t>(copy.score_mid + r.mid) != b.score_mid ||
      static_cast<int16_t>(copy.score_end + r.end) != b.score_end)
    return "piece-square sums against the men";
  return "";
}

// Perft 2 without the generators.
uint64_t brute_force_perft2() {
  move_t root[MAX_MOVES], replies[MAX_MOVES];
  const int n = varnok_fuzz::brute_force_moves(*pos->board, root);
  uint64_t leaves = 0;
  for (int i = 0; i < n; ++i) {
    make_move(*pos, root[i]);
    leaves += static_cast<uint64_t>(varnok_fuzz::brute_force_moves(*pos->board, replies, true));
    take_back(*pos);
  }
  return leaves;
}

// The checks that depend on the board alone: the move list and perft 1
// against the moves found without the generators, perft 2 against a count
// made without them, and the board print.
std::string check_board() {
  const board_t& b = *pos->board;
  move_t generated[MAX_MOVES], found[MAX_MOVES];
  const int n = legal_moves(b, generated);
  const int m = varnok_fuzz::brute_force_moves(b, found);
  for (int i = 0; i < n; ++i) generated[i] = bare(generated[i]);
  std::sort(generated, generated + n);
  std::sort(found, found + m);
  if (n != m || !std::equal(generated, generated + n, found))
    return "move list " + std::to_string(n) + " against " + std::to_string(m) + " found without the generators";
  if (perft(*pos, 1, false) != static_cast<uint64_t>(m))
    return "perft 1 against the moves found without the generators";

  // Verify mode counts a node as 0 when the checks generator misses one of its
  // checks; it leaves castling out by design, so it runs only without rights.
  const uint64_t expected = brute_force_perft2();
  const bool verify = b.c_flag == 0;
  if (const uint64_t counted = perft(*pos, 2, verify); counted != expected)
    return "perft 2 " + std::to_string(counted) + (verify ? " (verify mode)" : "") + " against " +
           std::to_string(expected);

  std::rewind(stdout);
  print_board(b);
  const long length = std::ftell(stdout);
  // Eight rows of " X" pairs after a blank first line.
  if (length < 1 + 8 * 17) return "board print too short";
  for (int s = 0; s < 64; ++s) {
    const char shown = print_buffer[1 + row_of(s) * 17 + 2 * col_of(s) + 1];
    const int code = b.squares[s];
    char want = code == EMPTY ? '.' : "PNBRQK"[code & 7];
    if (code != EMPTY && (code >> 3) == BLACK) want = static_cast<char>(want | 0x20);
    if (shown != want) return "board print at square " + std::to_string(s);
  }
  return "";
}

// Boards that passed check_board, by a hash of their men, side, rights and
// en-passant square (not the engine's keys, which are under test). The checks
// are deterministic, so a board met again need not be checked again; many
// inputs the fuzzer derives from one another end on the same board.
constexpr int CHECKED_BITS = 22;
uint64_t checked[1 << CHECKED_BITS];

uint64_t board_hash(const board_t& b) {
  uint64_t h = 0x9e3779b97f4a7c15ull ^ (uint64_t(b.side) | uint64_t(b.c_flag) << 8 | uint64_t(b.ep) << 16);
  for (int i = 0; i < 64; i += 8) {
    uint64_t word;
    std::memcpy(&word, b.squares + i, sizeof word);
    h = (h ^ word) * 0xbf58476d1ce4e5b9ull;
    h ^= h >> 31;
  }
  return h | 1;  // 0 marks an empty slot
}

// The checks at the end of a line: the state, keys and sums (check_ply), the
// plies since the last capture or pawn move, the key history against the keys
// of the line, then check_board unless this board has passed it before.
std::string check_final(const residue_t& r, int quiet_plies) {
  if (std::string why = check_ply(r); !why.empty()) return why;
  const board_t& b = *pos->board;
  if (b.fifty_cnt != std::min(quiet_plies, 255))
    return "plies since the last capture or pawn move: " + std::to_string(b.fifty_cnt) + " after " +
           std::to_string(quiet_plies);
  // The key history ends with the keys of the line, however it was compacted.
  for (int j = 0; j <= pos->hash_keys_idx && j < line_key_count; ++j)
    if (pos->hash_keys[pos->hash_keys_idx - j] != line_keys[line_key_count - 1 - j])
      return "key history " + std::to_string(j) + " plies back";
  if (pos->hash_keys_idx >= line_key_count) return "key history longer than the line";
  if (pos->hash_keys_idx < b.fifty_cnt) return "key history shorter than the plies since the last capture or pawn move";

  const uint64_t h = board_hash(b);
  uint64_t& slot = checked[h >> (64 - CHECKED_BITS)];
  if (slot == h) return "";
  if (std::string why = check_board(); !why.empty()) return why;
  slot = h;
  return "";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FILE* memory = fmemopen(print_buffer, sizeof print_buffer, "w");
  if (!memory) std::abort();
  stdout = memory;
  // The engine's start-up with the smallest table; no search ever runs.
  pos = &start_engine(1, 1, KEY_SEED);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char* text_start = reinterpret_cast<const char*>(data) + 1;
  size_t text_length = 0;
  while (1 + text_length < size && text_start[text_length] != '\n' && text_start[text_length] != 0) ++text_length;
  // The text with its terminating zero, in a buffer kept across inputs.
  static char text[65536];
  if (text_length >= sizeof text) text_length = sizeof text - 1;
  std::memcpy(text, text_start, text_length);
  text[text_length] = 0;
  const uint8_t* choices = data + 1 + text_length + (1 + text_length < size);
  const uint8_t* choices_end = data + size;

  if (data[0] & 1) {
    read_fen(*pos, initial_fen);
    apply_move_list(*pos, text);
  } else {
    const board_t before = *pos->board;
    const uint64_t key = pos->hash_key;
    const int index = pos->hash_keys_idx;
    if (!read_fen(*pos, text)) {
      if (std::memcmp(&before, pos->board, sizeof before) != 0 || key != pos->hash_key || index != pos->hash_keys_idx)
        fail("a rejected FEN changed the record", data, size);
      return 0;
    }
  }
  line_key_count = pos->hash_keys_idx + 1;
  std::memcpy(line_keys, pos->hash_keys, sizeof(uint64_t) * line_key_count);
  int quiet_plies = pos->board->fifty_cnt;
  residue_t residue{setup_key(*pos->board) ^ pos->hash_key, 0, 0};
  {
    board_t copy = *pos->board;
    recompute_scores(copy);
    residue.mid = pos->board->score_mid - copy.score_mid;
    residue.end = pos->board->score_end - copy.score_end;
  }
  if (pos->hash_keys_idx == 0 && (residue.key || residue.mid || residue.end))
    fail("set-up keys or sums differ from a recomputation", data, size);
  if (std::string why = check_ply(residue); !why.empty()) fail("after the set-up: " + why, data, size);

  // Each move costs only what playing it needs; faults in the state stay in
  // it, so the checks run once, at the end of the line.
  move_t list[MAX_MOVES];
  for (int played = 0; choices < choices_end && played < MAX_LINE; ++choices, ++played) {
    const board_t& b = *pos->board;
    const move_t m = pick_move(b, *choices & 0x7f, list);
    if (!m) break;
    update_residue(b, m, residue);
    const bool resets = (b.squares[move_from(m)] & 7) == PAWN || b.squares[move_to(m)] != EMPTY;
    quiet_plies = resets ? 0 : quiet_plies + 1;
    if ((*choices & 0x80) || pos->board - pos->board_stack >= STACK_ROOM) {
      char moves[16] = "moves ";
      std::strcat(moves, move_to_str(m));
      if (!apply_move_list(*pos, moves)) fail(std::string("a legal move refused as a game move: ") + moves, data, size);
    } else {
      make_move(*pos, m);
    }
    line_keys[line_key_count++] = pos->hash_key;
  }
  if (std::string why = check_final(residue, quiet_plies); !why.empty()) fail("at the end: " + why, data, size);
  return 0;
}
