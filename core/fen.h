// core/fen.h: position set-up from FEN text and move lists, and the board print.
// Set-up validates its input: a text that cannot be a chess position leaves the
// record untouched, and a move list stops at the first move that is not legal.
#pragma once
#include <string>

#include "core/board.h"

namespace varnok {

inline constexpr const char* initial_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// Set the record up from a FEN (placement, side, castling, en passant; counters
// are ignored) and play the moves after a "moves" word. The set-up keys come
// from the men (setup_key, setup_pawn_key). Only the line of play is reset
// (clear_line): the ordering tables belong to whoever searches on the record.
// Returns false, with the reason in *error and the record untouched, when the
// FEN is rejected. A bad move in the list is reported through *error while the
// function still returns true (the moves before it stay played), as are
// castling rights dropped in Chess960 (one line each).
// chess960: the castling field is read in Shredder-FEN (the rooks' files,
// HAha) and X-FEN (KQkq: the outermost rooks, a file letter for an inner one)
// and any mixture, and the moves are read in Chess960 notation (move_text.h);
// a letter whose king or rook is not where it must be is dropped. Without it
// only KQkq with king and rook on their standard squares make rights.
bool read_fen(position_t& pos, const char* text, std::string* error = nullptr, bool chess960 = false);

// Play the legal moves that follow the first "moves" word in text on top of the
// current state, copying each new state back into the current slot so that the
// game's moves use no stack room. Stops at the first move that is unparsable
// or illegal; returns false and names that move in *error (a line added to
// what it holds). chess960: the moves are in Chess960 notation.
bool apply_move_list(position_t& pos, const char* text, std::string* error = nullptr, bool chess960 = false);

// The FEN of a state (fifty-move count from the state, move number 1); with
// chess960 the castling field names the rooks' files (Shredder-FEN).
std::string fen_text(const board_t& b, bool chess960);

}  // namespace varnok
