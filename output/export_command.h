// The command-line exporter: a diagram file written through the same output
// layer and drivers as the Print command, with the printer type, paper,
// orientation, margins and scale given as options.  The exporter's main
// finds the input file and writes the document; this part parses the
// options and makes the document's bytes.
#pragma once
#include <string>

struct DosFile;

struct ExportOptions {
    int printer_type = -1;       // -1: from the output's extension
    int paper = -1;              // -1: LETTER
    float custom_width = 0, custom_height = 0;
    int orientation = -1;        // -1: the diagram's own
    bool margins_given = false;
    float margin_left = 0, margin_right = 0, margin_top = 0, margin_bottom = 0;
    int scale_percent = 0;       // 0: the diagram's own
    std::string font;            // empty: Courier
    bool colour = false;         // the file types in the screen's colours
    float zoom = 0;              // the PNG picture's zoom; 0: 1.0
    std::string input;
    std::string output;          // empty or "-": standard output
    bool help = false;
};

// The printer type of a -T name (ps, eps, pcl5, hpgl2, hpgl, hpgl-old, mif,
// escp, pclraster, svg, pdf, png), or of an output file's extension (.pcl
// is pcl5); -1 when there is none.
int export_type_by_name(const std::string& name);
int export_type_by_extension(const std::string& path);

// Reads the command line (without the program name).  False with a one-line
// reason when it is not usable.
bool parse_export_arguments(int argc, const char* const* argv, ExportOptions* options, std::string* error);

// The usage text of --help.
const char* export_usage();

// Whether the output file named is the input file itself (the same host
// file, also reached through a link or under another name): the exporter
// refuses to write over the diagram it exports.
bool export_output_is_input(const ExportOptions& options);

// Whether the options can be had for their printer type (it has an output,
// and offers what they ask: landscape, paper, margins, scale, colour,
// zoom); false with a one-line reason, as the dialogs refuse it.
bool export_options_usable(const ExportOptions& options, std::string* error);
// Whether the printer type's output is opened in text mode (CR LF line
// ends), as Print opens it.
bool export_text_mode(int printer_type);

// Opens the diagram file (a DOS path) with the editor's Open, which checks
// it, routes every connector, places every label and counts the arrowheads
// as when the file is opened in the editor; applies the printer type and
// the options as the Print Set-Up and Page Layout dialogs would; and makes
// the document by the Print command's own print from the page origin at
// zoom 1.0 into stream, opened as Print opens its output (text mode for
// the types of export_text_mode).  The diagram is freed again.  False with
// a one-line reason; nothing is written to the stream then unless the
// print itself began.
bool export_document(const ExportOptions& options, const char* dos_path, DosFile* stream, std::string* error);
// The same into memory, with the bytes a text-mode stream writes.
bool export_document(const ExportOptions& options, const char* dos_path, std::string* document, std::string* error);

// The screen the exporter opens and prints on: the colour display without
// a window, its colours and palette as start-up sets them, the command
// panel hidden.
void enter_print_screen();
// Frees the open diagram whole, the deleted lists too.
void free_open_diagram();

// The bytes a DOS stream opened in text mode writes for the text: every line
// feed becomes carriage return and line feed.
std::string text_mode_bytes(const std::string& text);
