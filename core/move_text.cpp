// core/move_text.cpp: long algebraic move text, written and read.
#include "core/move_text.h"

#include <cstring>

#include "core/castling.h"
#include "core/movegen.h"

namespace varnok {

int square_of(char file, char rank) {
  if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return NO_SQ;
  // Square 0 is a8 and square 63 is h1; e4 gives 4 + (8 - 4) * 8 = 36.
  return (file - 'a') + ('8' - rank) * 8;
}

const char* move_to_str(move_t m) {
  thread_local char text[32];
  static const char promo_letter[8] = {0, 'n', 'b', 'r', 'q', 0, 0, 0};
  int from = move_from(m), to = move_to(m);
  text[0] = static_cast<char>('a' + from % 8);
  text[1] = static_cast<char>('8' - from / 8);
  text[2] = static_cast<char>('a' + to % 8);
  text[3] = static_cast<char>('8' - to / 8);
  // Without a promotion this stores 0, which ends the text after four characters.
  text[4] = promo_letter[move_promo(m)];
  text[5] = 0;
  return text;
}

int text_destination(const board_t& b, move_t m, bool chess960) {
  const int from = move_from(m), to = move_to(m);
  if (!chess960 || from != b.k_sq[b.side] || !castles(b, from, to)) return to;
  return b.castle_rook[castling_right(b, from, to)];
}

const char* move_to_str(const board_t& b, move_t m, bool chess960) {
  const int to = text_destination(b, m, chess960);
  // Only the low six bits, the destination, are replaced; origin and promotion stay as they were.
  return move_to_str((m & ~63) | to);
}

move_t parse_legal_move(const board_t& b, const char* text, size_t length, bool chess960) {
  if (length != 4 && length != 5) return 0;
  const int from = square_of(text[0], text[1]), to = square_of(text[2], text[3]);
  if (from == NO_SQ || to == NO_SQ) return 0;
  int promo = 0;
  if (length == 5) {
    const char* hit = std::strchr("nbrq", text[4]);
    // strchr also finds the terminating zero of its string, so a zero character needs its own
    // test.
    if (text[4] == 0 || !hit) return 0;
    promo = static_cast<int>(hit - "nbrq") + 1;
  }
  move_t list[MAX_MOVES];
  const int count = legal_moves(b, list);
  for (int i = 0; i < count; ++i) {
    // The ordering score above bit 15 and the quiet mark are dropped, so the caller gets the bare
    // move. A promotion written without its letter matches nothing, because promo is then 0.
    const move_t m = list[i] & 0xffff & ~QUIET_MARK;
    if (move_from(m) == from && text_destination(b, m, chess960) == to && move_promo(m) == promo) return m;
  }
  return 0;
}

}  // namespace varnok
