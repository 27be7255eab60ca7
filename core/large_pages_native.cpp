// core/large_pages_native.cpp: aligned blocks for the native builds (Linux,
// Windows, and the heap elsewhere).
#include "core/large_pages.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#elif defined(_WIN32)
#include <malloc.h>

#include "core/windows_api.h"
#endif

namespace varnok {

#ifdef _WIN32

namespace {

// Windows gives large pages only to an account that holds the right to lock
// pages in memory, and only once the process has switched that right on.
// Where the account has it, it is switched on once; the size of a large page
// is then returned, otherwise 0.
uint64_t windows_large_page() {
  static const uint64_t size = []() -> uint64_t {
    const SIZE_T minimum = GetLargePageMinimum();
    if (minimum == 0) return 0;
    HANDLE token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return 0;
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    bool enabled = LookupPrivilegeValueA(nullptr, "SeLockMemoryPrivilege", &privileges.Privileges[0].Luid) &&
                   AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
                   GetLastError() == ERROR_SUCCESS;  // not ERROR_NOT_ALL_ASSIGNED
    CloseHandle(token);
    return enabled ? minimum : 0;
  }();
  return size;
}

}  // namespace

void advise_large_pages(void*, uint64_t) {}  // Windows decides at allocation

void* allocate_aligned(uint64_t bytes, uint64_t align, bool* zero_pages) {
  if (zero_pages) *zero_pages = false;
  if (const uint64_t page = windows_large_page(); align == LARGE_PAGE && page && LARGE_PAGE % page == 0)
    if (void* p = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT | MEM_LARGE_PAGES, PAGE_READWRITE)) {
      if (zero_pages) *zero_pages = true;
      return p;
    }
  return _aligned_malloc(bytes, align);
}

// A block of large pages starts its own allocation; one of _aligned_malloc
// lies past the heap's header and the stored pointer, never at the start.
void free_aligned(void* p, uint64_t) {
  if (!p) return;
  MEMORY_BASIC_INFORMATION info;
  if (VirtualQuery(p, &info, sizeof info) && info.AllocationBase == p)
    VirtualFree(p, 0, MEM_RELEASE);
  else
    _aligned_free(p);
}

#else

void advise_large_pages(void* p, uint64_t bytes) {
#ifdef __linux__
  madvise(p, bytes, MADV_HUGEPAGE);
#else
  (void)p;
  (void)bytes;
#endif
}

#ifdef __linux__

namespace {

uint64_t whole_pages(uint64_t bytes) {
  const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
}

}  // namespace

// Mapped with room to align the start, then the unaligned head and the tail
// beyond the block unmapped again. (A heap that cannot grow may instead keep
// a reservation of its own after a refused request, and a block as large as a
// table is mapped anyway.)
void* allocate_aligned(uint64_t bytes, uint64_t align, bool* zero_pages) {
  if (zero_pages) *zero_pages = false;
  const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  bytes = whole_pages(bytes);
  const uint64_t slack = align > page ? align - page : 0;
  if (bytes == 0 || bytes > SIZE_MAX - slack) return nullptr;
  void* raw = mmap(nullptr, bytes + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED && align == LARGE_PAGE) {
    // No room for the slack: ordinary pages do as well, only slower.
    raw = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    if (zero_pages) *zero_pages = true;
    return raw;
  }
  if (raw == MAP_FAILED) return nullptr;
  if (zero_pages) *zero_pages = true;
  const uintptr_t start = reinterpret_cast<uintptr_t>(raw), aligned = (start + align - 1) & ~(align - 1);
  if (aligned > start) munmap(raw, aligned - start);
  if (const uintptr_t end = start + bytes + slack; end > aligned + bytes)
    munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
  return reinterpret_cast<void*>(aligned);
}

void free_aligned(void* p, uint64_t bytes) {
  if (p) munmap(p, whole_pages(bytes));
}

#else

void* allocate_aligned(uint64_t bytes, uint64_t align, bool* zero_pages) {
  if (zero_pages) *zero_pages = false;
  return std::aligned_alloc(align, bytes);
}

void free_aligned(void* p, uint64_t) { std::free(p); }

#endif

#endif

}  // namespace varnok
