// search/tt.cpp: transposition table storage, sizing and the probe/store rules.
#include "search/tt.h"

#include <cstdlib>
#include <cstring>

#include "core/large_pages.h"
#include "core/legality.h"
#include "search/search_state.h"
#include "search/search_threads.h"

namespace varnok {

hash_store_t hash_store = {nullptr, 0, 0, 0};

namespace {

constexpr int MIN_ENTRY_BITS = 16;  // 1 MB of 16-byte entries
constexpr int MAX_ENTRY_BITS = 58;  // keeps 16 x entries far from 64-bit overflow

// Entries for a request of `megabytes`: 2^(significant bits of MB * 2^20 / 32),
// i.e. the largest power of two of bytes within the request.
int entry_bits_for(uint64_t megabytes) {
  if (megabytes == 0) megabytes = 1;
  // MB * 2^20 / 32 = MB * 2^15; past 2^(MAX_ENTRY_BITS - 16) MB the answer is capped anyway.
  if (megabytes >= (uint64_t(1) << (MAX_ENTRY_BITS - 16))) return MAX_ENTRY_BITS;
  uint64_t n = megabytes << 15;
  int bits = 64 - __builtin_clzll(n);
  return bits < MIN_ENTRY_BITS ? MIN_ENTRY_BITS : bits;
}

int bits_of(uint64_t entries) { return entries ? 63 - __builtin_clzll(entries) : 0; }

// Aligned to the large page (or to its own size when smaller) so that large
// pages can back all of it. Not yet written: set_hash_size clears it, on as
// many threads as search, unless it is zero pages at start-up. *zero_pages:
// the system gave pages never written.
hash_entry_t* allocate_entries(int bits, bool* zero_pages) {
  *zero_pages = false;
  const uint64_t bytes = (uint64_t(1) << bits) * sizeof(hash_entry_t);
  if (bytes > SIZE_MAX) return nullptr;  // more than a 32-bit address space (WebAssembly) holds
  const uint64_t align = bytes < LARGE_PAGE ? bytes : LARGE_PAGE;  // both powers of two
  void* raw = allocate_aligned(bytes, align, zero_pages);
  if (raw && align == LARGE_PAGE) advise_large_pages(raw, bytes);
  return static_cast<hash_entry_t*>(raw);
}

// Clearing writes memory as fast as the threads can: each clears a slice of
// at least CLEAR_SLICE_BYTES (below that a thread costs more than it saves).
constexpr uint64_t CLEAR_SLICE_BYTES = uint64_t(32) << 20;

// An entry is two lock-free 64-bit atomics whose representation is their
// value, so zero bytes are zero words; the library's fill writes a block this
// large past the caches, about three times as fast as a loop of word stores.
static_assert(std::atomic<uint64_t>::is_always_lock_free && sizeof(hash_entry_t) == 2 * sizeof(uint64_t));

void clear_slice(int slice, int slices) {
  const uint64_t entries = hash_store.mask + 1, per = entries / static_cast<uint64_t>(slices);
  hash_entry_t* begin = hash_store.table + per * static_cast<uint64_t>(slice);
  const uint64_t n = slice == slices - 1 ? entries - per * static_cast<uint64_t>(slice) : per;
  std::memset(static_cast<void*>(begin), 0, n * sizeof(hash_entry_t));
}

// The last resort when not even 1 MB can be allocated: a static 1 MB table
// (zero pages until used), so the engine always has a working table.
hash_entry_t fallback_table[uint64_t(1) << MIN_ENTRY_BITS];

void release_table() {
  if (hash_store.table != fallback_table) free_aligned(hash_store.table, hash_store.size);  // no destruction needed
  hash_store.table = nullptr;
}

void install(hash_entry_t* table, int bits) {
  uint64_t entries = uint64_t(1) << bits;
  hash_store.table = table;
  hash_store.size = entries * sizeof(hash_entry_t);
  hash_store.mask = entries - 1;
}

}  // namespace

void clear_hash_table() {
  if (hash_store.table) {
    const uint64_t most = hash_store.size / CLEAR_SLICE_BYTES;
    const int threads = search_settings.max_threads > 1 ? search_settings.max_threads : 1;
    run_in_parallel(most < static_cast<uint64_t>(threads) ? (most ? static_cast<int>(most) : 1) : threads, clear_slice);
  }
  hash_store.generation = 0;
}

hash_size_t set_hash_size(uint64_t megabytes, bool commit) {
  int want = entry_bits_for(megabytes);
  int old_bits = hash_store.table ? bits_of(hash_store.mask + 1) : 0;

  bool zero_pages = false;
  hash_entry_t* table = allocate_entries(want, &zero_pages);
  if (table) {
    release_table();
    install(table, want);
  } else {
    // The old table may be what stands in the way: give it back and retry,
    // then fall back to the old size, or at start-up to halved sizes.
    release_table();
    int got = MIN_ENTRY_BITS;
    if ((table = allocate_entries(want, &zero_pages)) != nullptr) {
      got = want;
    } else {
      for (int b = old_bits ? old_bits : want - 1; b >= MIN_ENTRY_BITS; --b) {
        if ((table = allocate_entries(b, &zero_pages)) != nullptr) {
          got = b;
          break;
        }
      }
    }
    if (!table) table = fallback_table;  // written before, perhaps
    install(table, got);
  }

  if (commit || !zero_pages)
    clear_hash_table();
  else
    hash_store.generation = 0;
  return {(uint64_t(16) << want) >> 20, hash_store.size >> 20};
}

void set_hash_data(uint64_t key, move_t move, int score, int static_eval, int depth, int bound, int ply) {
  hash_entry_t& e = hash_entry_for(key);
  uint64_t old_data = e.data.load(std::memory_order_relaxed);
  uint64_t old_check = e.check.load(std::memory_order_relaxed);
  uint64_t g = static_cast<uint64_t>(hash_store.generation & 63);
  // Replacement: an entry of another position stays when it is deeper and of
  // this generation; anything else gives way.
  if ((old_check ^ key) != old_data && hash_depth(old_data) > depth &&
      static_cast<uint64_t>(hash_generation(old_data)) == g)
    return;
  uint64_t data = static_cast<uint64_t>(move & 0xffff) |
                  static_cast<uint64_t>(static_cast<uint16_t>(score_to_hash(score, ply))) << 16 |
                  static_cast<uint64_t>(static_cast<uint16_t>(static_eval)) << 32 |
                  static_cast<uint64_t>(static_cast<uint8_t>(depth)) << 48 | static_cast<uint64_t>(bound & 3) << 56 |
                  g << 58;
  e.data.store(data, std::memory_order_relaxed);
  e.check.store(key ^ data, std::memory_order_relaxed);
}

void set_hash_eval(uint64_t key, int static_eval) {
  set_hash_data(key, 0, 0, static_eval, EVAL_ONLY_DEPTH, BOUND_NONE, 0);
}

uint64_t get_hash_data(const position_t& pos) {
  const hash_entry_t& e = hash_entry_for(pos.hash_key);
  uint64_t data = e.data.load(std::memory_order_relaxed);
  uint64_t check = e.check.load(std::memory_order_relaxed);
  if ((check ^ pos.hash_key) != data) return 0;
  move_t m = hash_move(data);
  if ((m & MOVE_MASK) == 0) return data;
  return is_pseudo_legal(*pos.board, m) ? data : 0;
}

int hash_full_per_mille() {
  const int generation = hash_store.generation & 63;
  int used = 0;
  for (int i = 0; i < HASH_FULL_SAMPLE; ++i) {
    const uint64_t data = hash_store.table[i].data.load(std::memory_order_relaxed);
    used += data != 0 && hash_generation(data) == generation;
  }
  return used;
}

}  // namespace varnok
