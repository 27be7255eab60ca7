// search/search_state.h: the records the command loop, the search driver and the
// search threads share: settings that outlive a search, the state of the current
// search, the principal variation and the per-depth counters. The thread records
// are allocated by thread_records.h, the info line is info_line.h.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "core/board.h"

namespace varnok {

constexpr int MAX_THREADS = 128;
constexpr int MAX_DEPTH = 99;
constexpr int TIME_TARGETS = 10;  // soft time limits, by time_index
// Neither time limit ends a search before the main search thread has completed
// an iteration of this depth (but see floor_time).
constexpr int TIME_LIMIT_MIN_DEPTH = 4;
constexpr uint64_t NO_TIME_LIMIT = uint64_t(1) << 30;  // max_time of a search without a hard limit
constexpr int MAX_MULTI_PV = 256;                      // root lines a search can report
constexpr int MAX_MOVE_OVERHEAD_MS = 5000;

// Lives for the whole process. max_threads and thread_positions change only
// through resize_thread_records, the rest through the options; all only while
// no search runs.
struct search_settings_t {
  int32_t max_threads;
  int32_t ponder;                // the Ponder option: scales the soft time limits
  int32_t multi_pv = 1;          // root lines searched and reported, 1 to MAX_MULTI_PV
  int32_t move_overhead = 0;     // ms taken off the clock of the side to move before the budget
  int32_t extended_info = 0;     // info lines with seldepth, multipv, hashfull, currmove and
                                 // mate lines completed from the table
  int32_t chess960 = 0;          // moves read and written in Chess960 notation (UCI_Chess960)
  position_t* position;          // the game position, owned by the command loop
  position_t* thread_positions;  // max_threads records; record i belongs to search thread i
  std::mutex mutex;              // the search mutex (see search_status_t)
  std::condition_variable wake;  // with the mutex: stop, infinite or pondering changed
  // Set only in the build without threads, which searches on the command
  // loop's thread: the command layer installs it, and the search calls it
  // every SEARCH_POLL_NODES nodes and while it waits to be told, so that the
  // host's input is heard. wait_ms 0: hand the host a turn if it is due; more:
  // let it run that long.
  void (*poll)(int wait_ms) = nullptr;
};
constexpr uint64_t SEARCH_POLL_NODES = 4096;

// One search: its limits and the flags its threads read and set. start_search
// (search_control.h) resets it (reset_search_status) and fills it from the
// limits of "go", while no search thread runs. Thread contract:
//   stop, stop_asked,           written under the mutex, each followed by a notify
//   infinite, pondering         of wake; stop is read without it at every node and
//                               only goes from 0 to 1 during a search
//   done, depth_one_done        written once under the mutex by the main search thread
//   score, depth, time_index    written by the main search thread only; depth is
//                               read by the driver, score by the driver once done is set
//   the rest                    written before the driver starts, read-only afterwards
// stop ends the search threads; the best move is printed once they have ended
// and neither infinite nor pondering is set.
struct search_status_t {
  int32_t max_depth;
  std::atomic<int32_t> stop;
  std::atomic<int32_t> stop_asked;      // a stop was asked for; it waits for depth_one_done
  std::atomic<int32_t> depth_one_done;  // the main search thread has completed depth 1
  std::atomic<int32_t> done;
  std::atomic<int32_t> score;
  std::atomic<int32_t> depth;
  std::atomic<int32_t> time_index;
  uint64_t start_time;                  // ms, monotonic
  uint64_t max_time;                    // hard limit, ms after start_time
  uint64_t floor_time;                  // ms after start_time from which the hard limit no longer
                                        // waits for TIME_LIMIT_MIN_DEPTH (clock searches; never otherwise)
  uint64_t time_targets[TIME_TARGETS];  // soft limits, ms after start_time; 0 = none
  std::atomic<int32_t> infinite;        // answer only when told: "go infinite", or a mate
                                        // search without another limit until it finds its mate
  std::atomic<int32_t> pondering;
  uint64_t node_limit;      // nodes of all threads together; 0 = none
  int32_t node_checks;      // the search threads test the node limit or the hard limit
  int32_t mate_limit;       // moves of a mate for the side to move that end the search; 0 = none
  int32_t root_move_count;  // moves in root_moves; 0 = every root move is searched
  int32_t multi_pv;         // root lines to report (the MultiPV option at "go")
  int32_t level;            // the level that chooses the move played (strength.h); 0 = full strength
  int32_t chess960;         // moves written in Chess960 notation (the UCI_Chess960 option at "go")
  move_t root_moves[MAX_MOVES];
};

extern search_settings_t search_settings;

// Nodes of every thread record together; any thread may read them while the
// owners count (relaxed loads).
inline uint64_t nodes_of_all_threads() {
  uint64_t n = 0;
  for (int i = 0; i < search_settings.max_threads; ++i)
    n += search_settings.thread_positions[i].nodes.load(std::memory_order_relaxed);
  return n;
}
extern search_status_t search_status;

// Row p: the best line below ply p, ended by 0. Written by the main search
// thread only; the driver reads it once the main search thread has set done.
extern move_t pv[MAX_PLY][MAX_PLY];

// How many threads have arrived at each iteration depth (each arrival one
// atomic increment: no lock that a thread could hold while it waits for a core).
extern std::atomic<int32_t> shared_search_depth_cnt[MAX_DEPTH + 1];

// Zero every field of search_status (multi_pv: one line).
void reset_search_status();

}  // namespace varnok
