// uci/input_threaded.cpp: the reader thread, which queues each line as it
// arrives, so that "quit" and "stop" are heard while the loop runs a count or a
// search.
#include <cstddef>
#include <cstring>
#include <mutex>
#include <new>

#include "core/output.h"
#include "search/thread_start.h"
#include "uci/input.h"
#include "uci/input_queue.h"
#include "uci/input_source.h"

namespace varnok {

namespace {

// While the queue holds this much text the reader reads no more, and a writer
// that keeps sending waits on the full pipe. A line longer than the read
// buffer is queued in pieces, each within the bound.
constexpr size_t INPUT_QUEUE_BYTES = size_t(256) << 10;

void* read_input(void*) {
  input_queue_t& input = input_queue;
  static char line[65536];
  while (read_input_line(line, sizeof line)) {
    std::unique_lock<std::mutex> lock(input.mutex);
    input.room.wait(lock, [] { return input_queue.bytes < INPUT_QUEUE_BYTES; });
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
        input.room.wait(lock, [] { return input_queue.lines.empty(); });
      }
    }
  }
  std::lock_guard<std::mutex> lock(input.mutex);
  input.ended = true;
  input.ready.notify_one();
  return nullptr;
}

}  // namespace

bool start_input_reader() {
  pthread_t reader;
  return start_thread(reader, read_input, nullptr, SMALL_STACK_BYTES);
}

void wait_for_line(std::unique_lock<std::mutex>& lock) {
  input_queue.ready.wait(lock, [] { return !input_queue.lines.empty() || input_queue.ended; });
}

// The reader thread hears the input whatever the loop does.
void hear_input_during_searches() {}

}  // namespace varnok
