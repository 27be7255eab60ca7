#include "core/large_pages.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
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

void* allocate_aligned(uint64_t bytes, uint64_t align) {
  if (const uint64_t page = windows_large_page(); align == LARGE_PAGE && page && LARGE_PAGE % page == 0)
    if (void* p = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT | MEM_LARGE_PAGES, PAGE_READWRITE)) return p;
  return _aligned_malloc(bytes, align);
}

// A block of large pages starts its own allocation; one of _aligned_malloc
// lies past the heap's header and the stored pointer, never at the start.
void free_aligned(void* p) {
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

void* allocate_aligned(uint64_t bytes, uint64_t align) { return std::aligned_alloc(align, bytes); }

void free_aligned(void* p) { std::free(p); }

#endif

}  // namespace varnok
