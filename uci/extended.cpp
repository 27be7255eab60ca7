// uci/extended.cpp: the switches and the extended options.
#include "uci/extended.h"

#include <cstring>

#include "core/output.h"
#include "search/search_state.h"

namespace varnok {

const char* const USAGE =
    "usage: varnok [--extended] [bench [depth [threads [hash MB]]] | perft depth | test | any UCI command]\n";

switches_t read_switches(int argc, const char* const* argv) {
  switches_t s;
  for (; s.command_at < argc && std::strncmp(argv[s.command_at], "--", 2) == 0; ++s.command_at) {
    if (std::strcmp(argv[s.command_at], "--extended") == 0) {
      s.extended = true;
    } else if (s.unknown.empty()) {
      s.unknown = argv[s.command_at];
    }
  }
  return s;
}

void use_extended_options() { search_settings.extended_info = 1; }

bool extended_options() { return search_settings.extended_info != 0; }

std::string extended_option_lines() {
  return "option name MultiPV type spin default 1 min 1 max " + std::to_string(MAX_MULTI_PV) +
         "\noption name Move Overhead type spin default 0 min 0 max " + std::to_string(MAX_MOVE_OVERHEAD_MS) +
         "\noption name Clear Hash type button\n";
}

namespace {

int clamped(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

void set_multi_pv_option(int n) {
  search_settings.multi_pv = clamped(n, 1, MAX_MULTI_PV);
  print_line("multipv=%d\n", search_settings.multi_pv);
}

void set_move_overhead_option(int ms) {
  search_settings.move_overhead = clamped(ms, 0, MAX_MOVE_OVERHEAD_MS);
  print_line("move overhead=%d\n", search_settings.move_overhead);
}

}  // namespace varnok
