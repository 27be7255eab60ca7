// uci/uci.h: start-up of the tables and the UCI command loop.
#pragma once

namespace varnok {

// Build every precomputed table, in start-up order. Called once by main (and
// by the test runner) before anything else.
void init_tables();

// The command loop: owns the game position, reads lines until "quit".
void uci();

}  // namespace varnok
