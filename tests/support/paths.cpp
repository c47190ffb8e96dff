#include "tests/support/paths.h"

#include <filesystem>

std::string source_path(const std::string& relative) { return std::string(TANO_SOURCE_DIR) + "/" + relative; }

std::string binary_path(const std::string& relative) { return std::string(TANO_BINARY_DIR) + "/" + relative; }

std::string scratch_dir(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(TANO_TEST_TMP) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}
