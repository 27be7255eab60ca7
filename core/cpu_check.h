// core/cpu_check.h: whether the processor can run this build.
#pragma once

namespace varnok {

// True when the processor has every instruction the build was compiled for.
// Otherwise prints one line saying what is missing and returns false. The
// POPCNT build calls it first thing in main, before any bit is counted.
bool processor_supports_build();

}  // namespace varnok
