// The main of every test executable: a private data home for this process
// before any test runs, so tests that run side by side (ctest -j) never read
// each other's settings or saves. KESTROVA_TEST_HOME names the folder the
// homes are made in (the build's test-home); the home goes with the process.

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/TempDir.h"

int main(int argc, char** argv) {
  const char* parent = std::getenv("KESTROVA_TEST_HOME");
  testsupport::TempHome home(parent ? parent : "");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
