// The help file the Help feature shows (data/TANO.HLP): every feature that
// is not reserved is listed under its number and name, with the key it
// starts with; the mouse roles are explained; no line is wider than a text
// screen.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/features.h"
#include "tests/support/files.h"
#include "tests/support/paths.h"

namespace {

// Checks the help text against the program's own feature table, so a changed feature name, number
// or default key fails here until the help is changed too. Both tests read the file from the
// source tree. One goes through the features and looks up each one's line, turning key codes into
// words through KEY_NAMES, so a new default key needs an entry there as well. The other searches
// the whole text for fixed phrases, then measures the lines.
std::vector<std::string> help_lines() {
    std::vector<std::string> lines;
    std::istringstream in(read_file(source_path("data/TANO.HLP")));
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// The names of the default keys, as the help writes them.
const std::map<int, std::string> KEY_NAMES = {
    {0x3920, "Space"}, {0x5000, "Down"},   {0x4800, "Up"},     {0x4B00, "Left"},   {0x4D00, "Right"},
    {0x3C00, "F2"},    {0x2100, "F"},      {0x3000, "B"},      {0x3200, "M"},      {0x2000, "D"},
    {0x4900, "PgUp"},  {0x5100, "PgDn"},   {0x4F00, "End"},    {0x5300, "Del"},    {0x5200, "Ins"},
    {0x3D00, "F3"},    {0x1600, "U"},      {0x2E00, "C"},      {0x1E00, "A"},      {0x2600, "L"},
    {0x372A, "grey *"}, {0x4300, "F9"},    {0x4400, "F10"},    {0x2D00, "X"},      {0x1F00, "S"},
    {0x1100, "W"},     {0x1800, "O"},      {0x1900, "P"},      {0x1700, "I"},      {0x3B00, "F1"},
    {0x4200, "F8"},    {0x4100, "F7"},     {0x3F00, "F5"},     {0x4000, "F6"},     {0x1300, "R"},
    {0x4E2B, "grey +"}, {0x2500, "K"},     {0x4700, "Home"},   {0x4A2D, "grey -"}, {0x2400, "J"},
};

TEST(HelpText, ListsEveryFeatureWithItsDefaultKey) {
    // The feature table is shared state, and bindings changed earlier in the process would
    // otherwise be compared with the help.
    reset_feature_bindings();
    std::vector<std::string> lines = help_lines();
    ASSERT_FALSE(lines.empty());
    // Code 0 is skipped; its default key, Ctrl+Esc, is only looked for as text in the next test.
    for (int code = 1; code < FEATURE_COUNT; ++code) {
        std::string name = std::string(feature_name(code)).substr(4);
        if (name == "Reserved") continue;
        SCOPED_TRACE(feature_name(code));
        const std::string* found = nullptr;
        for (const std::string& line : lines) {
            std::istringstream words(line);
            int number = 0;
            // Extraction fails on lines that don't start with a number, which passes over headings
            // and prose.
            if (!(words >> number) || number != code) continue;
            if (line.find(" " + name + " .") != std::string::npos) found = &line;
        }
        // Stops the test here, since found is dereferenced below.
        ASSERT_NE(found, nullptr) << "no line for the feature";
        const Feature& f = feature_table[code];
        if (f.key_code == 0) continue;
        auto key = KEY_NAMES.find(f.key_code);
        ASSERT_NE(key, KEY_NAMES.end());
        std::string want = std::string(f.shift_bits == BIND_ALT ? "Alt+" : f.shift_bits == BIND_CTRL ? "Ctrl+" : "") +
                           key->second;
        // The space in front makes the key match whole: for "F2" the last three characters must be
        // " F2", so a line ending in "Alt+F2" fails, as does one with trailing blanks.
        EXPECT_EQ(found->substr(found->size() - want.size() - 1), " " + want) << *found;
    }
}

TEST(HelpText, ExplainsTheMouseAndFitsATextScreen) {
    std::string text = read_file(source_path("data/TANO.HLP"));
    for (const char* words : {"Right button   SELECT", "Left button    DRAG", "Middle button  MENU", "Ctrl+Esc",
                              "Save Changes?", "Are you sure?", "File exists - overwrite? (Y/N)", "TANOUSER",
                              "TANOHOME"})
        EXPECT_NE(text.find(words), std::string::npos) << words;
    for (const std::string& line : help_lines()) {
        EXPECT_LE(line.size(), 78u) << line;
        // A tab counts as one character in the size above but can fill several columns.
        EXPECT_EQ(line.find('\t'), std::string::npos) << line;
    }
}

}  // namespace
