// uci/input.cpp: the reader thread, its queue and its quit and stop rules.
#include "uci/input.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <mutex>
#include <utility>

#include "core/clock.h"
#include "core/perft.h"
#include "search/search_threads.h"
#include "uci/input_source.h"

namespace varnok {

namespace {

struct input_t {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<std::pair<uint64_t, std::string>> lines;  // with their numbers in the input
  uint64_t read = 0;                                   // lines read so far
  uint64_t last_stop = 0;                              // number of the last "stop" line
  uint64_t counting = 0;                               // number of the perft, test or bench line the loop runs; 0: none
  uint64_t counting_since = 0;                         // ms, when the loop began it
  bool ended = false;                                  // end of input or a read error
};

input_t input;

bool starts_with(const char* line, const char* word) { return std::strncmp(line, word, std::strlen(word)) == 0; }

bool counting_line(const char* line) {
  return starts_with(line, "perft") || starts_with(line, "test") || starts_with(line, "bench");
}

// A line read: the quit and stop rules, then the queue. The caller holds the mutex.
void queue_line(const char* line) {
  const uint64_t number = ++input.read;
  if (input.counting && ms_since(input.counting_since) >= QUIT_AT_ONCE_AFTER_MS && starts_with(line, "quit")) {
    std::fflush(stdout);
    std::_Exit(0);
  }
  if (starts_with(line, "stop")) {
    input.last_stop = number;
    if (input.counting) perft_stop.store(true, std::memory_order_relaxed);
  }
  input.lines.emplace_back(number, line);
  input.ready.notify_one();
}

#ifndef VARNOK_SINGLE_THREAD

void* read_input(void*) {
  static char line[65536];
  while (read_input_line(line, sizeof line)) {
    std::lock_guard<std::mutex> lock(input.mutex);
    queue_line(line);
  }
  std::lock_guard<std::mutex> lock(input.mutex);
  input.ended = true;
  input.ready.notify_one();
  return nullptr;
}

#else

bool reading = false;  // the loop reads the input (false for a command given on the command line)
char text[65536];      // one line as read

#endif

}  // namespace

#ifndef VARNOK_SINGLE_THREAD

bool start_input_reader() {
  pthread_t reader;
  return start_thread(reader, read_input, nullptr, SMALL_STACK_BYTES);
}

#else

// No reader thread: the loop reads the lines itself when it wants one, and
// the poll of a running search takes those that have arrived.
bool start_input_reader() { return true; }

bool poll_input(int wait_ms, arrival_t (*during_search)(const char* line)) {
  yield_to_host(wait_ms);
  while (take_input_line(text, sizeof text)) queue_line(text);
  if (input_at_end()) input.ended = true;
  if (!input.counting) {
    for (auto it = input.lines.begin(); it != input.lines.end();) {
      const arrival_t a = during_search(it->second.c_str());
      if (a == ARRIVAL_ENDS_SEARCH) break;  // the lines after it come after the search, as in the loop
      it = a == ARRIVAL_CARRIED_OUT ? input.lines.erase(it) : std::next(it);
    }
  }
  return input.ended || !reading;
}

#endif

bool next_line(std::string& line) {
  std::unique_lock<std::mutex> lock(input.mutex);
  input.counting = 0;
#ifdef VARNOK_SINGLE_THREAD
  reading = true;
  while (input.lines.empty() && !input.ended) {
    if (read_input_line(text, sizeof text))
      queue_line(text);
    else
      input.ended = true;
  }
#else
  input.ready.wait(lock, [] { return !input.lines.empty() || input.ended; });
#endif
  if (input.lines.empty()) return false;
  const uint64_t number = input.lines.front().first;
  line = std::move(input.lines.front().second);
  input.lines.pop_front();
  if (counting_line(line.c_str())) {
    input.counting = number;
    input.counting_since = now_ms();
    perft_stop.store(input.last_stop > number, std::memory_order_relaxed);  // a stop already read after it
  }
  return true;
}

}  // namespace varnok
