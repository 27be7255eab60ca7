// The engine's entry: build the tables, then run the command loop.
#include "uci/uci.h"

int main() {
  varnok::init_tables();
  varnok::uci();
  return 0;
}
