#include "core/large_pages.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace varnok {

void advise_large_pages(void* p, uint64_t bytes) {
#ifdef __linux__
  madvise(p, bytes, MADV_HUGEPAGE);
#else
  (void)p;
  (void)bytes;
#endif
}

}  // namespace varnok
