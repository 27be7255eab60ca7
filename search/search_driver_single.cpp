// search/search_driver_single.cpp: without threads "go" drives its search
// itself, on the command loop's thread: the search, then (for a search that
// answers only when told) the wait for "stop" or "ponderhit", then the best
// move. The input that comes meanwhile is heard through search_settings.poll,
// which also carries out "stop" and "ponderhit"; the hard limit is watched at
// the nodes.
#include <atomic>

#include "core/clock.h"
#include "search/search_control.h"
#include "search/search_driver.h"
#include "search/search_state.h"
#include "search/search_threads.h"

namespace varnok {

namespace {

bool searching = false;          // see driver_running
constexpr int TOLD_POLL_MS = 5;  // how long each turn of the host lasts while the search waits to be told

}  // namespace

bool start_driver() { return true; }  // no driver: "go" drives its search itself

void drive() {
  search_status_t& st = search_status;
  st.node_checks = 1;  // the poll
  st.time_index.store(0, std::memory_order_relaxed);
  st.start_time = now_ms();
  searching = true;
  begin_search_threads(0);
  while (st.infinite.load(std::memory_order_relaxed) || st.pondering.load(std::memory_order_relaxed))
    search_settings.poll(TOLD_POLL_MS);
  print_answer();
  searching = false;
}

// The best move is out when "go" returns; the commands that end the search
// from the poll find it still running and leave the rest to drive.
void join_driver() {}

bool driver_running() { return searching; }

}  // namespace varnok
