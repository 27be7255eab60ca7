// search/wake_word.h: a 32-bit word that threads sleep on until it changes,
// for the handshakes between "go", the driver and the search threads. It is
// the standard atomic with its own wait and notify_all: where the standard
// library sleeps on the word itself (a futex on Linux and in WebAssembly,
// __ulock on macOS) those are the library's; elsewhere, as with mingw's
// library, whose waits can miss a notify and sleep for good, a mutex and a
// condition variable stand beside the word.
#pragma once
#include <atomic>
#include <cstdint>

#if !(defined(__linux__) || defined(__EMSCRIPTEN__) || defined(__APPLE__))
#define VARNOK_WAKE_WORD_CONDITION 1
#include <condition_variable>
#include <mutex>
#endif

namespace varnok {

struct wake_word_t : std::atomic<int32_t> {
  using std::atomic<int32_t>::atomic;

#ifdef VARNOK_WAKE_WORD_CONDITION
  // Return once the word differs from `old`.
  void wait(int32_t old, std::memory_order order) const {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return load(order) != old; });
  }
  // Wake every waiter; the word has been changed before.
  void notify_all() {
    { std::lock_guard<std::mutex> lock(mutex); }  // a waiter between its test and its sleep has gone to sleep
    changed.notify_all();
  }

 private:
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
#endif
};

}  // namespace varnok
