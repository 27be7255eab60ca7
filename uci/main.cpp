// The engine's entry: the command loop, or the one command given on the
// command line; both start the engine (uci/engine.h) after the banner.
#include "core/cpu_check.h"
#include "uci/uci.h"

int main(int argc, char** argv) {
  if (!varnok::processor_supports_build()) return 1;
  if (argc > 1) return varnok::uci_command_line(argc, argv);
  varnok::uci();
  return 0;
}
