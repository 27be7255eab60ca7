#include "core/cpu_check.h"

#include <cstdio>

#if defined(VARNOK_POPCNT) && defined(__aarch64__) && defined(__linux__)
#include <sys/auxv.h>
#endif

namespace varnok {

namespace {

// A release build knows the name of the file built without the instruction
// (VARNOK_FALLBACK_FILE, from make release).
#ifdef VARNOK_FALLBACK_FILE
constexpr const char* FALLBACK = VARNOK_FALLBACK_FILE;
#else
constexpr const char* FALLBACK = "the NO-POPCNT build";
#endif

[[maybe_unused]] void say_missing(const char* instruction) {
  std::printf("This POPCNT build of Varnok needs a processor with the %s instruction; use %s\n", instruction, FALLBACK);
  std::fflush(stdout);
}

}  // namespace

#if defined(__x86_64__) || defined(__i386__)

// Compiled without the population-count instruction in every build: it runs
// on processors that lack it.
__attribute__((target("no-popcnt"))) bool processor_supports_build() {
#ifdef VARNOK_POPCNT
  __builtin_cpu_init();
  if (!__builtin_cpu_supports("popcnt")) {
    say_missing("POPCNT");
    return false;
  }
#endif
  return true;
}

#elif defined(__aarch64__)

// ARM64 counts bits with the vector unit's CNT, part of Advanced SIMD, which
// every ARMv8-A processor is meant to have but a few embedded ones leave out.
bool processor_supports_build() {
#if defined(VARNOK_POPCNT) && defined(__linux__)
  if (!(getauxval(AT_HWCAP) & HWCAP_ASIMD)) {
    say_missing("Advanced SIMD CNT");
    return false;
  }
#endif
  return true;
}

#else

// WebAssembly and the rest: the count is a base instruction of the target.
bool processor_supports_build() { return true; }

#endif

}  // namespace varnok
