// core/text.h: reading command text: its words, integer values the way the C
// library's atoi reads them but without overflow, and strict whole numbers.
// Shared by set-up, the command loop, the go parser and bench.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace varnok {

// The words of text: runs of characters other than white space (the C
// library's isspace: blank, tab, newline, carriage return, vertical tab, form feed).
std::vector<std::string_view> split_words(std::string_view text);

// An integer written the way atoi reads it: blanks and tabs first, an optional
// sign, decimal digits; 0 without digits. The magnitude saturates at 2^40, far
// beyond every limit of the engine, instead of overflowing.
int64_t read_value(std::string_view text);

// A whole decimal number from min to max (0 <= min <= max), nothing else in
// the word: no sign, no blank. False, with out untouched, for anything else.
bool read_whole_number(std::string_view word, int min, int max, int& out);

// v clamped to the range of a 32-bit int.
int32_t clamp_to_int32(int64_t v);

}  // namespace varnok
