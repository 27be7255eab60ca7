// uci/input_queue.h: the queue of input lines between the input and the
// command loop (uci/input.h). input.cpp holds the queue, its quit and stop
// rules and the loop's side; the build chooses what fills it: a reader thread
// (input_threaded.cpp) or, without threads, the loop itself and the poll of a
// running search (input_single.cpp).
#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <utility>

namespace varnok {

struct input_queue_t {
  std::mutex mutex;
  std::condition_variable ready;
  std::condition_variable room;                        // the loop has taken a line
  std::deque<std::pair<uint64_t, std::string>> lines;  // with their numbers in the input
  size_t bytes = 0;                                    // the text of the queued lines
  uint64_t read = 0;                                   // lines read so far
  uint64_t last_stop = 0;                              // number of the last "stop" line
  uint64_t counting = 0;                               // number of the perft, test or bench line the loop runs; 0: none
  uint64_t counting_since = 0;                         // ms, when the loop began it
  bool ended = false;                                  // end of input or a read error
};

extern input_queue_t input_queue;

// A line read: the quit and stop rules, then the queue. The caller holds the mutex.
void queue_line(const char* line);

// Return, holding the mutex through `lock`, once a line is queued or the input
// has ended (the variant: wait for the reader thread, or read).
void wait_for_line(std::unique_lock<std::mutex>& lock);

}  // namespace varnok
