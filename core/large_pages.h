// core/large_pages.h: 2 MB pages for a large table probed at random (the
// transposition table), so that a probe seldom waits for an address
// translation as well as for the memory.
#pragma once
#include <cstdint>
#include <memory>

namespace varnok {

constexpr uint64_t LARGE_PAGE = uint64_t(1) << 21;

// The alignment of a large block in static storage. Windows object files
// allow at most 8 KB there, so a static block cannot start on a large page.
#ifdef _WIN32
constexpr uint64_t STATIC_BLOCK_ALIGN = 4096;
#else
constexpr uint64_t STATIC_BLOCK_ALIGN = LARGE_PAGE;
#endif

// Ask the system to back [p, p + bytes) with large pages. A hint only: where
// it is not available the memory works with ordinary pages.
void advise_large_pages(void* p, uint64_t bytes);

// `bytes` (a whole multiple of `align`, a power of two) aligned to `align`;
// on large pages where the system gives them when `align` is LARGE_PAGE.
// nullptr when the memory cannot be had, and then nothing stays reserved. On
// Linux the block is mapped on its own (zero pages until first written) and
// given back to the system whole when freed, so that a later request can have
// the same room; there a LARGE_PAGE alignment that leaves no room for the
// slack of aligning gives a block on ordinary pages instead (large pages only
// make it faster). Give it back with free_aligned and the same `bytes`.
// *zero_pages, when given, tells whether the block is all zero bytes, most of
// it pages never written, as a new mapping or grown WebAssembly memory is.
void* allocate_aligned(uint64_t bytes, uint64_t align, bool* zero_pages = nullptr);
void free_aligned(void* p, uint64_t bytes);

// The bytes allocate_zeroed takes for n objects of `object_bytes` aligned to `align`.
inline uint64_t aligned_bytes(uint64_t n, uint64_t object_bytes, uint64_t align) {
  return (n * object_bytes + align - 1) / align * align;
}

// Value-initialised (zeroed) storage for n objects of T, aligned to `align`
// (a power of two) and rounded up to a whole multiple of it; with the
// alignment of a large page it asks for large pages too. nullptr when the
// memory cannot be had. T must need no destruction: give it back with
// free_aligned(p, aligned_bytes(n, sizeof(T), align)).
template <typename T>
T* allocate_zeroed(uint64_t n, uint64_t align = LARGE_PAGE) {
  const uint64_t bytes = aligned_bytes(n, sizeof(T), align);
  if (bytes > SIZE_MAX) return nullptr;  // more than a 32-bit address space (WebAssembly) holds
  void* raw = allocate_aligned(bytes, align);
  if (!raw) return nullptr;
  if (align == LARGE_PAGE) advise_large_pages(raw, bytes);
  T* objects = static_cast<T*>(raw);
  std::uninitialized_value_construct_n(objects, n);
  return objects;
}

}  // namespace varnok
