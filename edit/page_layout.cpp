// The page outline and the page boundary, Re-page and the page moves.
//
// The outline is drawn in exclusive-or: it is taken away by drawing it again
// at its old place, unless a redraw (automatic scrolling at the screen
// border) has removed it meanwhile, which screen_redrawn tells.  While
// Re-page runs the page boundaries are off, so no redraw shows the old page.
#include "edit/page_layout.h"

#include "display/pointer.h"
#include "display/redraw.h"
#include "display/view.h"
#include "model/objects.h"
#include "output/print_setup.h"
#include "ui/input.h"

namespace {

// Kit line type of the page outline (pattern 0xE4E4, dash-dot).
const int PAGE_LINE_TYPE = 3;
// The diagram area, diagram units.
const double DIAGRAM_LOW = 100.0;
const double DIAGRAM_HIGH = 14500.0;
// The outline stays this many view units inside the diagram limits.
const double OUTLINE_INSET = 2.0;
// The smallest outline while it is sized, view units.
const int SMALLEST_OUTLINE = 6;
// The range of the reduce/enlarge factor that Re-page sets.
const float SMALLEST_SCALE = 0.4f;
const float LARGEST_SCALE = 4.0f;
const uint8_t ESC = 27;

void hide_pointers() {
    pointer_hide();
    soft_pointer_hide();
}

void show_pointers() {
    pointer_show();
    soft_pointer_show();
}

// A real number truncated toward zero into an int; 0 for a value that is no
// number or infinite (a page of no height at a far zoom has no proportions).
int trunc_int(double v) {
    if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
    return static_cast<int>(v);
}

// Reads a waiting key as the console gives it; the value read last: the
// character, or the scan code of an extended key.
uint8_t read_key_value() {
    uint8_t c = read_console_char();
    if (c == 0) c = read_console_char();
    return c;
}

// The outline's box (view units) while the user moves and sizes it.
struct Outline {
    int top, left, height, width;
    void draw() const { draw_page_outline(top, left, height, width); }
    // Taken away, unless a redraw has done so already.
    void erase() const {
        if (!screen_redrawn) draw();
    }
};

// How a phase of Re-page ended.
enum class Ending { ACCEPT, CANCEL, RESIZE };

// The move phase: the outline's centre follows the pointer, held inside the
// diagram limits.  A key places the page (Esc cancels); a button change
// places it too, or starts the sizing where the printer allows it.
Ending move_outline(Outline& o, double low, double high) {
    for (;;) {
        const EventKind event = wait_event(false, false);
        hide_pointers();
        o.erase();
        if (event == MOTION) {
            o.top = static_cast<int>(pointer_y) - o.height / 2;
            o.left = static_cast<int>(pointer_x) - o.width / 2;
            if (o.top < low) o.top = static_cast<int>(low);
            else if (o.top + o.height > high) o.top = static_cast<int>(high - o.height);
            if (o.left < low) o.left = static_cast<int>(low);
            else if (o.left + o.width > high) o.left = static_cast<int>(high - o.width);
            o.draw();
            screen_redrawn = 0;
            show_pointers();
            continue;
        }
        if (event == KEY) {
            if (read_key_value() == ESC) return Ending::CANCEL;
            diagram.modified = 1;
            return Ending::ACCEPT;
        }
        diagram.modified = 1;
        return (printer_capabilities(printer_setup.printer_type) & CAP_SCALE) ? Ending::RESIZE : Ending::ACCEPT;
    }
}

// The sizing phase: the outline's bottom-right corner follows the pointer.
// The end takes the page's proportions back, following the side that was
// dragged further, and gives the reduce/enlarge factor.
Ending size_outline(Outline& o, double high, float ratio, float base) {
    set_pointer_position(o.top + o.height, o.left + o.width);
    o.draw();
    show_pointers();
    screen_redrawn = 0;
    for (;;) {
        const EventKind event = wait_event(false, false);
        hide_pointers();
        o.erase();
        if (event == MOTION) {
            o.height = static_cast<int>(pointer_y) - o.top;
            o.width = static_cast<int>(pointer_x) - o.left;
            if (o.height < SMALLEST_OUTLINE) o.height = SMALLEST_OUTLINE;
            else if (o.top + o.height > high) o.height = static_cast<int>(high - o.top);
            if (o.width < SMALLEST_OUTLINE) o.width = SMALLEST_OUTLINE;
            else if (o.left + o.width > high) o.width = static_cast<int>(high - o.left);
            o.draw();
            screen_redrawn = 0;
            show_pointers();
            continue;
        }
        if (event == KEY && read_key_value() == ESC) return Ending::CANCEL;
        const int height_for_width = trunc_int(o.width * static_cast<double>(ratio));
        const int width_for_height = trunc_int(o.height / static_cast<double>(ratio));
        if (o.height > height_for_width) o.width = width_for_height;
        else o.height = height_for_width;
        settings.page_scale = static_cast<float>(base / static_cast<double>(o.height));
        if (!(settings.page_scale >= SMALLEST_SCALE)) {
            settings.page_scale = SMALLEST_SCALE;
            beep();
        } else if (settings.page_scale > LARGEST_SCALE) {
            settings.page_scale = LARGEST_SCALE;
            beep();
        }
        return Ending::ACCEPT;
    }
}

}  // namespace

void draw_page_outline(int top, int left, int height, int width) {
    draw_patterned_frame(drawing_colour, top, left, height, width, PAGE_LINE_TYPE);
}

void draw_page_boundary() {
    if (settings.page_origin_y == 0)
        return;
    int16_t height = 0, width = 0;
    page_size_in_view(&height, &width);
    const double z = zoom;
    draw_page_outline(static_cast<int>(z * settings.page_origin_y - 1.0),
                      static_cast<int>(z * settings.page_origin_x - 1.0), height + 2, width + 2);
}

int repage_feature() {
    const float old_zoom = zoom;
    const int16_t old_view_y = view_origin_y, old_view_x = view_origin_x;
    const int16_t old_page_y = settings.page_origin_y, old_page_x = settings.page_origin_x;
    int16_t h = 0, w = 0;
    page_size_in_view(&h, &w);

    // Zoom out until the page fits in half the screen, always measuring the
    // page as it was at the starting zoom.
    const int half_height = screen_height / 2, half_width = screen_width / 2;
    float z = old_zoom;
    if (h > half_height || w > half_width) {
        do {
            z = static_cast<float>(z / static_cast<double>(zoom_step));
        } while (h * static_cast<double>(z) > half_height || w * static_cast<double>(z) > half_width);
    }
    if (z != zoom) set_zoom(z, 0, 0);
    const bool zoomed_out = zoom != old_zoom;

    page_size_in_view(&h, &w);
    const float ratio = static_cast<float>(static_cast<double>(h) / w);
    const float base = static_cast<float>(settings.page_scale * static_cast<double>(h));

    const double zv = zoom;
    Outline o{0, 0, h, w};
    const bool boundaries_on = settings.page_origin_y != 0;
    if (boundaries_on) {
        o.top = static_cast<int>(settings.page_origin_y * zv);
        o.left = static_cast<int>(settings.page_origin_x * zv);
        set_pointer_position(o.top + h / 2, o.left + w / 2);
        draw_page_boundary();
        settings.page_origin_y = 0;
    } else {
        o.top = static_cast<int>(pointer_y) - h / 2;
        o.left = static_cast<int>(pointer_x) - w / 2;
    }
    o.draw();
    screen_redrawn = 0;
    wait_buttons_released(false, false);
    show_pointers();

    const double low = zv * DIAGRAM_LOW + OUTLINE_INSET;
    const double high = zv * DIAGRAM_HIGH - OUTLINE_INSET;
    Ending ending = move_outline(o, low, high);
    if (ending == Ending::RESIZE) ending = size_outline(o, high, ratio, base);

    const bool cancelled = ending == Ending::CANCEL;
    if (cancelled) {
        settings.page_origin_y = old_page_y;
        settings.page_origin_x = old_page_x;
    } else {
        settings.page_origin_y = static_cast<int16_t>(static_cast<int>(o.top / zv + 1.0));
        settings.page_origin_x = static_cast<int16_t>(static_cast<int>(o.left / zv + 1.0));
    }
    draw_page_boundary();
    if (cancelled || zoomed_out) set_zoom(old_zoom, old_view_y, old_view_x);
    return 0;
}

int page_move(int dy, int dx) {
    if (settings.page_origin_y == 0) return 0;
    int16_t h = 0, w = 0;
    page_size_in_view(&h, &w);
    draw_page_boundary();
    const double page_height = h / static_cast<double>(zoom);
    const double page_width = w / static_cast<double>(zoom);
    const int y = static_cast<int>(page_height * dy + settings.page_origin_y);
    const int x = static_cast<int>(page_width * dx + settings.page_origin_x);
    if (y >= DIAGRAM_LOW && y + page_height <= DIAGRAM_HIGH && x >= DIAGRAM_LOW && x + page_width <= DIAGRAM_HIGH) {
        settings.page_origin_y = static_cast<int16_t>(y);
        settings.page_origin_x = static_cast<int16_t>(x);
    }
    draw_page_boundary();
    return 0;
}
