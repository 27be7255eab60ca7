// tests/uci/engine_process.h: drive the built engine binary over pipes.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnok_test {

// Time limits of protocol tests are multiplied by this: sanitizer builds
// search several times slower.
#ifdef VARNOK_SANITIZED
constexpr int SLOW = 5;
#else
constexpr int SLOW = 1;
#endif

struct engine_process_t {
  int pid = -1;
  int to_engine = -1;    // write end of the engine's stdin
  int from_engine = -1;  // read end of the engine's stdout
  std::string pending;   // bytes read but not yet returned as lines
};

// Start the engine binary built with the tests, with command-line arguments
// when given (their standard error then joins the output too).
engine_process_t start_engine(const std::vector<std::string>& args = {});

// Start the engine and read its three start-up lines; with `threads` other
// than 1, set that many search threads and read the reply as well.
engine_process_t started_engine(int threads = 1);

// A protocol test against one engine: SetUp starts it (started_engine),
// TearDown sends "quit" and expects it to end with status 0 within quit_ms, so
// that no engine outlives its test, whatever failed in it.
class engine_test_t : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  engine_process_t e;
  int quit_ms = 10000;
};

// Start the engine binary with its address space limited to `bytes` (set in
// the child before it runs the engine, as "ulimit -v" does); its standard
// error joins the output.
engine_process_t start_engine_with_address_limit(unsigned long long bytes);

#ifdef __linux__
// Start the engine binary allowed to run on one processor only (the first
// this test may use), as "taskset -c N" does; its standard error joins the output.
engine_process_t start_engine_on_one_processor();

// The processor time so far (clock ticks, from /proc) of the engine's
// `newest` threads, the last created (the helpers of the last Threads
// setting), oldest first; empty when it cannot be read.
std::vector<long long> newest_threads_ticks(const engine_process_t& e, int newest);
#endif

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
std::vector<std::string> run_command_line(const std::vector<std::string>& args, int* status, int timeout_ms = 60000);

}  // namespace varnok_test
