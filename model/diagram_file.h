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
    READ_TOO_MANY = 3,         // "Too many objects for one diagram"
    READ_PARTIAL = 4,          // loading: the file ends before the objects its count record declares, or
                               // inside a record; what it holds was loaded
};
// The message of a result other than READ_OK (READ_PARTIAL: "Only part of
// file loaded - read-only").
const char* read_result_message(int result);

// The limits of the format.  Figure ids (live figures first, then the
// deleted ones) and next_id, one past them, are 16-bit signed fields, so a
// diagram holds at most 32766 figures, live and deleted together (labels are
// figures); the counts of the lists are 16-bit signed too, which allows
// 32767 connectors, live and deleted together.
enum { MAX_DIAGRAM_FIGURES = 32766, MAX_DIAGRAM_CONNECTORS = 32767 };
extern const char* const MSG_TOO_MANY_OBJECTS;  // "Too many objects for one diagram"
// Whether the open diagram can take this many more figures and connectors.
// When it can but the id counter has run ahead (figures made and freed), the
// ids are numbered densely again first, so that every new figure gets an id
// that no other has.  Creating, copying and merging ask first and refuse
// with MSG_TOO_MANY_OBJECTS, changing nothing.
bool make_room_for(long figures, long connectors);
// Whether the open diagram fits in the format (what Save asks first).
bool diagram_within_limits();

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

// Writes the whole file of the open diagram to a stream; false when a write
// failed.
bool write_diagram_stream(DosFile* file);

// Writes the open diagram to the file named (a DOS path) through the DOS
// layer's replacement of a file: the old file is replaced whole or not at
// all, and keeps its permissions (a read-only file is replaced too and stays
// read-only).  False when anything failed; the old file is then as it was.
// A diagram beyond the format's limits is not written.
bool write_diagram(const char* dos_path);

// Reads a diagram.  check: only check the file (its header, its memory need
// against the free DOS memory, its strings, and whether its objects fit in
// the diagram beside those the open or the merge keeps) and change nothing.
// Otherwise load it into the (empty but for the deleted lists) open diagram,
// or with merge add it to the open diagram around place.  A damaged file
// loads what can be read of it and gives READ_PARTIAL.
int read_diagram_bytes(const uint8_t* data, size_t size, bool merge, bool check, MergePlace place = {0, 0});
// The same on a stream opened by the caller, read from its current position.
int read_diagram(DosFile* file, bool merge, bool check, MergePlace place = {0, 0});
