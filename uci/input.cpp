// uci/input.cpp: the queue of input lines, its quit and stop rules, and the
// loop's side of it.
#include "uci/input.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/clock.h"
#include "core/perft.h"
#include "uci/input_queue.h"

namespace varnok {

// Numbers each input line and queues it for the command loop. queue_line applies the quit and stop
// rules on arrival, using the count that next_line records when it hands one out; both work under
// the queue's mutex.
input_queue_t input_queue;

namespace {

bool counting_line(std::string_view line) {
  return line.starts_with("perft") || line.starts_with("test") || line.starts_with("bench");
}

}  // namespace

void queue_line(const char* line) {
  input_queue_t& input = input_queue;
  const std::string_view text(line);
  const uint64_t number = ++input.read;
  // Checked before queueing, because the loop takes no line until its count is over.
  if (input.counting && ms_since(input.counting_since) >= QUIT_AT_ONCE_AFTER_MS && text.starts_with("quit")) {
    std::fflush(stdout);
    std::_Exit(0);
  }
  if (text.starts_with("stop")) {
    input.last_stop = number;
    if (input.counting) perft_stop.store(true, std::memory_order_relaxed);
  }
  input.lines.emplace_back(number, line);
  input.bytes += input.lines.back().second.size();
  input.ready.notify_one();
}

bool next_line(std::string& line) {
  input_queue_t& input = input_queue;
  std::unique_lock<std::mutex> lock(input.mutex);
  // Asking for a line means the last count is over, so a "quit" arriving during the wait is queued
  // normally.
  input.counting = 0;
  wait_for_line(lock);
  if (input.lines.empty()) return false;
  const uint64_t number = input.lines.front().first;
  line = std::move(input.lines.front().second);
  input.lines.pop_front();
  input.bytes -= line.size();
  input.room.notify_one();
  if (counting_line(line)) {
    input.counting = number;
    input.counting_since = now_ms();
    perft_stop.store(input.last_stop > number, std::memory_order_relaxed);  // a stop already read after it
  }
  return true;
}

}  // namespace varnok
