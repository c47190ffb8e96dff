// Reading PNG shots back for comparisons: every pixel as 0xRRGGBB.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // row 0 at the top, width pixels a row

    // 0xRRGGBB at screen row and column; 0xFF000000 outside the picture.
    uint32_t at(int row, int col) const;
};

// Reads any PNG (converted to 8-bit RGB).  False with a message on failure.
bool png_read(const std::string& path, PngImage* image, std::string* error);

// A shot the test expects to read: the picture, or an empty one with the
// reading's failure reported to the running test.
PngImage read_shot(const std::string& path);

// Number of pixels of the given colour inside rows r1..r2, columns c1..c2.
int png_count_colour(const PngImage& image, uint32_t rgb, int r1, int c1, int r2, int c2);
