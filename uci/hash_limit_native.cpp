// uci/hash_limit_native.cpp: the Hash the native builds offer.
#include "uci/hash_limit.h"

namespace varnok {

const int HASH_OPTION_MAX_MB = 32768;

}  // namespace varnok
