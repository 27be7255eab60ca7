// tests/uci/protocol_lines.h: word-by-word checks of the engine's reply lines.
#pragma once
#include <string>
#include <vector>

namespace varnok_test {

// Decimal digits, with a leading '-' allowed when sign is set.
bool is_number(const std::string& w, bool sign = false);

// A move in long algebraic notation: e2e4, e7e8q.
bool is_move_word(const std::string& w);

std::vector<std::string> words_of(const std::string& line);

// "info depth D score cp|mate S nodes N time T nps R pv [moves] " (a blank at the end).
bool is_info_line(const std::string& line);

// "bestmove M" or "bestmove (none)", optionally followed by " ponder M".
bool is_bestmove_line(const std::string& line);

// An option echo: hash=<n>MB, threads=<n>, ponder=0|1.
bool is_option_echo(const std::string& line);

}  // namespace varnok_test
