// Print set-up and page layout: the printer set-up record, the printer types
// with their capability bytes, the paper table, the page geometry derived
// from paper, orientation and margins, the printer list file PRINTERS.LST,
// and the print command, which opens the output and hands the diagram to
// the output device layer or to the raster renderer.
#pragma once
#include <cstdint>

struct DosFile;

// ---------------------------------------------------------------- printer set-up

// The chosen printer, paper and output port; saved in TANO.PRT.
struct PrinterSetup {
    int16_t printer_index;  // line number (from 0) of the printer in the printer list
    int16_t printer_type;   // type number of that line: selects the output driver
    int16_t paper;          // PAPER_LETTER ... PAPER_A2
    float custom_width;     // inches
    float custom_height;
    char port[81];          // "LPT1".."LPT3" or an output file name
};
extern PrinterSetup printer_setup;  // start: 0, 2 (PostScript), LETTER, 8.5 x 11.0, ""

// The default output file name shown for a printer port.
extern const char* const default_output_file;  // "TANO.OUT"

// Printer types.
enum PrinterType : int16_t {
    PRINTER_DOT_MATRIX = 0,   // 8-pin bit-image raster
    PRINTER_NO_DRIVER = 1,    // not to be used in PRINTERS.LST
    PRINTER_POSTSCRIPT = 2,
    PRINTER_MIF = 3,
    PRINTER_PCL5_HPGL2 = 4,   // HP-GL/2 inside a PCL 5 printer
    PRINTER_PCL_RASTER = 5,   // PCL laser printer, raster graphics
    PRINTER_HPGL2 = 6,        // HP-GL/2 plotter
    PRINTER_EPS = 7,
    PRINTER_HPGL_FIRST = 8,   // older HP-GL plotter, first kind
    PRINTER_HPGL_SECOND = 9,  // older HP-GL plotter, second kind
    // Files rather than printers, this program's own types after the ones
    // above: a settings file that holds one of them is for this program only.
    PRINTER_SVG = 10,         // SVG drawing
    PRINTER_PDF = 11,         // PDF document
    PRINTER_PNG = 12,         // PNG picture of the screen's drawing of the page
};
enum { PRINTER_TYPE_COUNT = 13 };  // the known types are 0 .. PRINTER_TYPE_COUNT - 1

// Capability bits of a printer type.
enum : uint8_t {
    CAP_SCALE = 0x01,          // the reduce/enlarge factor may be changed
    CAP_MARGINS = 0x02,        // the margins may be changed
    CAP_ROUND_CIRCLES = 0x04,  // circles are drawn round
    CAP_PAPER = 0x08,          // paper other than LETTER may be chosen
    CAP_LANDSCAPE = 0x10,      // landscape may be chosen
    CAP_RASTER = 0x20,         // raster output, LETTER only
    CAP_TEXT_MODE = 0x40,      // the output is opened in text mode
    CAP_FILE_ONLY = 0x80,      // always written to a file, never to a printer port
};

// The capability byte of a printer type; 0 for an unknown number.
uint8_t printer_capabilities(int printer_type);
// A type number this program knows (0 .. PRINTER_TYPE_COUNT - 1): a
// printer-list line of another type cannot be chosen.
bool printer_type_known(int printer_type);

// True for the printer types that write something: the raster printers,
// the types with a vector output driver and the PNG picture (all but type
// 1 and unknown numbers).
bool printer_type_has_output(int printer_type);

// The output file a printer type writes when no file is named: "TANO.SVG",
// "TANO.PDF" and "TANO.PNG" for the file types, default_output_file for
// the others.
const char* default_output_file_of(int printer_type);

// Where the print command writes: the port of the printer set-up, except
// that a type written only to files writes its default output file in
// place of a printer port (or of no port at all).
const char* print_destination();

// ---------------------------------------------------------------- paper

enum PaperKind : int16_t {
    PAPER_LETTER = 0, PAPER_LEDGER = 1, PAPER_CUSTOM = 2, PAPER_A4 = 3, PAPER_A3 = 4, PAPER_A2 = 5
};
enum { PAPER_COUNT = 6 };
extern const char* const paper_names[PAPER_COUNT];  // "LETTER 8.5x11", ...

// The portrait size in inches of the chosen paper (a CUSTOM paper from
// custom_width and custom_height), each dimension at least 1.5.  An unknown
// paper number counts as LETTER.
void paper_portrait_size(float* width, float* height);

// ---------------------------------------------------------------- page geometry

// Derived by page_geometry_update; never stored.
extern float paper_width, paper_height;                // inches, after the orientation swap
extern float printable_width, printable_height;        // paper less the margins, inches
extern float printable_width_pt, printable_height_pt;  // the same in points (x 72)

// Recomputes the page geometry from the paper, the orientation and the
// margins of the diagram settings; corrects margins that leave less than
// half an inch of paper and returns true when it changed one.
bool page_geometry_update();

// The printed page's size in view units at the current zoom, divided by the
// reduce/enlarge factor.
void page_size_in_view(int16_t* height, int16_t* width);

// ---------------------------------------------------------------- printer list

enum { PRINTER_LIST_MAX = 512 };

// PRINTERS.LST: one printer a line, "TYPE<tab>NAME".  The names are held one
// after another, each NUL-terminated, in one buffer of the file's size + 1
// bytes, beside the array of their type numbers.
struct PrinterList {
    int16_t count;
    char* buffer;                        // the names
    int16_t types[PRINTER_LIST_MAX];
    const char* names[PRINTER_LIST_MAX];  // into buffer
};

// Reads the list from an open text file.  Reading stops at the first line
// that is not a type number and a name, or after PRINTER_LIST_MAX lines.
// False, with an empty list, when the buffer cannot be allocated.
bool read_printer_list(DosFile* file, PrinterList* list);
void free_printer_list(PrinterList* list);

// ---------------------------------------------------------------- configuration

// Set by the configuration file (PSFONT and TEST).
extern char ps_font[50];   // the PostScript font name, "Courier"
extern int16_t hpgl_test;  // the HP-GL level's start value, 0

// ---------------------------------------------------------------- the print command

// Messages of the print command.
extern const char* const MSG_INVALID_FILE_NAME;     // "Invalid file name"
extern const char* const MSG_NEED_PAGE_BOUNDARIES;  // "Page boundaries must be enabled to print"
extern const char* const MSG_PRINTER_NOT_READY;     // "Check printer and try again"
extern const char* const MSG_CANNOT_OPEN_OUTPUT;    // "Unable to open print file - check printer or disk"
extern const char* const MSG_WRITE_FAILED;          // "Error writing print file - check printer or disk"
extern const char* const MSG_NO_PRINTER_LIST;       // "Can't find printers.lst file"
extern const char* const MSG_NO_OUTPUT_DRIVER;      // printer type 1 or an unknown type

// Where the print command shows its messages: the message box, unless a
// test watches them (null shows nothing).
extern void (*print_show_message)(const char* text);

// Set while a print is written.
extern uint8_t printing_in_progress;

// The dialogs (print_dialogs.cpp).  Each runs at the pointer, with the
// pointer hidden when called, and returns with it hidden.
//
// Handler of the Print feature: the page layout dialog, and the set-up
// dialog while the user asks for it.
void print_feature();
// The "Print and Page Layout" dialog: margins, page boundaries, the
// reduce/enlarge factor and the orientation, then OK, PRINT (the print
// command) or ADJUST PAGE (Re-page); CANCEL puts everything back.  A
// changed page is recomputed and the view redrawn, so that the page
// boundary follows; a changed page of the diagram marks it modified.
// Returns 1 when the user chose SET-UP (the changes are kept), else 0.
int page_layout_dialog();
// The "Print Set-Up" dialog: the printer from PRINTERS.LST (looked for in
// the user's folder, then in the installation's), the paper and the port
// or output file; OK keeps the choice in printer_setup and saves it,
// CANCEL puts everything back.  Without a printer list it shows
// MSG_NO_PRINTER_LIST and changes nothing.
void print_setup_dialog();

// The print command: checks the port, the page boundaries and the printer,
// opens the output, prints the page at zoom 1.0 from the page origin and
// restores the view.  An output file is replaced whole (the DOS layer's
// replacement), so that a print that cannot be written leaves the file as
// it was; a device is written directly.  Returns the message it showed, or
// null after a successful print.
const char* print_diagram();

// The print proper, after the print command's checks, on its open stream
// (null while output_capture takes the bytes): the view brought to zoom 1.0
// (whose redraw routes every connector and places every label there) and
// to the page origin, the document written, the zoom, the origin and the
// command panel put back and the view redrawn.  The stream is not closed.
void print_from_page_origin(DosFile* stream);
// The first half of it: the view at zoom 1.0 and at the page origin, the
// document written, the pointer's shape put back; the view is left there,
// without its redraw, for a caller that drops the diagram afterwards.
void print_at_page_origin(DosFile* stream);

// Writes the whole document of the current printer type to an open stream:
// the page geometry and printed area are taken from the settings, the
// figures' view geometry must be that of zoom 1.0 and, for the raster types,
// the view origin the page origin.  Returns false when the printer type has
// no output (type 1 or unknown).
bool print_document(DosFile* stream);
