// The engine's entry: the switches first, then the command loop, or the one
// command given on the command line; both start the engine (uci/engine.h)
// after the banner.
#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "core/cpu_check.h"
#include "uci/extended.h"
#include "uci/uci.h"

int main(int argc, char** argv) {
#ifdef _WIN32
  // The same bytes in and out as everywhere else: a line ends in "\n" (a
  // carriage return before it is read past), and no byte ends the input early.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  const varnok::switches_t switches = varnok::read_switches(argc, argv);
  if (!switches.unknown.empty()) {
    std::fprintf(stderr, "unknown switch: %s\n%s", switches.unknown.c_str(), varnok::USAGE);
    return 2;
  }
  if (!varnok::processor_supports_build()) return 1;
  if (switches.extended) varnok::use_extended_options();
  if (switches.command_at < argc)
    return varnok::uci_command_line(argc - switches.command_at, argv + switches.command_at);
  varnok::uci();
  return 0;
}
