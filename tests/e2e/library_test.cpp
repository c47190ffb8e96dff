// The figure library shipped in data/: exactly the files the shipped
// TANO.CFG names by its CUSTOM lines, in their order, each exactly what its
// generator writes (so the files never drift from the program that makes
// them), each one custom figure, and each in the distribution folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "model/objects.h"
#include "tests/support/edit_invariants.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"

namespace {

// The values of the CUSTOM lines of a configuration file.
std::vector<std::string> custom_lines(const std::string& text) {
    std::vector<std::string> names;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string key = "CUSTOM = ";
        if (line.compare(0, key.size(), key) == 0) names.push_back(line.substr(key.size()));
    }
    return names;
}

TEST(Library, ShippedFilesAreWhatTheGeneratorWrites) {
    const std::string out = scratch_dir("library");
    for (const auto& e : std::filesystem::directory_iterator(out)) std::filesystem::remove(e.path());
    std::string command = "'" + binary_path("make_library") + "' '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::vector<std::string> names = custom_lines(read_file(source_path("data/TANO.CFG")));
    ASSERT_EQ(names.size(), 8u);
    std::vector<std::string> made;
    for (const auto& e : std::filesystem::directory_iterator(out)) made.push_back(e.path().filename().string());
    EXPECT_EQ(made.size(), names.size()) << "the generator writes the files the configuration names";
    for (const std::string& name : names) {
        const std::string generated = read_file(out + "/" + name);
        ASSERT_FALSE(generated.empty()) << name;
        EXPECT_TRUE(generated == read_file(source_path("data/" + name)))
            << name << ": regenerate with: build/make_library data";
        EXPECT_TRUE(generated == read_file(binary_path("dist/" + name))) << name << " is in the distribution folder";

        // One custom figure: group 1 with one frame; every member locked
        // against selection; the file's next group is 2.
        ASSERT_TRUE(load_diagram_file(out + "/" + name)) << name;
        int frames = 0, members = 0;
        for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
            const Figure* f = static_cast<const Figure*>(n->data);
            EXPECT_EQ(f->group, 1) << name;
            if (f->group_role == 2) {
                ++frames;
                EXPECT_EQ(f->type, INVISIBLE) << name;
                EXPECT_EQ(f->locks, LOCK_TEXT) << name;
            } else {
                ++members;
                EXPECT_EQ(f->locks, LOCK_SELECTION) << name;
            }
        }
        EXPECT_EQ(frames, 1) << name;
        EXPECT_GE(members, 2) << name;
        EXPECT_EQ(settings.next_group, 2) << name;
        empty_diagram();
    }
}

}  // namespace
