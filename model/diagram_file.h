// The diagram file (".TNO"): a header line, then tagged binary records for
// the counts, the settings, every live figure and every live connector.
// The writer numbers the objects and writes the open diagram; the reader
// checks a file, loads it into an empty diagram, or merges it into the open
// one.  The core works on bytes in memory or on a DOS stream.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct DosFile;

// Results of read_diagram.
enum DiagramReadResult : int {
    READ_OK = 0,
    READ_IMPROPER_FORMAT = 1,  // "File is improper format for load"
    READ_NO_MEMORY = 2,        // "Not enough memory to load file"
};

// The longest string a record may hold (the longest text entry produces).
enum { MAX_FILE_STRING = 1000 };

// Where a merged file goes: the pointer's position in diagram units (already
// snapped to the grid when snapping is on).  The merged figures are centred
// on it as far as the diagram limits allow.
struct MergePlace {
    int16_t y, x;
};

// Numbers the diagram for the file (dense groups, ids from 1, connector ids
// refreshed) and appends the whole file to out.
void write_diagram_bytes(std::vector<uint8_t>& out);

// Writes the open diagram to the file named (a DOS path).  The bytes go to a
// file of the save's own beside it first (NAME.$$$ for NAME.TNO), and the
// old file's contents are replaced from it only when every byte was written
// and the close succeeded; the old file keeps its name and attributes.
// False when anything failed; the old file is then as it was.
bool write_diagram(const char* dos_path);

// Reads a diagram.  check: only check the file (its header, its memory need
// against the free DOS memory, its strings) and change nothing.  Otherwise
// load it into the (empty) open diagram, or with merge add it to the open
// diagram around place.  A damaged file loads what can be read of it.
int read_diagram_bytes(const uint8_t* data, size_t size, bool merge, bool check, MergePlace place = {0, 0});
// The same on a stream opened by the caller, read from its current position.
int read_diagram(DosFile* file, bool merge, bool check, MergePlace place = {0, 0});
