// core/large_pages.h: 2 MB pages for a large table probed at random (the
// transposition table), so that a probe seldom waits for an address
// translation as well as for the memory.
#pragma once
#include <cstdint>

namespace varnok {

constexpr uint64_t LARGE_PAGE = uint64_t(1) << 21;

// Ask the kernel to back [p, p + bytes) with large pages. A hint only: where
// it is not available the memory works with ordinary pages.
void advise_large_pages(void* p, uint64_t bytes);

}  // namespace varnok
