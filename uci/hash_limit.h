// uci/hash_limit.h: the largest Hash, in MB, that the "uci" reply offers. A
// fact of the build: the native builds offer 32768; the WebAssembly builds,
// whose memory ends at 2 GB, the largest table they can hold
// (uci/wasm/hash_limit.cpp, chosen by the makefile).
#pragma once

namespace varnok {

extern const int HASH_OPTION_MAX_MB;

}  // namespace varnok
