// uci/go.cpp: the words of a "go" line, and the limits they ask for.
#include "uci/go.h"

#include <cstring>
#include <string_view>

#include "core/move_text.h"
#include "core/output.h"
#include "core/text.h"
#include "search/search_state.h"
#include "search/strength.h"
#include "search/time_control.h"
#include "uci/engine.h"
#include "uci/extended.h"

namespace varnok {

namespace {

// The words point into the line, which outlives the go_line_t.
struct go_line_t {
  std::vector<std::string_view> words;
  size_t next = 0;
  go_request_t request;

  bool more() const { return next < words.size(); }
  std::string_view peek() const { return words[next]; }
  std::string_view take() { return words[next++]; }
  // The value of a keyword: the next word, whatever it is.
  bool value(int64_t& v) {
    if (!more()) return false;
    v = read_value(take());
    return true;
  }
  void value(int32_t& field) {
    if (int64_t v; value(v)) field = clamp_to_int32(v);
  }
  // A time or increment of the side to move: with a value, the line has a clock.
  void clock_value(int32_t& field) {
    request.clock |= more();
    value(field);
  }
};

// A word written like a move (e2e4, e7e8q), legal or not.
bool move_word(std::string_view w) {
  return (w.size() == 4 || (w.size() == 5 && std::strchr("nbrq", w[4]))) && w[0] >= 'a' && w[0] <= 'h' && w[1] >= '1' &&
         w[1] <= '8' && w[2] >= 'a' && w[2] <= 'h' && w[3] >= '1' && w[3] <= '8';
}

constexpr int ANY_SIDE = 2;

struct go_keyword_t {
  const char* word;
  int side;       // the keyword only for this side to move (ANY_SIDE: always)
  bool absorbed;  // in a line that begins with "ponder" or "infinite" it is no keyword
  void (*read)(go_line_t&);
};

const go_keyword_t go_keywords[] = {
    {"wtime", WHITE, false, [](go_line_t& g) { g.clock_value(g.request.time); }},
    {"btime", BLACK, false, [](go_line_t& g) { g.clock_value(g.request.time); }},
    {"winc", WHITE, false, [](go_line_t& g) { g.clock_value(g.request.inc); }},
    {"binc", BLACK, false, [](go_line_t& g) { g.clock_value(g.request.inc); }},
    {"movestogo", ANY_SIDE, false, [](go_line_t& g) { g.value(g.request.movestogo); }},
    {"depth", ANY_SIDE, false, [](go_line_t& g) { g.value(g.request.depth); }},
    {"movetime", ANY_SIDE, true, [](go_line_t& g) { g.value(g.request.movetime); }},
    {"ponder", ANY_SIDE, false, [](go_line_t& g) { g.request.ponder = true; }},
    {"infinite", ANY_SIDE, false, [](go_line_t& g) { g.request.infinite = true; }},
    {"nodes", ANY_SIDE, false, [](go_line_t& g) { g.value(g.request.nodes); }},
    {"mate", ANY_SIDE, false, [](go_line_t& g) { g.value(g.request.mate); }},
    {"searchmoves", ANY_SIDE, false,
     [](go_line_t& g) {
       while (g.more() && move_word(g.peek())) g.request.searchmoves.emplace_back(g.take());
     }},
};

// The root moves of "searchmoves": the legal ones; the others are left out,
// named in one line. When none is legal, every move is searched.
void set_root_moves(const board_t& b, const std::vector<std::string>& words, search_limits_t& limits) {
  std::string left_out;
  for (const std::string& w : words) {
    const move_t m = parse_legal_move(b, w.data(), w.size(), search_settings.chess960 != 0);
    if (!m)
      (left_out += ' ') += w;
    else if (limits.root_moves.size() < MAX_MOVES)
      limits.root_moves.push_back(m);
  }
  if (!left_out.empty())
    print_line("info string searchmoves: not legal here, left out:%s%s\n", left_out.c_str(),
               limits.root_moves.empty() ? "; searching every move" : "");
}

}  // namespace

go_request_t read_go_line(const char* args, int side) {
  const bool ponder_first = std::strncmp(args, "ponder", 6) == 0;
  const bool infinite_first = !ponder_first && std::strncmp(args, "infinite", 8) == 0;
  go_line_t g;
  g.words = split_words(args);
  while (g.more()) {
    const std::string_view w = g.take();
    for (const go_keyword_t& k : go_keywords) {
      if (w != k.word || (k.side != ANY_SIDE && k.side != side)) continue;
      if (!(k.absorbed && (ponder_first || infinite_first))) k.read(g);
      break;
    }
  }
  go_request_t& r = g.request;
  r.ponder = ponder_first || (!infinite_first && r.ponder);
  r.infinite = !r.ponder && (infinite_first || r.infinite);
  if (r.movestogo < 0) r.movestogo = 0;
  return r;
}

// Without "infinite" the first of depth, movetime and the clock budget sets
// the time and depth limits; a line with only nodes or mate has no time limit;
// nodes and mate add to whichever applies. "infinite" has no limit at all.
search_limits_t limits_of(const go_request_t& r, const board_t& b) {
  search_limits_t limits;
  limits.pondering = r.ponder;
  limits.infinite = r.infinite;
  set_root_moves(b, r.searchmoves, limits);
  if (r.infinite) return limits;
  if (r.depth > 0) {
    limits.max_depth = r.depth < MAX_DEPTH ? r.depth : MAX_DEPTH;
  } else if (r.movetime > 0) {
    limits.max_time = movetime_limit(r.movetime);
  } else if (r.clock || (r.nodes <= 0 && r.mate <= 0)) {
    const int32_t time = r.clock ? clock_after_overhead(r.time, search_settings.move_overhead) : r.time;
    const time_budget_t tb = clock_budget(time, r.inc, r.movestogo, search_settings.ponder != 0);
    for (int j = 0; j < TIME_TARGETS; ++j) limits.time_targets[j] = tb.time_targets[j];
    limits.max_time = tb.max_time;
    if (r.clock) limits.floor_time = clock_floor_time(time);
  }
  limits.node_limit = r.nodes > 0 ? static_cast<uint64_t>(r.nodes) : 0;
  limits.mate_limit = r.mate > 0 ? r.mate : 0;
  // A mate search with nothing else to end it searches until its mate or "stop".
  if (limits.mate_limit && r.depth <= 0 && r.movetime <= 0 && !r.clock && !limits.node_limit) limits.infinite = true;
  // A level plays the moves; analysis and mate searches are at full strength.
  if (!limits.mate_limit) limit_to_level(limits, playing_level());
  return limits;
}

void go_command(const char* args) {
  // Before anything of this line is printed.
  finish_search();
  clear_hash_when_due();
  const board_t& b = *game_position().board;
  const go_request_t request = read_go_line(args, b.side);
  if (request.clock) note_game_clock(request.time, request.inc);
  start_search(limits_of(request, b));
}

}  // namespace varnok
