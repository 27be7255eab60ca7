// search/thread_start.h: starting a thread with a stack of a chosen size, for
// the driver, the search threads and the input reader.
#pragma once
#include <pthread.h>

#include <cstddef>

namespace varnok {

// Stack of a search thread: the deepest line (MAX_PLY plies of pvs and
// qsearch frames, about 6.5 KB each in an optimised build) needs about 1 MB.
#ifdef VARNOK_SANITIZED
constexpr size_t SEARCH_STACK_BYTES = size_t(64) << 20;  // instrumented frames are several times larger
constexpr size_t SMALL_STACK_BYTES = size_t(8) << 20;
#else
constexpr size_t SEARCH_STACK_BYTES = size_t(4) << 20;
constexpr size_t SMALL_STACK_BYTES = size_t(256) << 10;  // the driver and the input reader
#endif

// Start a thread with an explicit stack size (the default reservation of 8 MB
// per thread is what runs out first under an address-space limit). False when
// it cannot be created.
bool start_thread(pthread_t& handle, void* (*entry)(void*), void* arg, size_t stack_bytes);

}  // namespace varnok
