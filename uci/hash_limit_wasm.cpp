// uci/hash_limit_wasm.cpp: the Hash the WebAssembly builds offer. Their memory
// ends at 2 GB (the makefile's MAXIMUM_MEMORY); the table is a power of two of
// MB, and 2048 MB would leave nothing for the rest, so 1024 MB is the most.
#include "uci/hash_limit.h"

namespace varnok {

const int HASH_OPTION_MAX_MB = 1024;

}  // namespace varnok
