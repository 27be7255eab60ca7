// The test runner builds the start-up tables once, as main() does, before any test.
#include <gtest/gtest.h>

#include "uci/uci.h"

int main(int argc, char** argv) {
  varnok::init_tables();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
