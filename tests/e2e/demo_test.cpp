// The demonstration diagram shipped in data/ is exactly what its generator
// writes, so the file never drifts from the program that makes it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/files.h"
#include "tests/support/paths.h"

namespace {

TEST(Demo, ShippedDiagramIsWhatTheGeneratorWrites) {
    std::string out = scratch_dir("demo") + "/DEMO.TNO";
    std::string command = "'" + binary_path("make_demo") + "' '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string made = read_file(out), shipped = read_file(source_path("data/DEMO.TNO"));
    ASSERT_FALSE(made.empty());
    EXPECT_TRUE(made == shipped) << "regenerate with: build/make_demo data/DEMO.TNO";
}

}  // namespace
