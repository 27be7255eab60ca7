// fuzz/fuzz_env.h: what the fuzz targets share: an engine started in-process
// with its output captured, lines rewritten so that every command stays
// bounded in time and memory, and checks of the game position against
// from-scratch recomputations.
#pragma once
#include <cstdint>
#include <string>

#include "core/board.h"

namespace varnok_fuzz {

// Build the tables, send standard output to an in-memory file and run the
// command loop's start-up with a 1 MB table. Called once per process.
void start_engine_in_process();

// End any search, then put the engine back to one thread, a 1 MB table, Ponder
// off and the initial position, and drop the captured output. After an input
// that searched (`searched`), a new game: the table and the ordering tables
// are cleared too, which an input without a search leaves as they were.
void reset_engine(bool searched);

// Everything the engine printed since the last call (or reset).
std::string take_output();

// The line as the command loop would read it, with the limits that would make
// it slow capped: go depth 3 and short clocks, Hash 16 MB, Threads 4, perft 3.
// Lines that would end the process or run the self-test or the bench come
// back empty.
std::string bounded_line(const std::string& line);

// Empty when the state agrees with itself (men, bitboards, king squares,
// castling rights, en passant, check and pins, pawn key; at a set-up also the
// position key and the piece-square sums), else what disagrees.
std::string check_state(const varnok::position_t& pos);

// Legal moves of the current state, found without the generators: every own
// man, every destination its kind of man could reach on an empty board and
// every promotion, put through is_pseudo_legal and legal_move. Writes them to
// list (room for MAX_MOVES) and returns the count. With stop_at_men,
// destinations holding an own man and squares behind the first man on a
// slider's line are not tried: the same moves with fewer calls, for counting
// replies once the full search has tried those rejections at the root.
int brute_force_moves(const varnok::board_t& b, varnok::move_t* list, bool stop_at_men = false);

}  // namespace varnok_fuzz
