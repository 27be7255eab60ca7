// tests/uci/engine_process.h: drive the built engine binary over pipes.
#pragma once
#include <string>
#include <vector>

namespace varnok_test {

struct engine_process_t {
  int pid = -1;
  int to_engine = -1;    // write end of the engine's stdin
  int from_engine = -1;  // read end of the engine's stdout
  std::string pending;   // bytes read but not yet returned as lines
};

// Start the engine binary built with the tests, with command-line arguments
// when given (their standard error then joins the output too).
engine_process_t start_engine(const std::vector<std::string>& args = {});

// Send text as it stands (add the newlines yourself).
void send(engine_process_t& e, const std::string& text);

// Next output line without its newline; false on timeout or end of output.
bool read_line(engine_process_t& e, std::string& line, int timeout_ms = 10000);

// Read lines until one starts with `prefix` (returned in *found); all lines read
// are appended to *seen when given. False on timeout or end of output.
bool read_until(engine_process_t& e, const std::string& prefix, std::string* found = nullptr,
                std::vector<std::string>* seen = nullptr, int timeout_ms = 10000);

// Close the engine's stdin, wait for it to end (killing it after timeout_ms);
// returns the exit status, or -1 when it had to be killed.
int finish(engine_process_t& e, int timeout_ms = 10000);

// Run a whole script (normally ending in "quit") and return every output line.
std::vector<std::string> run_script(const std::string& script, int timeout_ms = 20000);

// Start the engine with arguments and no input; return every line it writes
// (standard output and error) and put its exit status in *status (-1 when it
// had to be killed after timeout_ms).
std::vector<std::string> run_command_line(const std::vector<std::string>& args, int* status,
                                          int timeout_ms = 60000);

}  // namespace varnok_test
