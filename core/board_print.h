// core/board_print.h: the board as text, for the "print" command.
#pragma once
#include "core/board.h"

namespace varnok {

// Print the board as an 8 x 8 character grid, rank 8 first, with the files below.
void print_board(const board_t& b);

}  // namespace varnok
