// Where the tests find the source tree, the build tree and the programs, and
// a fresh scratch folder per test.
#pragma once
#include <string>

std::string source_path(const std::string& relative);  // under the source tree
std::string binary_path(const std::string& relative);  // under the build tree
// An empty folder of its own for the running test, named after it, inside a
// folder of the test process (created anew by each call with the same name).
std::string scratch_dir(const std::string& name);
