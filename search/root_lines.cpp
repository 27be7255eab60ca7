// search/root_lines.cpp: the reported root lines of the main search thread.
#include "search/root_lines.h"

namespace varnok {

root_lines_t root_lines;

void copy_line(move_t* to, const move_t* from) {
  int i = 0;
  for (; i < MAX_PLY - 1 && from[i] != 0; ++i) to[i] = from[i];
  to[i] = 0;
}

}  // namespace varnok
