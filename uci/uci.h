// uci/uci.h: start-up of the tables and the UCI command loop.
#pragma once

namespace varnok {

// Build every precomputed table, in start-up order. Called once by main (and
// by the test runner) before anything else.
void init_tables();

// The command loop: owns the game position, reads lines until "quit" or the
// end of input, and ends the process with status 0.
void uci();

// The command loop in pieces, for callers that feed it lines themselves (the
// fuzz targets): uci_init does the start-up (banner, thread record, table, start
// position), uci_command carries out one line as read from the input (newline
// included when there is one) and returns false for "quit", which the caller
// acts on. uci() is uci_init followed by uci_command for every line read.
void uci_init();
bool uci_command(const char* line);

// Started with arguments: the start-up of uci_init, then the arguments joined
// by blanks as one command line; a search it starts runs to its end. Returns
// the exit status: 0 when the command did its work, 1 when it reported an
// error (a bad bench or perft argument, a rejected position, self-test
// errors), 2 for a line that is no command.
int uci_command_line(int argc, const char* const* argv);

}  // namespace varnok
