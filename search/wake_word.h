// search/wake_word.h: a 32-bit word that threads sleep on until it changes,
// for the handshakes between "go", the driver and the search threads. It is
// the standard atomic with its own wait and notify_all: where the standard
// library sleeps on the word itself (a futex on Linux, __ulock on macOS) those
// are the library's. In WebAssembly the library polls the word with sleeps of
// up to 8 ms, several of them in every search's handshake, so the word sleeps
// on the runtime's futex. Elsewhere, as with mingw's library, whose waits can
// miss a notify and sleep for good, a mutex and a condition variable stand
// beside the word.
#pragma once
#include <atomic>
#include <cstdint>

#if defined(__EMSCRIPTEN__)
#define VARNOK_WAKE_WORD_FUTEX 1
#include <emscripten/threading.h>

#include <climits>
#include <cmath>
#elif !(defined(__linux__) || defined(__APPLE__))
#define VARNOK_WAKE_WORD_CONDITION 1
#include <condition_variable>
#include <mutex>
#endif

namespace varnok {

struct wake_word_t : std::atomic<int32_t> {
  using std::atomic<int32_t>::atomic;

#ifdef VARNOK_WAKE_WORD_FUTEX
  // Return once the word differs from `old`.
  void wait(int32_t old, std::memory_order order) const {
    while (load(order) == old) emscripten_futex_wait(word(), static_cast<uint32_t>(old), INFINITY);
  }
  // Wake every waiter; the word has been changed before.
  void notify_all() { emscripten_futex_wake(word(), INT_MAX); }

 private:
  volatile void* word() const {
    return const_cast<std::atomic<int32_t>*>(static_cast<const std::atomic<int32_t>*>(this));
  }
#endif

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
