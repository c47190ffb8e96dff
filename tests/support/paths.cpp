#include "tests/support/paths.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <filesystem>
#include <string>

std::string source_path(const std::string& relative) { return std::string(TANO_SOURCE_DIR) + "/" + relative; }

std::string binary_path(const std::string& relative) { return std::string(TANO_BINARY_DIR) + "/" + relative; }

// The folder lies in a folder of the test process's own, named by its
// process number (a valid DOS name): two runs of the same test at once never
// share a folder, and no other test process creates or removes folders
// beside it, which could change the DOS alias of its long name while the
// test runs.
std::string scratch_dir(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(TANO_TEST_TMP) / std::to_string(getpid()) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

namespace {

std::filesystem::path dos_process_dir() {
    char name[32];
    std::snprintf(name, sizeof name, "td%x", static_cast<unsigned>(getpid()));
    return std::filesystem::path("/tmp") / name;
}

void remove_dos_process_dir() {
    std::error_code ignored;
    std::filesystem::remove_all(dos_process_dir(), ignored);
}

}  // namespace

std::string dos_scratch_dir(const std::string& name) {
    static const bool registered = [] {
        remove_dos_process_dir();  // one left by an earlier process of this number
        std::atexit(remove_dos_process_dir);
        return true;
    }();
    (void)registered;
    std::filesystem::path dir = dos_process_dir() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}
