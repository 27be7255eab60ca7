// search/search_threads.h: the search threads. The main search thread (record
// 0) is started once, at start-up, and lives as long as the process; the
// helpers (records 1 and up) are started when the thread count is set and live
// until it changes. All of them sleep between searches; each search wakes them
// with a new search number. The main search thread starts at once, the helpers
// once it has completed depth 1 (or ended), so that a search always has its
// first line early, however many threads share a core; a search too short for
// helpers to help is searched by the main search thread alone.
//
// Helpers keep the priority of the other threads: "go" waits for the helpers
// of the last search to leave it, and helpers of a lower priority may wait
// long for a core when other processes keep the cores busy.
//
// Handshake: a search thread runs search N only after "go" has prepared the
// records for N, and it leaves its record alone once it has left search N; the
// commands that touch the records or the table wait until every search thread
// has left the last search (wait_search_threads_idle).
//
// The build chooses the implementation: search_threads_threaded.cpp, or, in
// the build without threads, search_threads_single.cpp, where the thread that
// begins a search is its main search thread and there are no helpers.
#pragma once
#include "core/board.h"

namespace varnok {

// Run work(part, parts) for every part 0 .. parts - 1 at once: part 0 on the
// calling thread, the others on threads started for it (a part whose thread
// cannot be started runs on the calling thread; in the build without threads,
// every part does), and return when all are done. For the command loop's bulk
// work between searches, such as clearing the table.
void run_in_parallel(int parts, void (*work)(int part, int parts));

// What a search thread runs for each search, on its own record: the root's
// iterative deepening (search/root.h), handed in at start-up so that the
// threads need not know the search they run.
using search_entry_t = void (*)(position_t* record);

// Start the main search thread, which (like every helper) runs `entry` for
// each search; once per process, at start-up. False when it cannot be created.
bool start_main_search_thread(search_entry_t entry);

// End the helper threads (the caller has made sure none is in a search) and
// start helpers for records 1 to n - 1, as many as can be created; when as
// many run already, they stay. Returns the
// number of search threads running: 1 + the helpers started.
int start_search_threads(int n);

// End every search thread, the main search thread too, once every one has
// left the last search: the last thing before the process ends on "quit". Wine, for one, now
// and then kills a Windows process that ends while its threads run.
void end_search_threads();

// Wake the main search thread for a new search; the records are prepared.
// Helpers 1 to `helpers` take part in it (once released), the others sit it out.
// (The driver only; the count and the threads change only on the command loop.)
// Returns at once, or, in the build without threads, once the search has ended.
void begin_search_threads(int helpers);

// Let the helper threads into the running search, if they take part in it
// (main search thread only).
void release_helpers();

// Wait until every search thread has left the last search.
void wait_search_threads_idle();

// The most search threads that start_search_threads lets run, the main search
// thread included (tests lower it to exercise a failing thread creation);
// MAX_THREADS normally.
extern int startable_threads;

// The number of search threads running.
int search_thread_count();

// The processors this process may run on (its affinity mask, as a match
// manager's taskset leaves it), at least 1: more search threads than these
// only take turns.
int available_processors();

}  // namespace varnok
