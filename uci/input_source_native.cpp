// uci/input_source_native.cpp: the input of a native build, standard input.
#include <cstdio>

#include "uci/input_source.h"

namespace varnok {

bool read_input_line(char* line, int size) { return std::fgets(line, size, stdin) != nullptr; }

}  // namespace varnok
