// The test runner starts the engine once, as the engine binary does (without
// its start-up lines), before any test: tables, one thread record, a 16 MB
// table, seeded keys and the start position.
#include <gtest/gtest.h>

#include "core/output.h"
#include "uci/engine.h"

int main(int argc, char** argv) {
  varnok::set_output_muted(true);
  varnok::start_engine(1, 16, 1);
  varnok::set_output_muted(false);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
