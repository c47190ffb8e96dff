// Print set-up and page layout: the printer types, the paper table, the page
// geometry, the printer list and the print command.
#include "output/print_setup.h"

#include <cmath>
#include <cstring>

#include "core/panel.h"
#include "display/pointer.h"
#include "display/redraw.h"
#include "display/view.h"
#include "model/objects.h"
#include "output/output_driver.h"
#include "output/png_export.h"
#include "output/raster_driver.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "ui/input.h"
#include "ui/message.h"

PrinterSetup printer_setup = {0, PRINTER_POSTSCRIPT, PAPER_LETTER, 8.5f, 11.0f, ""};
const char* const default_output_file = "TANO.OUT";

char ps_font[50] = "Courier";
int16_t hpgl_test = 0;

const char* const MSG_INVALID_FILE_NAME = "Invalid file name";
const char* const MSG_NEED_PAGE_BOUNDARIES = "Page boundaries must be enabled to print";
const char* const MSG_PRINTER_NOT_READY = "Check printer and try again";
const char* const MSG_CANNOT_OPEN_OUTPUT = "Unable to open print file - check printer or disk";
const char* const MSG_WRITE_FAILED = "Error writing print file - check printer or disk";
const char* const MSG_NO_PRINTER_LIST = "Can't find printers.lst file";
const char* const MSG_NO_OUTPUT_DRIVER = "This printer type has no output driver";

void (*print_show_message)(const char* text) = show_message;
uint8_t printing_in_progress = 0;

// ---------------------------------------------------------------- types and paper

uint8_t printer_capabilities(int printer_type) {
    static const uint8_t capabilities[PRINTER_TYPE_COUNT] = {
        0x20,  // 0 dot-matrix raster
        0x40,  // 1 no output driver
        0x5F,  // 2 PostScript
        0x44,  // 3 MIF
        0x57,  // 4 HP-GL/2 in PCL 5
        0x20,  // 5 PCL raster
        0x1F,  // 6 HP-GL/2 plotter
        0x5F,  // 7 Encapsulated PostScript
        0x1D,  // 8 older HP-GL, first kind
        0x00,  // 9 older HP-GL, second kind
        0x9F,  // 10 SVG file: scale, margins, round circles, paper, landscape
        0x9F,  // 11 PDF file: the same
        0x9A,  // 12 PNG file: margins, paper and landscape shape the page area
    };
    if (printer_type < 0 || printer_type >= PRINTER_TYPE_COUNT) return 0;
    return capabilities[printer_type];
}

bool printer_type_has_output(int printer_type) {
    return (printer_capabilities(printer_type) & CAP_RASTER) || output_driver_exists(printer_type) ||
           printer_type == PRINTER_PNG;
}

const char* default_output_file_of(int printer_type) {
    switch (printer_type) {
    case PRINTER_SVG: return "TANO.SVG";
    case PRINTER_PDF: return "TANO.PDF";
    case PRINTER_PNG: return "TANO.PNG";
    default: return default_output_file;
    }
}

bool printer_type_known(int printer_type) { return printer_type >= 0 && printer_type < PRINTER_TYPE_COUNT; }

const char* const paper_names[PAPER_COUNT] = {
    "LETTER 8.5x11", "LEDGER 11x17", "CUSTOM:", "ANSI A (ISO A4)", "ANSI B (ISO A3)", "ANSI C (ISO A2)",
};

void paper_portrait_size(float* width, float* height) {
    static const float sizes[PAPER_COUNT][2] = {
        {8.5f, 11.0f}, {11.0f, 17.0f}, {0.0f, 0.0f}, {8.3f, 11.7f}, {11.7f, 16.6f}, {16.6f, 23.4f},
    };
    int paper = printer_setup.paper;
    if (paper < 0 || paper >= PAPER_COUNT) paper = PAPER_LETTER;
    float w = sizes[paper][0], h = sizes[paper][1];
    if (paper == PAPER_CUSTOM) {
        w = printer_setup.custom_width;
        h = printer_setup.custom_height;
    }
    // A dimension below 1.5 inches is used as 1.5 (also a NaN from a
    // damaged settings file).
    if (!(w >= 1.5f)) w = 1.5f;
    if (!(h >= 1.5f)) h = 1.5f;
    *width = w;
    *height = h;
}

// ---------------------------------------------------------------- page geometry

float paper_width, paper_height;
float printable_width, printable_height;
float printable_width_pt, printable_height_pt;

// Fits one pair of opposite margins to a paper dimension: when they leave
// less than half an inch, the second margin is cut down, or both become half
// an inch when the first alone leaves less.  True when a margin changed.
static bool fit_margins(float paper, float& first, float& second) {
    if (!((double)first + (double)second + 0.5 > (double)paper)) return false;
    if ((double)paper - (double)first < 0.5) {
        first = 0.5f;
        second = 0.5f;
    } else {
        second = (float)((double)paper - (double)first - 0.5);
    }
    return true;
}

// Paper size after the orientation swap, the margins made to fit, the
// printable area in inches and in points.
bool page_geometry_update() {
    float w, h;
    paper_portrait_size(&w, &h);
    paper_width = w;
    paper_height = h;
    if (settings.orientation == 1) {
        paper_width = h;
        paper_height = w;
    }
    bool changed = fit_margins(paper_width, settings.margin_left, settings.margin_right);
    if (fit_margins(paper_height, settings.margin_top, settings.margin_bottom)) changed = true;
    printable_width = (float)((double)paper_width - (double)settings.margin_left - (double)settings.margin_right);
    printable_height = (float)((double)paper_height - (double)settings.margin_top - (double)settings.margin_bottom);
    printable_width_pt = (float)((double)printable_width * 72.0);
    printable_height_pt = (float)((double)printable_height * 72.0);
    return changed;
}

// A view size as a 16-bit value, truncated toward zero; out-of-range
// values (from absurd settings) are held at the 16-bit limits.
static int16_t to_view_units(double value) {
    value = std::trunc(value);
    if (!(value > -32768.0)) return -32768;
    if (value > 32767.0) return 32767;
    return (int16_t)value;
}

// Raster types print a fixed window of the screen picture (64.66 rows and
// 120 columns per inch, at most 711 by 960); the vector types print 0.96
// point per view unit down and 0.72 across.  Both are then divided by the
// reduce/enlarge factor.
void page_size_in_view(int16_t* height, int16_t* width) {
    double zoom_value = settings.zoom;
    int16_t h, w;
    if (printer_capabilities(printer_setup.printer_type) & CAP_RASTER) {
        float rows = (float)std::fmin((double)printable_height * 64.66, 711.0);
        float columns = (float)std::fmin((double)printable_width * 120.0, 960.0);
        h = to_view_units((double)rows * zoom_value);
        w = to_view_units((double)columns * zoom_value);
    } else {
        h = to_view_units(std::trunc((double)printable_height_pt) / 0.96 * zoom_value);
        w = to_view_units(std::trunc((double)printable_width_pt) / 0.72 * zoom_value);
    }
    double scale = settings.page_scale;
    *height = to_view_units((double)h / scale);
    *width = to_view_units((double)w / scale);
}

// ---------------------------------------------------------------- printer list

static bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Reads the whole file into one buffer and takes the lines apart in place,
// as the scan format "%d\t%[^\n]\n" does: white space, a decimal number,
// white space, the rest of the line (at least one character), white space.
// Every name is moved down to follow the previous one; since a number
// precedes it, a name never overtakes the text still to be read.
bool read_printer_list(DosFile* file, PrinterList* list) {
    list->count = 0;
    list->buffer = nullptr;
    long size = -1;
    if (dos_fseek(file, 0, 2) == 0) size = dos_ftell(file);
    if (size < 0 || dos_fseek(file, 0, 0) != 0) return false;
    char* buffer = static_cast<char*>(dos_alloc((size_t)size + 1));
    if (!buffer) return false;
    size_t length = dos_fread(buffer, (size_t)size, file);
    buffer[length] = 0;
    list->buffer = buffer;

    const char* in = buffer;
    const char* end = buffer + length;
    char* out = buffer;
    while (list->count < PRINTER_LIST_MAX) {
        while (in < end && is_space(*in)) in++;
        bool negative = false;
        if (in < end && (*in == '+' || *in == '-')) negative = *in++ == '-';
        if (!(in < end && *in >= '0' && *in <= '9')) break;
        long value = 0;
        while (in < end && *in >= '0' && *in <= '9') {
            if (value < 100000) value = value * 10 + (*in - '0');
            in++;
        }
        if (negative) value = -value;
        while (in < end && is_space(*in)) in++;
        const char* name = in;
        while (in < end && *in != '\n' && *in != 0) in++;
        if (in == name) break;
        size_t name_length = (size_t)(in - name);
        std::memmove(out, name, name_length);
        list->names[list->count] = out;
        list->types[list->count] = (int16_t)(value > 32767 ? 32767 : value < -32768 ? -32768 : value);
        list->count++;
        out += name_length;
        *out++ = 0;
        while (in < end && is_space(*in)) in++;
    }
    return true;
}

void free_printer_list(PrinterList* list) {
    dos_free(list->buffer);
    list->buffer = nullptr;
    list->count = 0;
}

// ---------------------------------------------------------------- dialogs

// ---------------------------------------------------------------- the print command

static const char* report(const char* message) {
    if (print_show_message) print_show_message(message);
    return message;
}

// The printer port number 1..3 when port names one exactly, else 0.
static int printer_port_number(const char* port) {
    if (std::strncmp(port, "LPT", 3) == 0 && port[3] >= '1' && port[3] <= '3' && port[4] == 0)
        return port[3] - '0';
    return 0;
}

const char* print_destination() {
    const char* port = printer_setup.port;
    if ((printer_capabilities(printer_setup.printer_type) & CAP_FILE_ONLY) &&
        (port[0] == 0 || printer_port_number(port) != 0))
        return default_output_file_of(printer_setup.printer_type);
    return port;
}

bool print_document(DosFile* stream) {
    int type = printer_setup.printer_type;
    output_stream = stream;
    if (printer_capabilities(type) & CAP_RASTER) {
        raster_print();
    } else if (type == PRINTER_PNG) {
        png_print();
    } else {
        if (!install_output_driver(type)) return false;
        page_size_in_view(&printed_height, &printed_width);
        printed_origin_y = settings.page_origin_y;
        printed_origin_x = settings.page_origin_x;
        output_diagram();
    }
    output_flush();  // every byte in the stream before the caller looks at it
    return true;
}

// The four checks, the output opened in the mode of the printer type, and
// the print from the page origin.  A stream that failed a write or its
// close is reported after the print.
const char* print_diagram() {
    const char* port = print_destination();
    if (!is_valid_path(port)) return report(MSG_INVALID_FILE_NAME);
    if (settings.page_origin_y == 0) return report(MSG_NEED_PAGE_BOUNDARIES);
    int port_number = printer_port_number(port);
    if (port_number != 0 && (bios_printer_status(port_number - 1) & 0xB9) != 0x90)
        return report(MSG_PRINTER_NOT_READY);
    int type = printer_setup.printer_type;
    uint8_t capabilities = printer_capabilities(type);
    if (!printer_type_has_output(type)) return report(MSG_NO_OUTPUT_DRIVER);
    bool text_mode = (capabilities & CAP_TEXT_MODE) != 0;
    const char* mode = text_mode ? "wt" : "wb";
    // An output file is replaced whole: a print that fails to be written
    // leaves the file as it was.  A device (the printer ports, NUL, PRN) is
    // no file to replace and is opened as it is.
    bool replacing = true;
    DosFile* stream = dos_replace_open(port, mode, 0);
    if (!stream) {
        uint8_t attributes = 0;
        replacing = false;
        if (dos_get_attributes(port, &attributes) == DOS_E_FILE_NOT_FOUND) stream = dos_fopen(port, mode);
    }
    if (!stream) return report(MSG_CANNOT_OPEN_OUTPUT);
    if (!text_mode) {
        uint16_t info = 0;
        if (dos_device_information(stream, &info) == 0 && (info & DOS_DEV_CHARACTER) && !(info & DOS_DEV_RAW))
            dos_set_raw_mode(stream);
    }

    print_from_page_origin(stream);
    bool failed = dos_ferror(stream) != 0;
    if (!replacing) {
        if (dos_fclose(stream) != 0) failed = true;
    } else if (failed) {
        dos_replace_abandon(stream);
    } else if (dos_replace_commit(stream, nullptr) != 0) {
        failed = true;
    }
    output_stream = nullptr;
    if (failed) return report(MSG_WRITE_FAILED);
    return nullptr;
}

void print_from_page_origin(DosFile* stream) {
    float old_zoom = zoom;
    int16_t old_origin_y = view_origin_y, old_origin_x = view_origin_x;
    uint8_t panel_was_shown = panel_shown;
    bool zoom_changed = old_zoom != 1.0f;
    print_at_page_origin(stream);

    // Back to the view as it was.
    if (zoom_changed) set_zoom(old_zoom, old_origin_y, old_origin_x);
    set_view_origin(old_origin_y, old_origin_x);
    read_pointer();
    if (panel_shown != panel_was_shown) {
        panel_shown = 1;
        drawing_right = (int16_t)(drawing_right - PANEL_WIDTH);
        panel_draw();
    }
    redraw_view();
}

void print_at_page_origin(DosFile* stream) {
    // Zoom 1.0 at the page origin, the busy pointer.
    if (zoom != 1.0f) set_zoom(1.0f, 0, 0);
    set_view_origin(settings.page_origin_y, settings.page_origin_x);
    read_pointer();
    printing_in_progress = 1;
    PointerShape old_shape = current_pointer_shape();
    set_pointer_shape(POINTER_BUSY);

    print_document(stream);

    printing_in_progress = 0;
    set_pointer_shape(old_shape);
}
