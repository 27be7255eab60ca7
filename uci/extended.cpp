// uci/extended.cpp: the switches and the extended options.
#include "uci/extended.h"

#include <cctype>
#include <cstring>

#include "core/output.h"
#include "core/text.h"
#include "search/search_state.h"
#include "search/strength.h"

namespace varnok {

// Skips the leading "--" arguments, then keeps the extended options. Each setter turns its value
// into a setting and prints the result. MultiPV, the move overhead and the Chess960 flag go
// straight into search_settings, while the two strength options stay in variables here until
// playing_level combines them with the extended switch. spelled_setoption changes only text; the
// setting itself is made by a setter.
const char* const USAGE =
    "usage: varnok [--extended] [bench [depth [threads [hash MB]]] | perft depth | test | any UCI command]\n";

switches_t read_switches(int argc, const char* const* argv) {
  switches_t s;
  // With `varnok --extended bench 5` command_at goes from 1 to 2, the index of "bench"; with no
  // arguments it equals argc from the start.
  for (; s.command_at < argc && std::strncmp(argv[s.command_at], "--", 2) == 0; ++s.command_at) {
    if (std::strcmp(argv[s.command_at], "--extended") == 0) {
      s.extended = true;
    } else if (s.unknown.empty()) {
      s.unknown = argv[s.command_at];
    }
  }
  return s;
}

void use_extended_options() { search_settings.extended_info = 1; }

bool extended_options() { return search_settings.extended_info != 0; }

std::string extended_option_lines() {
  return "option name MultiPV type spin default 1 min 1 max " + std::to_string(MAX_MULTI_PV) +
         "\noption name Move Overhead type spin default 0 min 0 max " + std::to_string(MAX_MOVE_OVERHEAD_MS) +
         "\noption name Clear Hash type button"
         "\noption name UCI_LimitStrength type check default false"
         "\noption name UCI_Elo type spin default " +
         std::to_string(DEFAULT_LEVEL) + " min " + std::to_string(MIN_LEVEL) + " max " + std::to_string(MAX_LEVEL) +
         "\noption name UCI_Chess960 type check default false\n";
}

namespace {

// The option names as the "uci" reply spells them.
const char* const OPTION_NAMES[] = {"Hash",       "Threads",           "Ponder",  "MultiPV",     "Move Overhead",
                                    "Clear Hash", "UCI_LimitStrength", "UCI_Elo", "UCI_Chess960"};

// Does text begin with word, letters compared without regard to case?
bool begins_with_any_case(const char* text, const char* word) {
  // A text shorter than the word fails at its terminating zero, so nothing past its end is read.
  for (; *word; ++text, ++word)
    if (std::tolower(static_cast<unsigned char>(*text)) != std::tolower(static_cast<unsigned char>(*word)))
      return false;
  return true;
}

}  // namespace

// The known name replaces exactly as many characters as it has, so offsets found in `line` also
// hold in `out`. In "setoption name hash value 64" the prefix takes 15 characters and n is 4, so
// value_at is 19 and "value" starts at 20.
std::string spelled_setoption(const char* line) {
  std::string out(line);
  const char* prefix = "setoption name ";
  if (std::strncmp(line, prefix, std::strlen(prefix)) != 0) return out;
  const char* name = line + std::strlen(prefix);
  for (const char* known : OPTION_NAMES) {
    if (!begins_with_any_case(name, known)) continue;
    const size_t n = std::strlen(known);
    const char after = name[n];
    // The name must end here: "Hashing" begins with "Hash" but stays as it was sent.
    if (after != 0 && after != ' ' && after != '\n' && after != '\r') continue;
    out.replace(std::strlen(prefix), n, known);
    const size_t value_at = std::strlen(prefix) + n;
    if (after == ' ' && begins_with_any_case(name + n + 1, "value") &&
        (name[n + 6] == ' ' || name[n + 6] == '\n' || name[n + 6] == 0))
      out.replace(value_at + 1, 5, "value");
    break;
  }
  return out;
}

namespace {

int clamped(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

bool limit_strength = false;  // the UCI_LimitStrength option
int elo = DEFAULT_LEVEL;      // the UCI_Elo option

// Whether a value begins as a number does: blanks, an optional sign, a digit.
bool number_text(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == '-' || *p == '+') ++p;
  return *p >= '0' && *p <= '9';
}

}  // namespace

void set_multi_pv_option(int n) {
  search_settings.multi_pv = clamped(n, 1, MAX_MULTI_PV);
  print_line("multipv=%d\n", search_settings.multi_pv);
}

void set_chess960_option(const char* value) {
  const char* end = value;
  while (*end && *end != ' ' && *end != '\n' && *end != '\r') ++end;
  // Compared as a whole word without its line end, and with regard to case: "True" changes
  // nothing.
  const std::string word(value, end);
  if (word != "true" && word != "false") return;
  search_settings.chess960 = word == "true";
  print_line("uci_chess960=%d\n", search_settings.chess960);
}

void set_move_overhead_option(int ms) {
  search_settings.move_overhead = clamped(ms, 0, MAX_MOVE_OVERHEAD_MS);
  print_line("move overhead=%d\n", search_settings.move_overhead);
}

void set_limit_strength_option(const char* value) {
  limit_strength = std::strncmp(value, "true", 4) == 0;
  print_line("uci_limitstrength=%d\n", limit_strength ? 1 : 0);
}

void set_elo_option(const char* value) {
  if (!number_text(value)) return;
  // Narrowed to 32 bits before the range clamp, since clamped takes an int and a huge value must
  // end at MAX_LEVEL instead of wrapping.
  elo = clamped(clamp_to_int32(read_value(value)), MIN_LEVEL, MAX_LEVEL);
  print_line("uci_elo=%d\n", elo);
}

// The stored elo survives switching the limit off, so switching it on again restores the same
// level.
int playing_level() { return extended_options() && limit_strength ? elo : 0; }

}  // namespace varnok
