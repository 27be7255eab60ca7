#include "core/fen.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "core/attacks.h"
#include "core/castling.h"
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

// Messages of set-up, one per line.
void add_line(std::string& lines, const std::string& line) {
  if (!lines.empty()) lines.push_back('\n');
  lines.append(line);
}

// The standard game's letters KQkq: a right survives only with king and rook
// on their squares of the standard start; other letters are passed over.
uint8_t standard_castling(const board_t& b, std::string_view field) {
  uint8_t kept = 0;
  for (char ch : field) {
    const char* hit = std::strchr("QKqk", ch);
    if (ch == 0 || !hit) continue;
    const int r = static_cast<int>(hit - "QKqk"), c = right_colour(r);
    if (b.squares[standard_king_sq(c)] == 8 * c + KING && b.squares[standard_rook_sq(r)] == 8 * c + ROOK)
      kept |= 1 << r;
  }
  return kept;
}

// Chess960 castling letters, Shredder-FEN (the rook's file: HAha) and X-FEN
// (K and Q: the outermost rook on that wing) and any mixture. A letter whose
// king or rook is not where it must be is dropped, with the reason in *notes.
uint8_t chess960_castling(board_t& b, std::string_view field, std::string* notes) {
  uint8_t kept = 0;
  for (char ch : field) {
    if (ch == '-') continue;
    const int c = (ch >= 'a' && ch <= 'z') ? BLACK : WHITE, letter = ch | 0x20;
    const int k = b.k_sq[c], row = home_row(c);
    const char* why = nullptr;
    int rook = NO_SQ;
    if (letter != 'k' && letter != 'q' && (letter < 'a' || letter > 'h')) {
      why = "is no castling letter";
    } else if (row_of(k) != row) {
      why = "has no king on its first rank";
    } else if (letter == 'k' || letter == 'q') {
      const int step = letter == 'k' ? -1 : 1;
      for (int s = letter == 'k' ? 8 * row + 7 : 8 * row; s != k && rook == NO_SQ; s += step)
        if (b.squares[s] == 8 * c + ROOK) rook = s;
      if (rook == NO_SQ) why = "has no rook on that side of the king";
    } else {
      rook = 8 * row + (letter - 'a');
      if (rook == k || b.squares[rook] != 8 * c + ROOK) {
        why = "has no rook on that file";
        rook = NO_SQ;
      }
    }
    const int r = rook == NO_SQ ? 0 : right_index(c, rook > k);
    if (!why && (kept & (1 << r)) && b.castle_rook[r] != rook) why = "names a second rook on a wing";
    if (why) {
      if (notes) add_line(*notes, std::string("castling right ") + ch + " ignored: it " + why);
      continue;
    }
    kept |= 1 << r;
    b.castle_rook[r] = static_cast<uint8_t>(rook);
  }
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
const char* parse_fen(const std::vector<std::string_view>& fields, board_t& b, bool chess960, std::string* notes) {
  std::memset(&b, 0, sizeof b);
  std::memset(b.squares, EMPTY, sizeof b.squares);
  b.k_sq[0] = b.k_sq[1] = NO_SQ;
  for (int r = 0; r < CASTLING_RIGHTS; ++r) b.castle_rook[r] = static_cast<uint8_t>(standard_rook_sq(r));
  if (fields.empty()) return "empty FEN";
  if (const char* why = parse_placement(fields[0], b); *why) return why;
  if (const char* why = check_material(b); *why) return why;

  if (fields.size() < 2 || (fields[1] != "w" && fields[1] != "b")) return "the side to move is not w or b";
  b.side = fields[1] == "w" ? WHITE : BLACK;

  const std::string_view castling = fields.size() > 2 ? fields[2] : std::string_view();
  b.c_flag = chess960 ? chess960_castling(b, castling, notes) : standard_castling(b, castling);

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

bool apply_move_list(position_t& pos, const char* text, std::string* error, bool chess960) {
  const char* moves = std::strstr(text, "moves");
  if (!moves) return true;
  const auto words = split_words(moves + 5);
  for (std::string_view word : words) {
    const move_t m = parse_legal_move(*pos.board, word.data(), word.size(), chess960);
    if (!m) {
      if (error) add_line(*error, "illegal move " + std::string(word) + ", ignoring the rest of the move list");
      return false;
    }
    make_move(pos, m);
    pos.board[-1] = pos.board[0];
    --pos.board;
    compact_key_history(pos);
  }
  return true;
}

bool read_fen(position_t& pos, const char* text, std::string* error, bool chess960) {
  std::string_view all(text);
  size_t moves_at = all.find("moves");
  const auto fields = split_words(all.substr(0, moves_at));
  board_t root;
  std::string notes;
  if (const char* why = parse_fen(fields, root, chess960, &notes); *why) {
    if (error) *error = std::string("invalid FEN: ") + why;
    return false;
  }
  if (error) *error = notes;
  clear_line(pos);
  root.phash_key = setup_pawn_key(root);
  pos.board_stack[0] = root;
  pos.hash_key = pos.hash_keys[0] = setup_key(root);
  if (moves_at != std::string_view::npos) apply_move_list(pos, text, error, chess960);
  return true;
}

std::string fen_text(const board_t& b, bool chess960) {
  std::string fen;
  for (int row = 0; row < 8; ++row) {
    int empty = 0;
    for (int col = 0; col < 8; ++col) {
      const int code = b.squares[8 * row + col];
      if (code == EMPTY) {
        ++empty;
        continue;
      }
      if (empty) fen += static_cast<char>('0' + empty);
      empty = 0;
      const char ch = "PNBRQK"[code & 7];
      fen += (code >> 3) == BLACK ? static_cast<char>(ch | 0x20) : ch;
    }
    if (empty) fen += static_cast<char>('0' + empty);
    if (row < 7) fen += '/';
  }
  fen += b.side == WHITE ? " w " : " b ";
  const size_t rights_at = fen.size();
  // King side first, white first: KQkq, or the rooks' files (HAha).
  static constexpr int order[CASTLING_RIGHTS] = {1, 0, 3, 2};
  for (const int r : order) {
    if (!(b.c_flag & (1 << r))) continue;
    const char letter = chess960 ? static_cast<char>('a' + col_of(b.castle_rook[r])) : "qkqk"[r];
    fen += right_colour(r) == WHITE ? static_cast<char>(letter & ~0x20) : letter;
  }
  if (fen.size() == rights_at) fen += '-';
  fen += ' ';
  if (b.ep == NO_SQ) {
    fen += '-';
  } else {
    fen += static_cast<char>('a' + col_of(b.ep));
    fen += static_cast<char>('8' - row_of(b.ep));
  }
  return fen + " " + std::to_string(b.fifty_cnt) + " 1";
}

}  // namespace varnok
