/*
 * Runs the engine as a child process and talks to it through two pipes, one for its input and one
 * for its output. A start function returns an engine_process_t, which holds the process id, the
 * test's pipe ends and the text read but not yet handed out. Commands go out through send, replies
 * come back line by line through read_line and read_until, and finish reaps the process. The
 * one-shot helpers run that whole sequence themselves.
 */
#include "uci/engine_process.h"

#include <dirent.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>
#include <vector>

extern char** environ;

namespace varnok_test {

namespace {

// The test's ends of the two pipes once the engine has been started with the others.
engine_process_t parent_side(engine_process_t e, const int in[2], const int out[2]) {
  // The engine's ends must not stay open here: while the test held out[1], reading would never
  // reach end of output after the engine exits.
  close(in[0]);
  close(out[1]);
  e.to_engine = in[1];
  e.from_engine = out[0];
  // Writing to an engine that has ended then fails with an error, which send handles, instead of
  // killing the test runner.
  signal(SIGPIPE, SIG_IGN);
  return e;
}

}  // namespace

engine_process_t start_engine(const std::vector<std::string>& args) {
  int in[2], out[2];
  engine_process_t e;
  if (pipe(in) != 0 || pipe(out) != 0) return e;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  if (!args.empty()) posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  // An engine that kept in[1] would hold its own input open and never see its end when finish
  // closes the test's side.
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<char*> argv = {const_cast<char*>(VARNOK_BINARY)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, VARNOK_BINARY, &actions, nullptr, argv.data(), environ) == 0) e.pid = pid;
  posix_spawn_file_actions_destroy(&actions);
  return parent_side(e, in, out);
}

namespace {

// The engine in a forked child that first applies `limit` to itself (rlimits
// and affinity pass on to the engine and its threads); its standard error
// joins the output.
template <typename limit_t>
engine_process_t start_limited_engine(const limit_t& limit) {
  int in[2], out[2];
  engine_process_t e;
  if (pipe(in) != 0 || pipe(out) != 0) return e;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(in[0]);
    close(in[1]);
    close(out[0]);
    close(out[1]);
    limit();
    execl(VARNOK_BINARY, VARNOK_BINARY, static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit leaves without running the test runner's exit handlers or
    // flushing its copied buffers.
    _exit(127);
  }
  e.pid = pid;
  return parent_side(e, in, out);
}

}  // namespace

engine_process_t start_engine_with_address_limit(unsigned long long bytes) {
  return start_limited_engine([bytes] {
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_AS, &limit);
  });
}

#ifdef __linux__
engine_process_t start_engine_on_one_processor() {
  cpu_set_t mine, one;
  CPU_ZERO(&one);
  if (sched_getaffinity(0, sizeof mine, &mine) == 0)
    for (int c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &mine)) {
        CPU_SET(c, &one);
        break;
      }
  return start_limited_engine([&one] { sched_setaffinity(0, sizeof one, &one); });
}

std::vector<long long> newest_threads_ticks(const engine_process_t& e, int newest) {
  const std::string tasks = "/proc/" + std::to_string(e.pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (!dir) return {};
  std::vector<std::pair<long, long long>> threads;  // thread id, clock ticks used
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream stat(tasks + "/" + entry->d_name + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The name in parentheses may itself hold blanks or parentheses, so fields are counted from
    // the last ')'. In "12 (a b) S 1", name_end + 2 is the S, which is field 3.
    const size_t name_end = text.rfind(')');
    if (name_end == std::string::npos) continue;
    std::istringstream fields(text.substr(name_end + 2));
    std::string field;
    long long ticks = 0;
    for (int k = 3; k <= 15 && fields >> field; ++k)
      if (k >= 14) ticks += std::atoll(field.c_str());  // utime and stime
    threads.emplace_back(std::atol(entry->d_name), ticks);
  }
  closedir(dir);
  // Pairs sort by thread id first, which stands for age here. With 5 threads and newest 3, the
  // loop starts at index 2; with fewer threads than asked, it returns them all.
  std::sort(threads.begin(), threads.end());
  std::vector<long long> ticks;
  for (size_t i = threads.size() > size_t(newest) ? threads.size() - newest : 0; i < threads.size(); ++i)
    ticks.push_back(threads[i].second);
  return ticks;
}
#endif

void send(engine_process_t& e, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    // A pipe may take only part of the text, so the loop goes on from the first unsent byte.
    ssize_t n = write(e.to_engine, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

bool read_line(engine_process_t& e, std::string& line, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // One read can bring several lines, so buffered ones are handed out first, even when the
    // deadline has passed. An unfinished line stays in pending for the next call.
    if (size_t nl = e.pending.find('\n'); nl != std::string::npos) {
      line = e.pending.substr(0, nl);
      e.pending.erase(0, nl + 1);
      return true;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{e.from_engine, POLLIN, 0};
    // A timeout or an interrupted wait goes back to the deadline check, which decides whether to
    // give up.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buf[4096];
    ssize_t n = read(e.from_engine, buf, sizeof buf);
    if (n <= 0) return false;
    e.pending.append(buf, static_cast<size_t>(n));
  }
}

// The timeout applies to each line, not to the whole wait, so an engine that keeps writing can
// hold this longer than timeout_ms.
bool read_until(engine_process_t& e, const std::string& prefix, std::string* found, std::vector<std::string>* seen,
                int timeout_ms) {
  std::string line;
  while (read_line(e, line, timeout_ms)) {
    if (seen) seen->push_back(line);
    if (line.compare(0, prefix.size(), prefix) == 0) {
      if (found) *found = line;
      return true;
    }
  }
  return false;
}

int finish(engine_process_t& e, int timeout_ms) {
  if (e.to_engine >= 0) close(e.to_engine);
  e.to_engine = -1;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  int result = -1;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(e.pid, &status, WNOHANG) == e.pid) {
      // An exit with status 2 gives 2; an end by signal 11 gives 139, as a shell reports it.
      result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    usleep(2000);
  }
  if (result == -1) {
    kill(e.pid, SIGKILL);
    // Waits without WNOHANG, so that the killed process is reaped and leaves no zombie.
    waitpid(e.pid, &status, 0);
  }
  if (e.from_engine >= 0) close(e.from_engine);
  e.from_engine = -1;
  return result;
}

// Reading stops at end of output or after timeout_ms without a new line, so a script without
// "quit" waits out that time.
std::vector<std::string> run_script(const std::string& script, int timeout_ms) {
  engine_process_t e = start_engine();
  send(e, script);
  std::vector<std::string> lines;
  std::string line;
  while (read_line(e, line, timeout_ms)) lines.push_back(line);
  finish(e, 1000);
  return lines;
}

}  // namespace varnok_test

namespace varnok_test {

std::vector<std::string> run_command_line(const std::vector<std::string>& args, int* status, int timeout_ms) {
  engine_process_t e = start_engine(args);
  close(e.to_engine);
  // Marks the descriptor as closed, so finish won't close a number that may have been reused.
  e.to_engine = -1;
  std::vector<std::string> lines;
  std::string line;
  while (read_line(e, line, timeout_ms)) lines.push_back(line);
  *status = finish(e, 1000);
  return lines;
}

engine_process_t started_engine(int threads) {
  engine_process_t e = start_engine();
  std::string line;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(read_line(e, line)) << "start-up line " << i;
  if (threads != 1) {
    send(e, "setoption name Threads value " + std::to_string(threads) + "\n");
    // Takes the reply off the output, so that a test's first read gets its own answer.
    EXPECT_TRUE(read_until(e, "threads=", &line));
  }
  return e;
}

void engine_test_t::SetUp() { e = started_engine(); }

void engine_test_t::TearDown() {
  send(e, "quit\n");
  EXPECT_EQ(finish(e, quit_ms), 0);
}

}  // namespace varnok_test
