// uci/extended.h: the start-up switches, and the extended option set that
// `varnok --extended` turns on: MultiPV, Move Overhead, Clear Hash and
// UCI_Chess960 in the "uci" reply, option names matched without regard to case, and the info words GUIs show (seldepth, multipv, hashfull,
// currmove, mate lines to the mate). Without the switch the engine offers none
// of it and ignores those setoption lines as it ignores any unknown line.
#pragma once
#include <string>

namespace varnok {

// The switches: the arguments before the command line that begin with "--".
struct switches_t {
  bool extended = false;  // --extended
  int command_at = 1;     // index of the first word of the command line in argv (argc: none)
  std::string unknown;    // the first switch that is none, empty when all are known
};
switches_t read_switches(int argc, const char* const* argv);

// The usage line for a bad switch or command, with its newline.
extern const char* const USAGE;

// Turn the extended option set on (at start-up, before the command loop).
void use_extended_options();
bool extended_options();

// The option lines the extended "uci" reply adds after the plain ones.
std::string extended_option_lines();

// A "setoption name N value V" line with N (and the word value) in any case,
// given back with the name spelled as the "uci" reply spells it, when N is one
// of the engine's options; any other line as it is. For the extended engine:
// UCI matches option names without regard to case, and GUIs rely on it.
std::string spelled_setoption(const char* line);

// "setoption name UCI_Chess960 value true|false": moves are read and written
// in Chess960 notation (castling as the king taking its own rook) and FEN
// castling fields in Shredder-FEN and X-FEN, from the next "position" and "go"
// on; prints "uci_chess960=N". Any other value is ignored.
void set_chess960_option(const char* value);

// "setoption name MultiPV value n": 1 to MAX_MULTI_PV (clamped), from the next
// "go" on; prints "multipv=N".
void set_multi_pv_option(int n);

// "setoption name Move Overhead value ms": 0 to MAX_MOVE_OVERHEAD_MS (clamped),
// from the next "go" on; prints "move overhead=N".
void set_move_overhead_option(int ms);

// "setoption name UCI_LimitStrength value true|false" (anything but "true" is
// false) and "setoption name UCI_Elo value n" (MIN_LEVEL to MAX_LEVEL, clamped;
// a value that is no number is ignored), from the next "go" on; they print
// "uci_limitstrength=B" and "uci_elo=N".
void set_limit_strength_option(const char* value);
void set_elo_option(const char* value);

// The level searches that play a move are limited to (search/strength.h): the
// UCI_Elo option while UCI_LimitStrength is on, 0 (full strength) otherwise.
int playing_level();

}  // namespace varnok
