// core/large_pages.h: 2 MB pages for a large table probed at random (the
// transposition table), so that a probe seldom waits for an address
// translation as well as for the memory.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace varnok {

constexpr uint64_t LARGE_PAGE = uint64_t(1) << 21;

// Ask the kernel to back [p, p + bytes) with large pages. A hint only: where
// it is not available the memory works with ordinary pages.
void advise_large_pages(void* p, uint64_t bytes);

// Value-initialised (zeroed) storage for n objects of T, aligned to `align`
// (a power of two) and rounded up to a whole multiple of it; with the
// alignment of a large page it asks for large pages too. nullptr when the
// memory cannot be had. T must need no destruction: give it back with std::free.
template <typename T>
T* allocate_zeroed(uint64_t n, uint64_t align = LARGE_PAGE) {
  const uint64_t bytes = (n * sizeof(T) + align - 1) / align * align;
  void* raw = std::aligned_alloc(align, bytes);
  if (!raw) return nullptr;
  if (align == LARGE_PAGE) advise_large_pages(raw, bytes);
  T* objects = static_cast<T*>(raw);
  std::uninitialized_value_construct_n(objects, n);
  return objects;
}

}  // namespace varnok
