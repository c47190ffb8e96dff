#include "tests/support/paths.h"

#include <unistd.h>

#include <filesystem>
#include <string>

std::string source_path(const std::string& relative) { return std::string(TANO_SOURCE_DIR) + "/" + relative; }

std::string binary_path(const std::string& relative) { return std::string(TANO_BINARY_DIR) + "/" + relative; }

// The folder carries the process number too, so that two runs of the same
// test at once (two ctest runs, or a repeated test) never share one.
std::string scratch_dir(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(TANO_TEST_TMP) / (name + "." + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}
