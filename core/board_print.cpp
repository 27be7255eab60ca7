// core/board_print.cpp: the board as a character grid.
#include "core/board_print.h"

#include "core/output.h"

namespace varnok {

void print_board(const board_t& b) {
  // The grid takes 138 bytes: a leading newline, two per square, a newline per row and the closing
  // zero.
  char text[256];
  int n = 0;
  text[n++] = '\n';
  for (int s = 0; s < 64; ++s) {
    const int code = b.squares[s];
    char ch = code == EMPTY ? '.' : "PNBRQK"[code & 7];
    // Setting bit 0x20 makes an ASCII capital lowercase: 'N' becomes 'n'.
    if (code != EMPTY && (code >> 3) == BLACK) ch = static_cast<char>(ch | 0x20);
    text[n++] = ' ';
    text[n++] = ch;
    if (s % 8 == 7) text[n++] = '\n';
  }
  text[n] = 0;
  print_line("%s\n a b c d e f g h \n\n", text);
}

}  // namespace varnok
