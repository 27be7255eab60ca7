// uci/input_threaded.cpp: the reader thread, which queues each line as it
// arrives, so that "quit" and "stop" are heard while the loop runs a count or a
// search.
#include <mutex>

#include "search/thread_start.h"
#include "uci/input.h"
#include "uci/input_queue.h"
#include "uci/input_source.h"

namespace varnok {

namespace {

void* read_input(void*) {
  input_queue_t& input = input_queue;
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
