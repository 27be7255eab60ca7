// core/text.cpp: words and integer values of command text.
#include "core/text.h"

#include <cctype>

namespace varnok {

namespace {

// isspace is undefined for negative values other than EOF, hence the cast.
bool white(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

constexpr int64_t VALUE_LIMIT = int64_t(1) << 40;

}  // namespace

// The views point into the caller's characters, which must outlive the result.
std::vector<std::string_view> split_words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && white(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !white(text[i])) ++i;
    // After trailing white space start equals the text's size, and no empty word is added.
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

int64_t read_value(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  int64_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    // Clamping after each digit keeps the next v * 10 + 9 far inside 64 bits, however many digits
    // follow.
    if (v > VALUE_LIMIT) v = VALUE_LIMIT;
  }
  return negative ? -v : v;
}

bool read_whole_number(std::string_view word, int min, int max, int& out) {
  if (word.empty()) return false;
  int64_t v = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    // Stopping as soon as v passes max also prevents overflow on long input. Leading zeros are
    // accepted: "007" reads as 7.
    if (v > max) return false;
  }
  if (v < min) return false;
  out = static_cast<int>(v);
  return true;
}

int32_t clamp_to_int32(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

}  // namespace varnok
