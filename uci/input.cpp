// uci/input.cpp: the reader thread, its queue and its quit and stop rules.
#include "uci/input.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <mutex>
#include <new>
#include <tuple>
#include <utility>

#include "core/clock.h"
#include "core/output.h"
#include "core/perft.h"
#include "search/search_threads.h"
#include "uci/input_source.h"

namespace varnok {

namespace {

struct input_t {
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
  input.bytes += input.lines.back().second.size();
  input.ready.notify_one();
}

std::pair<uint64_t, std::string> take_front() {
  std::pair<uint64_t, std::string> front = std::move(input.lines.front());
  input.lines.pop_front();
  input.bytes -= front.second.size();
  input.room.notify_one();
  return front;
}

#ifndef VARNOK_SINGLE_THREAD

// While the queue holds this much text the reader reads no more, and a writer
// that keeps sending waits on the full pipe. A line longer than the read
// buffer is queued in pieces, each within the bound.
constexpr size_t INPUT_QUEUE_BYTES = size_t(256) << 10;

void* read_input(void*) {
  static char line[65536];
  while (read_input_line(line, sizeof line)) {
    std::unique_lock<std::mutex> lock(input.mutex);
    input.room.wait(lock, [] { return input.bytes < INPUT_QUEUE_BYTES; });
    // Short of memory for the line: wait for the loop to take what is queued,
    // then try again; with nothing queued the line is left out.
    for (;;) {
      try {
        queue_line(line);
        break;
      } catch (const std::bad_alloc&) {
        if (input.lines.empty()) {
          print_line("info string not enough memory: an input line (%u KB) could not be kept\n",
                     static_cast<unsigned>(std::strlen(line) >> 10));
          break;
        }
        input.room.wait(lock, [] { return input.lines.empty(); });
      }
    }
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
      if (a == ARRIVAL_CARRIED_OUT) input.bytes -= it->second.size();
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
  uint64_t number;
  std::tie(number, line) = take_front();
  if (counting_line(line.c_str())) {
    input.counting = number;
    input.counting_since = now_ms();
    perft_stop.store(input.last_stop > number, std::memory_order_relaxed);  // a stop already read after it
  }
  return true;
}

}  // namespace varnok
