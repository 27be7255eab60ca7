// search/thread_start.cpp: threads with a stack of a chosen size.
#include "search/thread_start.h"

namespace varnok {

bool start_thread(pthread_t& handle, void* (*entry)(void*), void* arg, size_t stack_bytes) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  bool ok = pthread_attr_setstacksize(&attr, stack_bytes) == 0 && pthread_create(&handle, &attr, entry, arg) == 0;
  pthread_attr_destroy(&attr);
  return ok;
}

}  // namespace varnok
