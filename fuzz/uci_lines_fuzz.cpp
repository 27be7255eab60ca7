// fuzz/uci_lines_fuzz.cpp: arbitrary bytes fed to the command loop as input
// lines, the way the engine reads them (pieces of at most 65,535 characters,
// each ending at a newline when there is one). Searches, perft and the
// options are capped (fuzz_env.h); "quit" ends the input, not the process.
// After each input every search is stopped and joined, and then every "go"
// must have had exactly one "bestmove" line, every "isready" one "readyok",
// and the game position must still agree with itself.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_env.h"
#include "search/search_control.h"
#include "search/search_state.h"
#include "uci/uci.h"

namespace {

size_t count_lines(const std::string& text, const std::string& prefix, bool whole) {
  size_t n = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    if (whole ? line == prefix : line.compare(0, prefix.size(), prefix) == 0) ++n;
    at = end + 1;
  }
  return n;
}

[[noreturn]] void fail(const char* what, const std::string& output) {
  std::fprintf(stderr, "%s\n--- engine output ---\n%s\n", what, output.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  varnok_fuzz::start_engine_in_process();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t LINE_ROOM = 65535;
  const std::string input(reinterpret_cast<const char*>(data), size);
  size_t goes = 0, readies = 0;
  for (size_t at = 0; at < input.size();) {
    size_t end = input.find('\n', at);
    end = end == std::string::npos ? input.size() : end + 1;
    if (end - at > LINE_ROOM) end = at + LINE_ROOM;
    // The loop sees the line up to its first zero byte, as fgets leaves it.
    const std::string raw = input.substr(at, end - at).c_str();
    at = end;
    if (raw.compare(0, 4, "quit") == 0) break;
    const std::string line = varnok_fuzz::bounded_line(raw);
    if (line.empty()) continue;
    if (line.compare(0, 2, "go") == 0) ++goes;
    if (line.compare(0, 7, "isready") == 0) ++readies;
    if (!varnok::uci_command(line.c_str())) break;
  }
  varnok::stop_command();
  const std::string output = varnok_fuzz::take_output();
  if (count_lines(output, "bestmove ", false) != goes) fail("a go without exactly one bestmove", output);
  if (count_lines(output, "readyok", true) != readies) fail("an isready without exactly one readyok", output);
  const std::string state = varnok_fuzz::check_state(*varnok::search_settings.position);
  if (!state.empty()) fail(("game position: " + state).c_str(), output);
  varnok_fuzz::reset_engine(goes > 0);
  return 0;
}
