// uci/go.h: the "go" command. Its words are read into a request of their own,
// the request becomes the limits of a search (with the clock budget of
// search/time_control.h and the Move Overhead and Ponder options), and the
// search is handed to search_control.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/board.h"
#include "search/search_control.h"

namespace varnok {

// The words of one "go" line, as sent.
struct go_request_t {
  int32_t time = 0;       // clock of the side to move, ms
  int32_t inc = 0;        // its increment, ms
  bool clock = false;     // a time or increment of the side to move was given
  int32_t movestogo = 0;  // 0 when not given or negative
  int32_t depth = 0;
  int32_t movetime = 0;
  int64_t nodes = 0;
  int32_t mate = 0;
  bool ponder = false;
  bool infinite = false;
  std::vector<std::string> searchmoves;  // the words written like moves after "searchmoves"
};

// Read the text after "go" for side to move `side`. Keywords: wtime btime winc
// binc movestogo depth movetime nodes mate searchmoves, and "ponder" or
// "infinite" anywhere in the line. With both, the one that comes first in a
// line that begins with either, else "ponder". In a line that begins with
// "ponder" or "infinite" "movetime" is no keyword, and its value just one more
// word. A keyword at the end of the line has no value and is ignored.
go_request_t read_go_line(const char* args, int side);

// The limits of the search a request asks for, in position b (whose legal
// moves "searchmoves" may name; the others are left out, named in one info
// string line, and when none is legal every move is searched).
search_limits_t limits_of(const go_request_t& request, const board_t& b);

// "go" with the text after the command: a search still running ends first, as
// on "stop" (its best move is printed); then the line is read and the search
// of the game position started. The clock of the side to move is taken as the
// Move Overhead less than sent.
void go_command(const char* args);

}  // namespace varnok
