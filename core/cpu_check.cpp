#include "core/cpu_check.h"

#include <cstdio>

namespace varnok {

// Compiled without the population-count instruction in every build: it runs
// on processors that lack it.
__attribute__((target("no-popcnt"))) bool processor_supports_build() {
#ifdef VARNOK_POPCNT
  __builtin_cpu_init();
  if (!__builtin_cpu_supports("popcnt")) {
    std::fputs("This POPCNT build of Varnok needs a processor with the POPCNT instruction; use the NO-POPCNT build\n",
               stdout);
    std::fflush(stdout);
    return false;
  }
#endif
  return true;
}

}  // namespace varnok
