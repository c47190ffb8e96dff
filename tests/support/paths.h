// Where the tests find the source tree, the build tree and the programs, and
// a fresh scratch folder per test.
#pragma once
#include <string>

std::string source_path(const std::string& relative);  // under the source tree
std::string binary_path(const std::string& relative);  // under the build tree
// An empty folder of its own for the running test, named after it, inside a
// folder of the test process (created anew by each call with the same name).
std::string scratch_dir(const std::string& name);
// An empty folder whose whole host path the program takes as a DOS path
// (every component a DOS name of the program's file-name characters, no
// alias that other processes could change): /tmp/td<process number in
// hex>/<name>, name itself a DOS name.  The process folder is removed when
// the test process ends.
std::string dos_scratch_dir(const std::string& name);
