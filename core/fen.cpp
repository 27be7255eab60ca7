#include "core/fen.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "core/attacks.h"
#include "core/hash_keys.h"
#include "core/legality.h"
#include "core/make_move.h"
#include "core/move_text.h"
#include "core/psq.h"
#include "core/text.h"

namespace varnok {

namespace {

int piece_code_of(char ch) {
  const char* letters = "pnbrqk";
  const char* hit = std::strchr(letters, ch | 0x20);
  if (ch == 0 || !hit) return EMPTY;
  int type = static_cast<int>(hit - letters);
  return (ch >= 'a') ? type + 8 : type;
}

// Placement field into an empty state; returns the reason of a failure or "".
const char* parse_placement(std::string_view field, board_t& b) {
  int row = 0, col = 0;
  for (char ch : field) {
    if (ch == '/') {
      if (col != 8) return "a rank does not hold 8 squares";
      if (++row > 7) return "more than 8 ranks";
      col = 0;
    } else if (ch >= '1' && ch <= '8') {
      col += ch - '0';
      if (col > 8) return "a rank does not hold 8 squares";
    } else {
      int code = piece_code_of(ch);
      if (code == EMPTY) return "unknown piece letter";
      if (col > 7) return "a rank does not hold 8 squares";
      int s = row * 8 + col++;
      b.squares[s] = static_cast<uint8_t>(code);
      b.occ[code >> 3] |= bit(s);
      if ((code & 7) == KING)
        b.k_sq[code >> 3] = static_cast<uint8_t>(s);
      else
        b.piece_occ[code & 7] |= bit(s);
    }
  }
  if (row != 7 || col != 8) return "the placement does not describe 8 ranks of 8 squares";
  return "";
}

// Whole-position checks that make a placement a possible chess position.
const char* check_material(const board_t& b) {
  for (int c = 0; c < 2; ++c) {
    int kings = 0;
    for (int s = 0; s < 64; ++s) kings += b.squares[s] == 8 * c + KING;
    if (kings != 1) return "each side needs exactly one king";
    if (popcount(b.occ[c]) > 16) return "more than 16 men of one colour";
  }
  if (b.piece_occ[PAWN] & (row_squares(0) | row_squares(7))) return "a pawn stands on the first or last rank";
  return "";
}

// Rights survive only with king and rook on their initial squares.
uint8_t sound_castling(const board_t& b, uint8_t rights) {
  const struct {
    uint8_t right;
    int king_sq, king, rook_sq, rook;
  } need[4] = {
      {CASTLE_WQ, 60, KING, 56, ROOK},
      {CASTLE_WK, 60, KING, 63, ROOK},
      {CASTLE_BQ, 4, 8 + KING, 0, 8 + ROOK},
      {CASTLE_BK, 4, 8 + KING, 7, 8 + ROOK},
  };
  uint8_t kept = 0;
  for (const auto& n : need)
    if ((rights & n.right) && b.squares[n.king_sq] == n.king && b.squares[n.rook_sq] == n.rook) kept |= n.right;
  return kept;
}

// An en-passant square is kept only where a double push can have produced it:
// the pushed pawn in front of it, the square itself and the one behind it empty.
uint8_t sound_ep(const board_t& b, int ep) {
  if (ep == NO_SQ) return NO_SQ;
  const int them = b.side ^ 1;
  const int pawn_sq = b.side == WHITE ? ep + 8 : ep - 8;
  const int start_sq = b.side == WHITE ? ep - 8 : ep + 8;
  if (row_of(ep) != (b.side == WHITE ? 2 : 5)) return NO_SQ;
  if (b.squares[pawn_sq] != 8 * them + PAWN) return NO_SQ;
  if (b.squares[ep] != EMPTY || b.squares[start_sq] != EMPTY) return NO_SQ;
  return static_cast<uint8_t>(ep);
}

// The root state of a FEN, or the reason why the text is not a chess position.
const char* parse_fen(const std::vector<std::string_view>& fields, board_t& b) {
  std::memset(&b, 0, sizeof b);
  std::memset(b.squares, EMPTY, sizeof b.squares);
  b.k_sq[0] = b.k_sq[1] = NO_SQ;
  if (fields.empty()) return "empty FEN";
  if (const char* why = parse_placement(fields[0], b); *why) return why;
  if (const char* why = check_material(b); *why) return why;

  if (fields.size() < 2 || (fields[1] != "w" && fields[1] != "b")) return "the side to move is not w or b";
  b.side = fields[1] == "w" ? WHITE : BLACK;

  uint8_t rights = 0;
  if (fields.size() > 2)
    for (char ch : fields[2]) {
      if (ch == 'K') rights |= CASTLE_WK;
      if (ch == 'Q') rights |= CASTLE_WQ;
      if (ch == 'k') rights |= CASTLE_BK;
      if (ch == 'q') rights |= CASTLE_BQ;
    }
  b.c_flag = sound_castling(b, rights);

  int ep = NO_SQ;
  if (fields.size() > 3 && fields[3] != "-") {
    if (fields[3].size() != 2 || (ep = square_of(fields[3][0], fields[3][1])) == NO_SQ)
      return "the en-passant field is not a square";
  }
  b.ep = sound_ep(b, ep);

  // The side not to move may not be in check.
  b.side ^= 1;
  set_pins_and_checks(b);
  b.side ^= 1;
  if (b.in_check) return "the side not to move is in check";

  int phase = START_PHASE_WEIGHT;
  for (int s = 0; s < 64; ++s)
    if (b.squares[s] != EMPTY) phase -= piece_phase[b.squares[s] & 7];
  b.phase = static_cast<uint8_t>(phase < 0 ? 0 : phase);
  recompute_scores(b);
  set_pins_and_checks(b);
  return "";
}

// Keep the key history from overflowing in a long game: once it is nearly full
// (room is left for the deepest search line), keep only the keys that the
// repetition scan can still reach, the last fifty_cnt + 1.
void compact_key_history(position_t& pos) {
  if (pos.hash_keys_idx < MAX_KEYS - MAX_PLY - 8) return;
  const int keep = pos.board->fifty_cnt + 1;
  std::memmove(pos.hash_keys, pos.hash_keys + pos.hash_keys_idx + 1 - keep, keep * sizeof(uint64_t));
  pos.hash_keys_idx = keep - 1;
}

}  // namespace

bool apply_move_list(position_t& pos, const char* text, std::string* error) {
  const char* moves = std::strstr(text, "moves");
  if (!moves) return true;
  const auto words = split_words(moves + 5);
  for (std::string_view word : words) {
    const move_t m = parse_legal_move(*pos.board, word.data(), word.size());
    if (!m) {
      if (error) *error = "illegal move " + std::string(word) + ", ignoring the rest of the move list";
      return false;
    }
    make_move(pos, m);
    pos.board[-1] = pos.board[0];
    --pos.board;
    compact_key_history(pos);
  }
  return true;
}

bool read_fen(position_t& pos, const char* text, std::string* error) {
  std::string_view all(text);
  size_t moves_at = all.find("moves");
  const auto fields = split_words(all.substr(0, moves_at));
  board_t root;
  if (const char* why = parse_fen(fields, root); *why) {
    if (error) *error = std::string("invalid FEN: ") + why;
    return false;
  }
  clear_line(pos);
  root.phash_key = setup_pawn_key(root);
  pos.board_stack[0] = root;
  pos.hash_key = pos.hash_keys[0] = setup_key(root);
  if (moves_at != std::string_view::npos) apply_move_list(pos, text, error);
  return true;
}
}  // namespace varnok
