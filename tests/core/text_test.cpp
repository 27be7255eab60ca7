// Command text: words at white space, integer values read like atoi without
// overflow, and strict whole numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text.h"

using namespace varnok;

// Adjacent separators, also mixed ones such as "\r\n", yield no empty word, so empty or all-blank
// text gives an empty list. Vertical tab and form feed separate words too.
TEST(Text, WordsAreRunsBetweenWhiteSpace) {
  struct {
    const char* text;
    std::vector<std::string> words;
  } cases[] = {
      {"", {}},
      {" \t\n", {}},
      {"depth 5\n", {"depth", "5"}},
      {"  a\tb\r\nc  ", {"a", "b", "c"}},
      {"e2e4\ve7e5\fg1f3", {"e2e4", "e7e5", "g1f3"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (std::string_view w : split_words(c.text)) got.emplace_back(w);
    EXPECT_EQ(got, c.words) << '"' << c.text << '"';
  }
}

// Reading ends at the first character that is no digit, so "-17x" gives -17, and text with no
// digit where the number should begin gives 0.
TEST(Text, ValuesAreReadLikeAtoiButSaturate) {
  struct {
    const char* text;
    int64_t value;
  } cases[] = {
      {"42", 42},
      {"  \t-17x", -17},
      {"+8", 8},
      {"", 0},
      {"x12", 0},
      {"-", 0},
      {"\n5", 0},  // only blanks and tabs come before the number
      {"99999999999999999999", int64_t(1) << 40},
      {"-99999999999999999999", -(int64_t(1) << 40)},
  };
  for (const auto& c : cases) EXPECT_EQ(read_value(c.text), c.value) << '"' << c.text << '"';
  // 2^40 is still too big for 32 bits, so narrowing has to clamp: keeping just the low 32 bits
  // would give 0.
  EXPECT_EQ(clamp_to_int32(int64_t(1) << 40), INT32_MAX);
  EXPECT_EQ(clamp_to_int32(-(int64_t(1) << 40)), INT32_MIN);
  EXPECT_EQ(clamp_to_int32(-5), -5);
}

TEST(Text, WholeNumbersAreDigitsAloneWithinTheirRange) {
  struct {
    const char* text;
    bool ok;
    int value;
  } cases[] = {
      {"1", true, 1},
      {"64", true, 64},
      {"007", true, 7},
      {"0", false, 0},
      {"65", false, 0},
      {"", false, 0},
      {"+5", false, 0},
      {"-5", false, 0},
      {" 5", false, 0},
      {"5x", false, 0},
      {"99999999999999999999", false, 0},
  };
  for (const auto& c : cases) {
    // -1 lies outside the accepted 1 to 64, so the second check shows that a rejected text leaves
    // the output untouched.
    int value = -1;
    EXPECT_EQ(read_whole_number(c.text, 1, 64, value), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(value, c.ok ? c.value : -1) << '"' << c.text << '"';
  }
}
