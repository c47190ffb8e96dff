// The PNG picture of the page area, drawn by the screen's drawing code.
#include "output/png_export.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/panel.h"
#include "display/redraw.h"
#include "display/view.h"
#include "model/objects.h"
#include "output/output_driver.h"
#include "output/print_setup.h"
#include "output/raster_driver.h"
#include "platform/kit.h"

// Draws the page area into a PNG with the screen's own redraw code. png_print moves the view over
// the page tile by tile on the hidden video page, gathers a row of tiles in a band of one byte per
// pixel, packs each row to the PNG's depth and hands it to libpng, whose bytes leave through
// output_write. PngFile carries libpng's state through png_begin, png_row and png_finish, which
// must run in that order. Zoom, drawing page, colour and mode are shared globals, so they are
// saved first and put back at the end.
float png_zoom = 1.0f;

namespace {

// libpng's writing, each step behind its own error return so that no
// caller's state is ever jumped over.
struct PngFile {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Once set it stays set: later rows return at once, and png_finish leaves out the closing
    // chunk but still frees the structures.
    bool failed = false;
};

void write_data(png_structp, png_bytep data, png_size_t length) {
    output_write(reinterpret_cast<const char*>(data), length);
}

// Empty rather than null: given a null flush function, libpng installs its own, which expects a
// stdio FILE as the I/O pointer, and none is passed here.
void flush_data(png_structp) {}

bool png_begin(PngFile& f, int width, int height, int depth, const png_color* palette, int colours) {
    f.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!f.png) {
        f.failed = true;
        return false;
    }
    f.info = png_create_info_struct(f.png);
    if (!f.info || setjmp(png_jmpbuf(f.png))) {
        f.failed = true;
        return false;
    }
    png_set_write_fn(f.png, nullptr, write_data, flush_data);
    png_set_IHDR(f.png, f.info, (png_uint_32)width, (png_uint_32)height, depth, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(f.png, f.info, palette, colours);
    png_write_info(f.png, f.info);
    return true;
}

void png_row(PngFile& f, const uint8_t* packed) {
    // The jump target set in png_begin ended with that function's return, so each row sets its own
    // before libpng can raise an error. Testing failed first also keeps a null png away from
    // png_jmpbuf.
    if (f.failed || setjmp(png_jmpbuf(f.png))) {
        f.failed = true;
        return;
    }
    png_write_row(f.png, packed);
}

void png_finish(PngFile& f) {
    if (f.png && !f.failed && !setjmp(png_jmpbuf(f.png))) png_write_end(f.png, f.info);
    png_destroy_write_struct(&f.png, f.png ? &f.info : nullptr);
}

png_color rgb_entry(uint32_t rgb) {
    return png_color{(png_byte)(rgb >> 16), (png_byte)(rgb >> 8), (png_byte)rgb};
}

}  // namespace

void png_print() {
    // The picture spans every screen column: the panel is hidden, undrawn.
    if (panel_shown) {
        panel_shown = 0;
        drawing_right = (int16_t)(drawing_right + PANEL_WIDTH);
    }
    const float old_zoom = zoom;
    const int16_t old_origin_y = view_origin_y, old_origin_x = view_origin_x;
    const double wanted = png_zoom;
    const bool rezoom = png_zoom != zoom;
    if (rezoom)
        set_zoom(png_zoom, (int16_t)(settings.page_origin_y * wanted), (int16_t)(settings.page_origin_x * wanted));

    // The page area at the zoom: its top-left corner and its size.
    const double z = zoom;
    const int top = (int)(settings.page_origin_y * z), left = (int)(settings.page_origin_x * z);
    int16_t page_height, page_width;
    page_size_in_view(&page_height, &page_width);
    // libpng refuses a width or height of 0, so an empty page still gives one pixel.
    const int height = std::max<int>(page_height, 1), width = std::max<int>(page_width, 1);

    // Black on white: one bit, set where a pixel differs from the
    // background.  In colour: the screen's colour numbers through the
    // palette, four bits (one on the Hercules display).
    const bool colour = output_in_colour != 0;
    const bool hercules = hercules_display();
    png_color palette[16];
    int colours, depth;
    if (!colour) {
        palette[0] = rgb_entry(0xFFFFFF);
        palette[1] = rgb_entry(0x000000);
        colours = 2;
        depth = 1;
    } else if (hercules) {
        palette[0] = rgb_entry(0x000000);
        palette[1] = rgb_entry(0xFFFFFF);
        colours = 2;
        depth = 1;
    } else {
        const uint8_t* registers = kit_palette_registers();
        // Each colour number goes through its palette register first, so the picture follows the
        // palette in force.
        for (int i = 0; i < 16; i++) palette[i] = rgb_entry(kit_ega_rgb(registers[i]));
        colours = 16;
        depth = 4;
    }

    const int16_t old_page = drawing_page;
    const uint16_t old_colour = current_colour, old_mode = current_mode;
    set_drawing_page(1 - kit_display_page());
    current_colour = drawing_colour;
    current_mode = KIT_XOR;

    PngFile file;
    png_begin(file, width, height, depth, palette, colours);
    const int tile_height = screen_height + 1, tile_width = screen_width + 1;
    const uint8_t background = (uint8_t)(background_colour & 15);
    // PNG rows must be written whole and from the top down, so the tiles lying side by side are
    // collected here before any of their rows is packed.
    std::vector<uint8_t> band((size_t)width * tile_height);
    // Rounded up to whole bytes: 10 pixels at depth 1 need 2 bytes, 5 pixels at depth 4 need 3.
    std::vector<uint8_t> packed((size_t)(width * depth + 7) / 8);
    output_running = 1;
    for (int band_top = 0; band_top < height; band_top += tile_height) {
        const int rows = std::min(tile_height, height - band_top);
        std::fill(band.begin(), band.end(), background);
        // One screen of the band after another; a break leaves the rest of
        // the picture as background, so the file is always whole.
        for (int tile_left = 0; tile_left < width && output_running; tile_left += tile_width) {
            if (output_discard_key) output_discard_key();
            if (!output_running) break;
            const int origin_y = top + band_top, origin_x = left + tile_left;
            // The view origin is 16 bits wide; a tile beyond that would wrap to a negative
            // position, so it is left as background.
            if (origin_y > INT16_MAX || origin_x > INT16_MAX) continue;
            set_view_origin((int16_t)origin_y, (int16_t)origin_x);
            raster_redraw();
            const uint8_t* page = kit_page_pixels(drawing_page);
            const int columns = std::min(tile_width, width - tile_left);
            for (int r = 0; r < rows; r++)
                std::memcpy(&band[(size_t)r * width + tile_left], page + (size_t)r * kit_width(), (size_t)columns);
        }
        for (int r = 0; r < rows; r++) {
            const uint8_t* pixels = &band[(size_t)r * width];
            // Pixels are ORed in below, so bits of the previous row must be cleared first.
            std::fill(packed.begin(), packed.end(), 0);
            for (int c = 0; c < width; c++) {
                if (depth == 4) {
                    // PNG puts the leftmost pixel in the high bits: colours 3 and 10 pack to 0x3A.
                    packed[c / 2] |= (uint8_t)((pixels[c] & 15) << (c % 2 ? 0 : 4));
                } else {
                    const bool set = colour ? (pixels[c] & 15) != 0 : pixels[c] != background;
                    // Pixel 9 lands in byte 1 as 0x40.
                    if (set) packed[c / 8] |= (uint8_t)(0x80 >> (c % 8));
                }
            }
            png_row(file, packed.data());
        }
    }
    png_finish(file);

    set_drawing_page(old_page);
    current_colour = old_colour;
    current_mode = old_mode;
    if (rezoom) set_zoom(old_zoom, old_origin_y, old_origin_x);
}
