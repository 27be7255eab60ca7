// uci/input_single.cpp: the input of the build without threads. No reader
// thread: the loop reads the lines itself when it wants one, and a search,
// which runs on the loop's thread, lets the host run now and then through its
// poll and takes the lines that have arrived.
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <mutex>
#include <string_view>

#include "core/clock.h"
#include "search/search_control.h"
#include "search/search_state.h"
#include "uci/input.h"
#include "uci/input_queue.h"
#include "uci/input_source.h"
#include "uci/uci.h"

namespace varnok {

namespace {

bool reading = false;  // the loop reads the input (false for a command given on the command line)
char text[65536];      // one line as read

// What becomes of a line that arrives while a search runs.
enum arrival_t { ARRIVAL_CARRIED_OUT, ARRIVAL_KEPT, ARRIVAL_ENDS_SEARCH };

// The lines that arrive while a search runs are seen by its poll, in order.
// Those the loop would carry out at once while a search runs are carried out:
// stop, ponderhit, isready and quit (but a quit after the search has been told
// to stop comes after its answer, as in the loop). A command that would end
// the search before it begins (go, ucinewgame, bench, the options that resize
// what searches share) ends it now; it and the lines after it wait for the
// answer, as the loop waits. Every other line waits too (Clear Hash among
// them: it clears once the search has answered).
arrival_t carry_out_during_search(std::string_view line) {
  for (const char* word : {"go", "ucinewgame", "bench", "setoption name Threads value", "setoption name Hash value"})
    if (line.starts_with(word)) {
      stop_command();
      return ARRIVAL_ENDS_SEARCH;
    }
  if (line.starts_with("quit") && search_status.stop_asked.load(std::memory_order_relaxed)) return ARRIVAL_KEPT;
  for (const char* word : {"stop", "ponderhit", "isready", "quit"}) {
    if (!line.starts_with(word)) continue;
    if (!uci_command(line.data())) {
      std::fflush(stdout);
      std::_Exit(0);
    }
    return ARRIVAL_CARRIED_OUT;
  }
  return ARRIVAL_KEPT;
}

// Let the host run for wait_ms (0: one turn), then queue the lines that have
// arrived. Unless a count runs (whose lines follow the rules of uci/input.h),
// the queued lines are offered in order to carry_out_during_search: those it
// has carried out leave the queue; from the first that ends the search on,
// none is offered. True when no more input can come (its end, or a command
// given on the command line, which reads no input).
bool poll_input(int wait_ms) {
  input_queue_t& input = input_queue;
  yield_to_host(wait_ms);
  while (take_input_line(text, sizeof text)) queue_line(text);
  if (input_at_end()) input.ended = true;
  if (!input.counting) {
    for (auto it = input.lines.begin(); it != input.lines.end();) {
      const arrival_t a = carry_out_during_search(it->second);
      if (a == ARRIVAL_ENDS_SEARCH) break;  // the lines after it come after the search, as in the loop
      if (a == ARRIVAL_CARRIED_OUT) input.bytes -= it->second.size();
      it = a == ARRIVAL_CARRIED_OUT ? input.lines.erase(it) : std::next(it);
    }
  }
  return input.ended || !reading;
}

// A search of more than this (ms) lets the host run once each time it has passed:
// each turn costs the search about a millisecond (4 ms in a browser).
constexpr uint64_t HOST_TURN_EVERY_MS = 30;

void poll_during_search(int wait_ms) {
  static uint64_t last_turn = 0;
  const uint64_t now = now_ms();
  if (wait_ms == 0 && now - last_turn < HOST_TURN_EVERY_MS) return;
  last_turn = now;
  // The end of input ends a search that waits to be told, as in the loop.
  if (poll_input(wait_ms)) end_of_input();
}

}  // namespace

bool start_input_reader() { return true; }

void wait_for_line(std::unique_lock<std::mutex>&) {
  input_queue_t& input = input_queue;
  reading = true;
  while (input.lines.empty() && !input.ended) {
    if (read_input_line(text, sizeof text))
      queue_line(text);
    else
      input.ended = true;
  }
}

void hear_input_during_searches() { search_settings.poll = poll_during_search; }

}  // namespace varnok
