// The engine's entry: build the tables, then run the command loop, or the one
// command given on the command line.
#include "uci/uci.h"

int main(int argc, char** argv) {
  varnok::init_tables();
  if (argc > 1) return varnok::uci_command_line(argc, argv);
  varnok::uci();
  return 0;
}
