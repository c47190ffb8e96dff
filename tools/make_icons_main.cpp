// make_icons: writes the program's desktop icons, drawn from the panel's
// logo (core/logo.cpp), into a folder:
//
//   make_icons FOLDER   writes FOLDER/tanodraw.svg (scalable, drawn on a
//                       128 x 128 grid), FOLDER/tanodraw-48.png and
//                       FOLDER/tanodraw-256.png
//
// The build runs it; the scalable icon shown at 256 pixels is the 256-pixel
// one, pixel for pixel.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/logo.h"

namespace {

// Serves as the picture size, the viewBox and the grid handed to logo_icon_rects, so the
// rectangles' coordinates and the visible area stay in step.
const int SVG_GRID = 128;

// Asks for the logo at the wanted size instead of scaling a finished picture; false when libpng
// could not write the file.
bool write_png(const std::string& path, int size) {
    std::vector<uint32_t> pixels = logo_icon_pixels(size);
    std::vector<uint8_t> bytes(pixels.size() * 3);
    // Unpacks each pixel into red, green, blue order: 0x123456 becomes 0x12, 0x34, 0x56, and bits
    // above the low 24 are dropped by the casts.
    for (size_t i = 0; i < pixels.size(); ++i) {
        bytes[3 * i] = static_cast<uint8_t>(pixels[i] >> 16);
        bytes[3 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        bytes[3 * i + 2] = static_cast<uint8_t>(pixels[i]);
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGB;
    // The row stride of 0 tells libpng that the rows are packed without padding, 3 x size bytes
    // each (144 at size 48), as laid out above.
    bool ok = png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

bool write_svg(const std::string& path) {
    FILE* out = std::fopen(path.c_str(), "w");
    if (!out) return false;
    std::fprintf(out,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" "
                 "shape-rendering=\"crispEdges\">\n"
                 "  <title>TANODRAW</title>\n",
                 SVG_GRID, SVG_GRID, SVG_GRID, SVG_GRID);
    // %06X keeps leading zeros, so 0x0000AA gives the full six digits #0000AA.
    for (const IconRect& r : logo_icon_rects(SVG_GRID))
        std::fprintf(out, "  <rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"#%06X\"/>\n", r.x, r.y,
                     r.width, r.height, static_cast<unsigned>(r.rgb));
    std::fputs("</svg>\n", out);
    bool ok = !std::ferror(out);
    // fclose stands first so that the file is closed even after an earlier write error; it also
    // flushes, so a full disk may show only here.
    return std::fclose(out) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_icons FOLDER\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    // The initializers run in order, so all three files are attempted before any result is looked
    // at.
    struct {
        std::string path;
        bool ok;
    } written[] = {
        {folder + "/tanodraw.svg", write_svg(folder + "/tanodraw.svg")},
        {folder + "/tanodraw-48.png", write_png(folder + "/tanodraw-48.png", 48)},
        {folder + "/tanodraw-256.png", write_png(folder + "/tanodraw-256.png", 256)},
    };
    // Only the first failure is reported; files written successfully stay in the folder.
    for (const auto& w : written) {
        if (!w.ok) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", w.path.c_str());
            return 1;
        }
    }
    return 0;
}
