// core/large_pages_wasm.cpp: aligned blocks for the WebAssembly builds, from
// the heap. Their memory only grows, and grown memory is zero bytes, so a
// block that reaches past the memory's size seen before it was allocated is
// zero there without anyone having written it.
#include <cstdlib>
#include <cstring>

#include "core/large_pages.h"

namespace varnok {

namespace {

constexpr uint64_t WASM_PAGE = 65536;

uint64_t memory_size() { return uint64_t(__builtin_wasm_memory_size(0)) * WASM_PAGE; }

}  // namespace

void advise_large_pages(void*, uint64_t) {}  // no large pages here

// The part of the block below the memory's old size may have been used and
// freed before: that part is cleared here (a few MB at most, as a block this
// large comes from the heap's end), the rest is left unwritten. Sound while no other thread
// allocates, writes and frees a block past the old size in the same moment;
// the engine leaves a table unwritten only at start-up (search/tt.h), before
// the input reader and the host's input use the heap.
void* allocate_aligned(uint64_t bytes, uint64_t align, bool* zero_pages) {
  if (zero_pages) *zero_pages = false;
  if (bytes > SIZE_MAX) return nullptr;
  const uint64_t before = memory_size();
  void* p = std::aligned_alloc(align, bytes);
  if (!p || !zero_pages) return p;
  const uint64_t start = reinterpret_cast<uintptr_t>(p);
  if (start + bytes <= before) return p;  // all of it may have been written
  if (start < before) std::memset(p, 0, before - start);
  *zero_pages = true;
  return p;
}

void free_aligned(void* p, uint64_t) { std::free(p); }

}  // namespace varnok
