// search/search_threads_threaded.cpp: the persistent search threads and their
// handshake with "go".
#include <atomic>
#include <cstdint>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#elif defined(_WIN32)
#include "core/windows_api.h"
#endif

#include "search/search_state.h"
#include "search/search_threads.h"
#include "search/thread_start.h"
#include "search/wake_word.h"

namespace varnok {

int startable_threads = MAX_THREADS;

namespace {

// The handshake words are atomics that the threads sleep on (search/wake_word.h;
// no mutex where the library sleeps on the word itself: a thread that holds a
// lock and loses its core would hold up every other one).
struct pool_t {
  pthread_t handles[MAX_THREADS];                     // [0] the main search thread, then the helpers
  int count = 0;                                      // command loop only
  wake_word_t search_id{0};                           // the search the main search thread is to run
  wake_word_t helpers_id{0};                          // the search the helper threads are let into
  wake_word_t busy{0};                                // threads that have not yet left the last search
  std::atomic<int32_t> helpers_in{0};                 // helpers 1 to helpers_in take part in the running search
  std::atomic<bool> quit{false};                      // the helpers are to end
  int32_t first_search_id = 0, first_helpers_id = 0;  // the words when the threads were started
  search_entry_t entry = nullptr;                     // what each thread runs per search; set before the first starts
  bool main_started = false;                          // the main search thread is a thread of its own
  bool main_quits = false;                            // the main search thread ends with the helpers
};

pool_t pool;

void* run_search_thread(void* arg) {
  const int i = static_cast<int>(reinterpret_cast<intptr_t>(arg));
  wake_word_t& word = i == 0 ? pool.search_id : pool.helpers_id;
  // The words as they were when this thread was created: a search begun
  // before the thread first runs is still its to run.
  int32_t last = i == 0 ? pool.first_search_id : pool.first_helpers_id;
  for (;;) {
    word.wait(last, std::memory_order_acquire);
    last = word.load(std::memory_order_acquire);
    if (pool.quit.load(std::memory_order_acquire) && (i > 0 || pool.main_quits)) break;
    if (i > pool.helpers_in.load(std::memory_order_relaxed)) continue;  // sits this search out
    pool.entry(&search_settings.thread_positions[i]);
    if (pool.busy.fetch_sub(1, std::memory_order_acq_rel) == 1) pool.busy.notify_all();
  }
  return nullptr;
}

void end_helpers() {
  if (pool.count <= 1) return;
  pool.quit.store(true, std::memory_order_release);
  pool.helpers_id.fetch_add(1, std::memory_order_release);
  pool.helpers_id.notify_all();
  for (int i = 1; i < pool.count; ++i) pthread_join(pool.handles[i], nullptr);
  pool.count = 1;
  pool.quit.store(false, std::memory_order_relaxed);
  pool.helpers_id.store(pool.search_id.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

bool start_search_thread(int i) {
  return start_thread(pool.handles[i], run_search_thread, reinterpret_cast<void*>(intptr_t(i)), SEARCH_STACK_BYTES);
}

struct part_t {
  void (*work)(int part, int parts);
  int part, parts;
};

void* run_part(void* arg) {
  const part_t& p = *static_cast<const part_t*>(arg);
  p.work(p.part, p.parts);
  return nullptr;
}

}  // namespace

void run_in_parallel(int parts, void (*work)(int part, int parts)) {
  if (parts > MAX_THREADS) parts = MAX_THREADS;
  part_t args[MAX_THREADS];
  pthread_t handles[MAX_THREADS];
  bool started[MAX_THREADS] = {};
  for (int i = 1; i < parts; ++i) {
    args[i] = {work, i, parts};
    started[i] = start_thread(handles[i], run_part, &args[i], SMALL_STACK_BYTES);
  }
  work(0, parts);
  for (int i = 1; i < parts; ++i) {
    if (started[i])
      pthread_join(handles[i], nullptr);
    else
      work(i, parts);
  }
}

bool start_main_search_thread(search_entry_t entry) {
  if (pool.count > 0) return true;
  pool.entry = entry;
  pool.first_search_id = pool.search_id.load(std::memory_order_relaxed);
  if (!start_search_thread(0)) return false;
  pool.main_started = true;
  pool.count = 1;
  return true;
}

int start_search_threads(int n) {
  if (pool.count == 0) return 0;  // no main search thread: start-up failed
  const int most = n < startable_threads ? n : startable_threads;
  if (most == pool.count) return pool.count;  // the helpers running stay
  end_helpers();
  pool.first_helpers_id = pool.helpers_id.load(std::memory_order_relaxed);
  while (pool.count < most && start_search_thread(pool.count)) ++pool.count;
  return pool.count;
}

void end_search_threads() {
  wait_search_threads_idle();
  end_helpers();
  if (!pool.main_started) return;
  pool.main_quits = true;
  pool.quit.store(true, std::memory_order_release);
  pool.search_id.fetch_add(1, std::memory_order_release);
  pool.search_id.notify_all();
  pthread_join(pool.handles[0], nullptr);
  pool.main_started = false;
  pool.count = 0;
}

void begin_search_threads(int helpers) {
  const int in = helpers < pool.count - 1 ? helpers : pool.count - 1;
  pool.helpers_in.store(in, std::memory_order_relaxed);
  pool.busy.store(1 + in, std::memory_order_relaxed);
  pool.search_id.fetch_add(1, std::memory_order_release);
  pool.search_id.notify_all();
}

void release_helpers() {
  if (pool.helpers_in.load(std::memory_order_relaxed) == 0) return;
  const int32_t id = pool.search_id.load(std::memory_order_relaxed);
  if (pool.helpers_id.load(std::memory_order_relaxed) == id) return;
  pool.helpers_id.store(id, std::memory_order_release);
  pool.helpers_id.notify_all();
}

void wait_search_threads_idle() {
  for (int32_t b; (b = pool.busy.load(std::memory_order_acquire)) != 0;) pool.busy.wait(b, std::memory_order_acquire);
}

int search_thread_count() { return pool.count; }

int available_processors() {
  int n = 0;
#if defined(__linux__)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) n = CPU_COUNT(&set);
#elif defined(_WIN32)
  DWORD_PTR process = 0, system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
    for (; process; process &= process - 1) ++n;
#endif
  if (n <= 0) n = static_cast<int>(std::thread::hardware_concurrency());
  return n > 0 ? n : 1;
}

}  // namespace varnok
