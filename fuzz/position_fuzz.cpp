// fuzz/position_fuzz.cpp: arbitrary "position" commands, each followed by
// "perft 2" and a short search. The first byte picks the command ("position
// fen <text>" or "position startpos moves <text>"), the rest up to the first
// newline is the text. Checked after each input:
// - the game position agrees with itself (fuzz_env.h check_state);
// - "perft 2" equals a count made without the generators (every origin,
//   destination and promotion through is_pseudo_legal and legal_move);
// - the search answers with one "bestmove" that is legal, or "(none)" exactly
//   when there is no legal move.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/fen.h"
#include "core/make_move.h"
#include "core/move_text.h"
#include "fuzz/fuzz_env.h"
#include "search/search_control.h"
#include "search/search_state.h"
#include "uci/uci.h"

using namespace varnok;

namespace {

[[noreturn]] void fail(const std::string& what, const std::string& command, const std::string& output) {
  std::fprintf(stderr, "%s\n--- command ---\n%s--- engine output ---\n%s\n", what.c_str(), command.c_str(),
               output.c_str());
  std::abort();
}

uint64_t brute_force_perft2(position_t& pos) {
  move_t root[MAX_MOVES], replies[MAX_MOVES];
  const int n = varnok_fuzz::brute_force_moves(*pos.board, root);
  uint64_t leaves = 0;
  for (int i = 0; i < n; ++i) {
    make_move(pos, root[i]);
    leaves += static_cast<uint64_t>(varnok_fuzz::brute_force_moves(*pos.board, replies, true));
    take_back(pos);
  }
  return leaves;
}

std::string line_starting(const std::string& output, const char* prefix) {
  for (size_t at = 0; at < output.size();) {
    size_t end = output.find('\n', at);
    if (end == std::string::npos) end = output.size();
    if (output.compare(at, std::strlen(prefix), prefix) == 0) return output.substr(at, end - at);
    at = end + 1;
  }
  return "";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  varnok_fuzz::start_engine_in_process();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  text = text.substr(0, text.find_first_of(std::string("\n\0", 2)));
  const std::string command = ((data[0] & 1) ? "position startpos moves " : "position fen ") + text + "\n";

  uci_command(command.c_str());
  position_t& game = *search_settings.position;
  std::string output = varnok_fuzz::take_output();
  const std::string state = varnok_fuzz::check_state(game);
  if (!state.empty()) fail("game position: " + state, command, output);

  uci_command("perft 2\n");
  output = varnok_fuzz::take_output();
  const std::string expected = "perft(2)=" + std::to_string(brute_force_perft2(game)) + ",";
  if (line_starting(output, "perft(").compare(0, expected.size(), expected) != 0)
    fail("perft 2 should start with " + expected, command, output);

  uci_command("go depth 2\n");
  wait_for_search();
  output = varnok_fuzz::take_output();
  const std::string best = line_starting(output, "bestmove ");
  move_t moves[MAX_MOVES];
  const int legal = varnok_fuzz::brute_force_moves(*game.board, moves);
  const size_t word_end = best.find(' ', 9);
  const std::string move = best.substr(9, word_end == std::string::npos ? std::string::npos : word_end - 9);
  if (best.empty()) fail("no bestmove", command, output);
  if (legal == 0 ? move != "(none)" : !parse_legal_move(*game.board, move.c_str(), move.size()))
    fail("bestmove " + move + " with " + std::to_string(legal) + " legal moves", command, output);

  varnok_fuzz::reset_engine(true);
  return 0;
}
