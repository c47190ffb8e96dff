// The command-line exporter's options and its document: the diagram is
// opened by the editor's own Open, the printer set-up and page settings are
// applied as the print dialogs apply them, and the document is made by the
// very same print as the Print command's.
#include "output/export_command.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <vector>

#include "core/panel.h"
#include "core/startup.h"
#include "display/redraw.h"
#include "display/view.h"
#include "model/diagram_file.h"
#include "model/file_commands.h"
#include "model/objects.h"
#include "output/output_driver.h"
#include "output/png_export.h"
#include "output/print_setup.h"
#include "platform/dos.h"
#include "platform/kit.h"

namespace {

struct NamedType {
    const char* name;
    int type;
};
const NamedType type_names[] = {
    {"ps", PRINTER_POSTSCRIPT}, {"eps", PRINTER_EPS},          {"pcl5", PRINTER_PCL5_HPGL2},
    {"hpgl2", PRINTER_HPGL2},   {"hpgl", PRINTER_HPGL_FIRST},  {"hpgl-old", PRINTER_HPGL_SECOND},
    {"mif", PRINTER_MIF},       {"escp", PRINTER_DOT_MATRIX},  {"pclraster", PRINTER_PCL_RASTER},
    {"svg", PRINTER_SVG},       {"pdf", PRINTER_PDF},          {"png", PRINTER_PNG},
};
const NamedType extensions[] = {
    {"ps", PRINTER_POSTSCRIPT}, {"eps", PRINTER_EPS},   {"mif", PRINTER_MIF},   {"hpgl", PRINTER_HPGL2},
    {"hgl", PRINTER_HPGL2},     {"hpg", PRINTER_HPGL2}, {"plt", PRINTER_HPGL2}, {"pcl", PRINTER_PCL5_HPGL2},
    {"svg", PRINTER_SVG},       {"pdf", PRINTER_PDF},   {"png", PRINTER_PNG},
};

std::string lower(std::string s) {
    for (char& c : s) c = (char)std::tolower((unsigned char)c);
    return s;
}

const char* type_name(int type) {
    for (const NamedType& t : type_names)
        if (t.type == type) return t.name;
    return "?";
}

// A real number that is the whole text.
bool parse_number(const std::string& text, float* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (*end != 0 || !(v > -1e6 && v < 1e6)) return false;
    *value = (float)v;
    return true;
}

// Splits "a,b,c" into its parts.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

bool set_paper(const std::string& value, ExportOptions* o, std::string* error) {
    const std::string v = lower(value);
    const NamedType papers[] = {{"letter", PAPER_LETTER}, {"ledger", PAPER_LEDGER}, {"a4", PAPER_A4},
                                {"a3", PAPER_A3},         {"a2", PAPER_A2}};
    for (const NamedType& p : papers)
        if (v == p.name) {
            o->paper = p.type;
            return true;
        }
    std::vector<std::string> size = split(v, 'x');
    if (size.size() == 2 && parse_number(size[0], &o->custom_width) && parse_number(size[1], &o->custom_height) &&
        o->custom_width >= 1.5f && o->custom_width <= 17.0f && o->custom_height >= 1.5f && o->custom_height <= 17.0f) {
        o->paper = PAPER_CUSTOM;
        return true;
    }
    *error = "unknown paper '" + value + "' (letter, ledger, a4, a3, a2, or WIDTHxHEIGHT in inches from 1.5 to 17)";
    return false;
}

bool set_margins(const std::string& value, ExportOptions* o, std::string* error) {
    std::vector<std::string> parts = split(value, ',');
    float m[4];
    bool ok = parts.size() == 1 || parts.size() == 4;
    for (size_t i = 0; ok && i < parts.size(); i++) ok = parse_number(parts[i], &m[i]) && m[i] >= 0.5f;
    if (!ok) {
        *error = "margins must be one number or LEFT,RIGHT,TOP,BOTTOM, in inches, each at least 0.5";
        return false;
    }
    if (parts.size() == 1) m[1] = m[2] = m[3] = m[0];
    o->margins_given = true;
    o->margin_left = m[0];
    o->margin_right = m[1];
    o->margin_top = m[2];
    o->margin_bottom = m[3];
    return true;
}

// The zoom levels of the editor, from the smallest (1.5 to the power -6,
// shown as 0.0878) to 1.5.
bool set_zoom_option(const std::string& value, ExportOptions* o, std::string* error) {
    float v = 0;
    if (!parse_number(value, &v) || !(v >= 0.08775f && v <= 1.5f)) {
        *error = "zoom must be a number from 0.0878 to 1.5";
        return false;
    }
    o->zoom = v;
    return true;
}

bool set_scale(const std::string& value, ExportOptions* o, std::string* error) {
    char* end = nullptr;
    long v = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != 0 || v < 25 || v > 250) {
        *error = "scale must be a whole percentage from 25 to 250";
        return false;
    }
    o->scale_percent = (int)v;
    return true;
}

// The smallest top and left of the live figures in diagram units; a
// junction point counts as its centre, and the printed outlines that reach
// beyond their box (the parallelogram and the quadrilateral to the left,
// the slant-topped box upwards) count with that reach.  False without
// figures.
bool top_left_of_figures(int16_t* top, int16_t* left) {
    bool any = false;
    int t = 32767, l = 32767;
    list_first(diagram.figures);
    while (Figure* f = static_cast<Figure*>(list_next(diagram.figures))) {
        int ft = f->top, fl = f->left;
        const int h = f->height, w = f->width;
        if (f->type == INVISIBLE && f->connections != 0 && !(f->text && f->text[0])) {
            ft = f->top + f->height / 2;
            fl = f->left + f->width / 2;
        } else if (f->type == PARALLELOGRAM) {
            fl -= std::max(0, std::min(w / 7, h / 7));
        } else if (f->type == QUADRILATERAL) {
            fl -= std::max(0, std::min(h / 7, w / 8));
        } else if (f->type == SLANT_TOPPED_BOX) {
            ft -= std::max(0, std::min(h / 7, w / 8));
        }
        t = std::min(t, ft);
        l = std::min(l, fl);
        any = true;
    }
    if (!any) return false;
    *top = (int16_t)std::max(t, -32768);
    *left = (int16_t)std::max(l, -32768);
    return true;
}

}  // namespace

// Everything, the deleted lists too.  The labels go with the figures lists,
// each from the head, rather than with their connectors: a label freed with
// its connector is looked for along the whole list, which for a diagram of
// many labelled connectors takes time that grows with the square of their
// number.
void free_open_diagram() {
    for (ObjectList* connectors : {&diagram.connectors, &diagram.deleted_connectors})
        for (ListNode* n = list_next_node(*connectors, nullptr); n; n = list_next_node(*connectors, n))
            static_cast<Connector*>(n->data)->label = nullptr;
    while (Connector* c = static_cast<Connector*>(list_first(diagram.connectors))) free_connector(c);
    while (Figure* f = static_cast<Figure*>(list_first(diagram.figures))) free_figure(f);
    while (Connector* c = static_cast<Connector*>(list_first(diagram.deleted_connectors))) free_connector(c);
    while (Figure* f = static_cast<Figure*>(list_first(diagram.deleted_figures))) free_figure(f);
}

// The screen the diagram is opened and printed on: the colour display
// without a window, its colours and palette as start-up sets them, the
// command panel hidden.  The raster types and the PNG picture print what
// is drawn on it; the SVG and PDF files in colour take its colours.
void enter_print_screen() {
    kit_init_colour();
    kit_set_palette(program_palette, 16);
    set_display_mode_constants(KIT_COLOUR);
    const KitColours& c = kit_colour_values();
    background_colour = c.entry[1];
    drawing_colour = (uint16_t)(c.entry[15] ^ background_colour);
    current_colour = drawing_colour;
    current_mode = KIT_XOR;
    panel_shown = 0;
    drawing_right = screen_width;
    kit_set_display_page(0);
    set_drawing_page(0);
    clear_screen();
}

int export_type_by_name(const std::string& name) {
    const std::string n = lower(name);
    for (const NamedType& t : type_names)
        if (n == t.name) return t.type;
    return -1;
}

int export_type_by_extension(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return -1;
    const std::string ext = lower(path.substr(dot + 1));
    for (const NamedType& e : extensions)
        if (ext == e.name) return e.type;
    return -1;
}

const char* export_usage() {
    return "Usage: tanoexport [options] FILE.TNO [OUTPUT]\n"
           "Writes the diagram FILE.TNO as the Print command prints it, to OUTPUT or,\n"
           "without OUTPUT or with OUTPUT '-', to standard output.\n"
           "\n"
           "  -T, --type=TYPE    the output: ps (PostScript), eps (Encapsulated PostScript),\n"
           "                     pcl5 (HP-GL/2 in a PCL 5 printer), hpgl2 (HP-GL/2 plotter),\n"
           "                     hpgl, hpgl-old (the two older HP-GL plotters), mif (MIF text),\n"
           "                     escp (8-pin dot-matrix bit image), pclraster (PCL laser\n"
           "                     printer, raster graphics), svg (SVG drawing), pdf (PDF\n"
           "                     document), png (PNG picture of the screen's drawing);\n"
           "                     without it, from OUTPUT's extension (.ps .eps .mif .svg\n"
           "                     .pdf .png .hpgl .hgl .hpg .plt, and .pcl\n"
           "                     for pcl5)\n"
           "      --paper=PAPER  letter (the default), ledger, a4, a3, a2, or WIDTHxHEIGHT\n"
           "                     in inches\n"
           "      --landscape    print across the paper; --portrait along it\n"
           "      --margins=M    all four margins, or LEFT,RIGHT,TOP,BOTTOM, in inches (at\n"
           "                     least 0.5; the diagram's own by default)\n"
           "      --scale=P      reduce or enlarge to P percent, 25 to 250\n"
           "      --font=NAME    the PostScript font of texts (Courier)\n"
           "      --colour       svg, pdf and png in the screen's colours instead of black\n"
           "                     on white (also --color)\n"
           "      --zoom=Z       the png picture at the editor's zoom Z, 0.0878 to 1.5 (1.0)\n"
           "  -h, --help         this text\n"
           "\n"
           "The page starts at the diagram's page origin, or at the top left of its\n"
           "figures when its page boundaries are off.  Options a printer type does not\n"
           "offer (landscape, paper, margins, scale, colour, zoom) are refused for that\n"
           "type.  The png picture is the page area at the zoom, as the editor draws it.\n";
}

bool parse_export_arguments(int argc, const char* const* argv, ExportOptions* o, std::string* error) {
    std::vector<std::string> positional;
    bool options_end = false;
    for (int i = 0; i < argc; i++) {
        std::string arg = argv[i];
        if (options_end || arg == "-" || arg.empty() || arg[0] != '-') {
            positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_end = true;
            continue;
        }
        // The option's name and its value, given as "--name=value",
        // "--name value", "-Tvalue" or "-T value".
        std::string name = arg, value;
        bool has_value = false;
        if (arg.compare(0, 2, "--") == 0) {
            size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                name = arg.substr(0, eq);
                value = arg.substr(eq + 1);
                has_value = true;
            }
        } else if (arg.size() > 2) {
            name = arg.substr(0, 2);
            value = arg.substr(2);
            has_value = true;
        }
        auto take_value = [&]() -> bool {
            if (has_value) return true;
            if (i + 1 >= argc) {
                *error = "option " + name + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        if (name == "-h" || name == "--help") {
            o->help = true;
        } else if (name == "--landscape" && !has_value) {
            o->orientation = 1;
        } else if (name == "--portrait" && !has_value) {
            o->orientation = 0;
        } else if ((name == "--colour" || name == "--color") && !has_value) {
            o->colour = true;
        } else if (name == "--zoom") {
            if (!take_value() || !set_zoom_option(value, o, error)) return false;
        } else if (name == "-T" || name == "--type") {
            if (!take_value()) return false;
            if (lower(value) == "pcl") {
                // Two printer types speak PCL; the name alone does not say
                // which.
                *error = "output type 'pcl' is ambiguous: -T pcl5 for HP-GL/2 in a PCL 5 printer (as the .pcl "
                         "extension), -T pclraster for PCL raster graphics";
                return false;
            }
            o->printer_type = export_type_by_name(value);
            if (o->printer_type < 0) {
                *error = "unknown output type '" + value +
                         "' (ps, eps, pcl5, hpgl2, hpgl, hpgl-old, mif, escp, pclraster, svg, pdf, png)";
                return false;
            }
        } else if (name == "--paper") {
            if (!take_value() || !set_paper(value, o, error)) return false;
        } else if (name == "--margins") {
            if (!take_value() || !set_margins(value, o, error)) return false;
        } else if (name == "--scale") {
            if (!take_value() || !set_scale(value, o, error)) return false;
        } else if (name == "--font") {
            if (!take_value()) return false;
            bool name_ok = !value.empty() && value.size() <= 49;
            for (char c : value)
                if (c <= ' ' || c > '~' || std::strchr("()<>[]{}/%", c)) name_ok = false;
            if (!name_ok) {
                *error = "the font must be a PostScript name of 1 to 49 characters, without blanks or ()<>[]{}/%";
                return false;
            }
            o->font = value;
        } else {
            *error = "unknown option '" + arg + "' (see --help)";
            return false;
        }
    }
    if (o->help) return true;
    if (positional.empty()) {
        *error = "no diagram file given (see --help)";
        return false;
    }
    if (positional.size() > 2) {
        *error = "too many arguments: '" + positional[2] + "' (see --help)";
        return false;
    }
    o->input = positional[0];
    o->output = positional.size() == 2 ? positional[1] : std::string();
    if (o->printer_type < 0) {
        if (!o->output.empty() && o->output != "-") o->printer_type = export_type_by_extension(o->output);
        if (o->printer_type < 0) {
            *error = "cannot tell the output type from '" + (o->output.empty() ? std::string("-") : o->output) +
                     "': give it with -T";
            return false;
        }
    }
    return true;
}

bool export_output_is_input(const ExportOptions& o) {
    if (o.output.empty() || o.output == "-") return false;
    struct stat in, out;
    return stat(o.input.c_str(), &in) == 0 && stat(o.output.c_str(), &out) == 0 && in.st_dev == out.st_dev &&
           in.st_ino == out.st_ino;
}

std::string text_mode_bytes(const std::string& text) {
    std::string out;
    out.reserve(text.size() + (size_t)std::count(text.begin(), text.end(), '\n'));
    for (size_t at = 0; at < text.size();) {
        const size_t line_feed = text.find('\n', at);
        const size_t end = line_feed == std::string::npos ? text.size() : line_feed;
        out.append(text, at, end - at);
        if (line_feed == std::string::npos) break;
        out += "\r\n";
        at = line_feed + 1;
    }
    return out;
}

namespace {

// The first message the open showed, for the exporter's reason.
const char* open_message = nullptr;
void keep_open_message(const char* text) {
    if (!open_message) open_message = text;
}

}  // namespace

bool export_options_usable(const ExportOptions& o, std::string* error) {
    const int type = o.printer_type;
    const uint8_t capabilities = printer_capabilities(type);
    if (!printer_type_has_output(type)) {
        *error = "printer type " + std::to_string(type) + " has no output";
        return false;
    }
    // What the type does not offer, as the dialogs refuse it.
    const char* refused = nullptr;
    if (o.orientation == 1 && !(capabilities & CAP_LANDSCAPE)) refused = "--landscape";
    if (o.paper > 0 && !(capabilities & CAP_PAPER)) refused = "--paper";
    if (o.margins_given && !(capabilities & CAP_MARGINS)) refused = "--margins";
    if (o.scale_percent != 0 && !(capabilities & CAP_SCALE)) refused = "--scale";
    if (o.colour && !(capabilities & CAP_FILE_ONLY)) refused = "--colour";
    if (o.zoom != 0 && type != PRINTER_PNG) refused = "--zoom";
    if (refused) {
        *error = std::string(refused) + " is not available for " + type_name(type) + " output";
        return false;
    }
    return true;
}

bool export_text_mode(int printer_type) {
    return (printer_capabilities(printer_type) & CAP_TEXT_MODE) != 0;
}

namespace {

// The exporter's reason for a message of the editor's Open.
std::string open_reason(const char* message) {
    if (std::strcmp(message, read_result_message(READ_IMPROPER_FORMAT)) == 0) return "not a diagram file";
    if (std::strcmp(message, read_result_message(READ_NO_MEMORY)) == 0) return "not enough memory to load the diagram";
    if (std::strcmp(message, "Unable to access file") == 0) return "cannot open the diagram file";
    return message;
}

// The document into stream, or appended to capture.
bool export_into(const ExportOptions& o, const char* dos_path, DosFile* stream, std::string* capture,
                 std::string* error) {
    if (!export_options_usable(o, error)) return false;
    const int type = o.printer_type;
    const uint8_t capabilities = printer_capabilities(type);

    // The file must be there: Open would make a missing file a new, empty
    // diagram.  Open itself checks the file before it loads it.
    uint8_t attributes = 0;
    if (dos_get_attributes(dos_path, &attributes) != 0 || (attributes & DOS_ATTR_DIRECTORY)) {
        *error = "cannot open the diagram file";
        return false;
    }

    // The printer set-up is in place before the diagram opens, as start-up
    // loads it; then the editor's Open loads the file, routes every
    // connector, places every label and counts the arrowheads in its
    // redraw, exactly as when the file is opened in the editor.
    enter_print_screen();
    printer_setup.printer_type = (int16_t)type;
    printer_setup.paper = o.paper >= 0 ? (int16_t)o.paper : (int16_t)PAPER_LETTER;
    if (o.paper == PAPER_CUSTOM) {
        printer_setup.custom_width = o.custom_width;
        printer_setup.custom_height = o.custom_height;
    }
    free_open_diagram();
    reset_diagram_settings(settings);
    void (*saved_message)(const char*) = file_message;
    open_message = nullptr;
    file_message = keep_open_message;
    // No one sees the screen: the drawing of the open (which routes, places
    // and counts all the same) is left out, and so is all drawing for the
    // types that print from the diagram's records rather than the screen.
    const bool from_screen = (capabilities & CAP_RASTER) || type == PRINTER_PNG;
    kit_draw_unseen(true);
    bool opened = open_diagram(dos_path);
    kit_draw_unseen(!from_screen);
    file_message = saved_message;
    if (!opened || open_message) {
        *error = open_message ? open_reason(open_message) : "cannot open the diagram file";
        kit_draw_unseen(false);
        kit_restore_text_display();
        free_open_diagram();
        return false;
    }

    // The chosen type applies its capabilities as the set-up dialog does,
    // then the options change the page as the page layout dialog would.
    if (!(capabilities & CAP_MARGINS))
        settings.margin_left = settings.margin_right = settings.margin_top = settings.margin_bottom = 0.5f;
    if (!(capabilities & CAP_LANDSCAPE)) settings.orientation = 0;
    if (!(capabilities & CAP_SCALE)) settings.page_scale = 1.0f;
    if (o.orientation >= 0) settings.orientation = (int16_t)o.orientation;
    if (o.margins_given) {
        settings.margin_left = o.margin_left;
        settings.margin_right = o.margin_right;
        settings.margin_top = o.margin_top;
        settings.margin_bottom = o.margin_bottom;
    }
    if (o.scale_percent != 0) settings.page_scale = (float)(o.scale_percent / 100.0);
    std::strncpy(ps_font, o.font.empty() ? "Courier" : o.font.c_str(), sizeof ps_font - 1);
    ps_font[sizeof ps_font - 1] = 0;
    // Without page boundaries the page starts at the figures' top left.
    if (settings.page_origin_y == 0) {
        int16_t top = 100, left = 100;
        top_left_of_figures(&top, &left);
        settings.page_origin_y = top;
        settings.page_origin_x = left;
    }
    page_geometry_update();

    // The Print command's own print, from the page origin at zoom 1.0.  The
    // diagram is dropped after it, so the view is not put back and redrawn
    // as the Print command does for the user; nor is any connector erased
    // from the screen as it goes.
    void (*saved_discard)() = output_discard_key;
    output_discard_key = nullptr;
    output_capture = capture;
    output_in_colour = o.colour;
    png_zoom = o.zoom != 0 ? o.zoom : 1.0f;
    print_at_page_origin(capture ? nullptr : stream);
    output_stream = nullptr;
    output_in_colour = 0;
    png_zoom = 1.0f;
    output_capture = nullptr;
    output_discard_key = saved_discard;
    kit_draw_unseen(true);
    free_open_diagram();
    kit_draw_unseen(false);
    kit_restore_text_display();
    return true;
}

}  // namespace

bool export_document(const ExportOptions& o, const char* dos_path, DosFile* stream, std::string* error) {
    return export_into(o, dos_path, stream, nullptr, error);
}

bool export_document(const ExportOptions& o, const char* dos_path, std::string* document, std::string* error) {
    document->clear();
    if (!export_into(o, dos_path, nullptr, document, error)) return false;
    if (export_text_mode(o.printer_type)) *document = text_mode_bytes(*document);
    return true;
}
