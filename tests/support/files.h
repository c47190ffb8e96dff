// Host files as the tests read and write them, and quoting for the few
// shell command lines the tests build.
#pragma once
#include <string>

std::string read_file(const std::string& path);  // the whole file, "" when it cannot be read
void write_file(const std::string& path, const std::string& bytes);
std::string shell_quote(const std::string& text);  // one shell word, in single quotes
