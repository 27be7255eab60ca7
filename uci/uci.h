// uci/uci.h: the UCI command loop. Start-up itself is uci/engine.h, reading
// the input uci/input.h, the "go" command uci/go.h.
#pragma once

namespace varnok {

// The command loop: reads lines (uci/input.h) until "quit" or the end of
// input, carries them out on the game position of uci/engine.h, and ends the
// process with status 0.
void uci();

// The command loop in pieces, for callers that feed it lines themselves (the
// fuzz targets): uci_init prints the banner and starts the engine
// (start_engine: tables, threads, table, keys, start position); uci_command
// carries out one line as read from the input (newline included when there is
// one) and returns false for "quit", which the caller acts on. uci() is
// uci_init followed by uci_command for every line read.
void uci_init();
bool uci_command(const char* line);

// Started with a command line (the arguments after the switches): the
// start-up of uci_init, then the `count` words joined by blanks as one command
// line; a search it starts runs to its end. Returns the exit status: 0 when the
// command did its work, 1 when it reported an error (a bad bench or perft
// argument, a rejected position, self-test errors), 2 for a line that is no
// command.
int uci_command_line(int count, const char* const* words);

}  // namespace varnok
