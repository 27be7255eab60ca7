// uci/hash_limit.h: the largest Hash, in MB, that the "uci" reply offers. A
// fact of the build: the native builds offer 32768; the WebAssembly builds,
// whose memory ends at 2 GB, the largest table they can hold
// (hash_limit_native.cpp and hash_limit_wasm.cpp, chosen by the build).
#pragma once

namespace varnok {

extern const int HASH_OPTION_MAX_MB;

}  // namespace varnok
