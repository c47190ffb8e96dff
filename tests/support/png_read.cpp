/*
 * Decodes a PNG through libpng's simplified API into packed 0xRRGGBB pixels, which the lookup and
 * the colour count then read. A failed read leaves its reason in the error string, and read_shot
 * reports that to the running test yet still returns an empty picture.
 */
#include "tests/support/png_read.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cstring>

uint32_t PngImage::at(int row, int col) const {
    // Decoded pixels have a zero top byte, so this value cannot be mistaken for one of them.
    if (row < 0 || col < 0 || row >= height || col >= width) return 0xFF000000u;
    return pixels[static_cast<size_t>(row) * width + col];
}

bool png_read(const std::string& path, PngImage* image, std::string* error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        *error = path + ": " + png.message;
        return false;
    }
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(png));
    // A row stride of 0 means rows without gaps, so pixel i starts at byte 3 * i.
    if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr)) {
        *error = path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    image->width = static_cast<int>(png.width);
    image->height = static_cast<int>(png.height);
    image->pixels.resize(static_cast<size_t>(image->width) * image->height);
    for (size_t i = 0; i < image->pixels.size(); ++i)
        image->pixels[i] = static_cast<uint32_t>(bytes[3 * i]) << 16 | static_cast<uint32_t>(bytes[3 * i + 1]) << 8 |
                           bytes[3 * i + 2];
    png_image_free(&png);
    return true;
}

int png_count_colour(const PngImage& image, uint32_t rgb, int r1, int c1, int r2, int c2) {
    int n = 0;
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            if (image.at(r, c) == rgb) ++n;
    return n;
}

PngImage read_shot(const std::string& path) {
    PngImage image;
    std::string error;
    EXPECT_TRUE(png_read(path, &image, &error)) << error;
    return image;
}
