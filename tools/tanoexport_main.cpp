// tanoexport: writes a diagram file through the Print command's output
// layer, for scripts and build pipelines.  The host side of the exporter:
// the command line, the diagram file's host path made the DOS path the
// program opens, and the document written to a host file or to standard
// output.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "output/export_command.h"
#include "output/print_setup.h"
#include "platform/dos_host.h"
#include "platform/host.h"

namespace {

int fail(const std::string& message, int status) {
    std::fprintf(stderr, "tanoexport: %s\n", message.c_str());
    return status;
}

// No diagram the editor can hold comes near this size; reading stops there
// (a device or a pipe without end is refused too).
const size_t MAX_DIAGRAM_FILE = 64u << 20;

// The file can be read to its end, within the size above; or false with
// the reason.
bool readable_diagram_file(const std::string& path, std::string* error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        *error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    std::vector<uint8_t> buffer(65536);
    size_t n, size = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) {
        size += n;
        if (size > MAX_DIAGRAM_FILE) {
            std::fclose(f);
            *error = path + ": too large for a diagram file";
            return false;
        }
    }
    bool failed = std::ferror(f) != 0;
    int saved = errno;
    std::fclose(f);
    if (failed) {
        *error = "cannot read " + path + ": " + std::strerror(saved == 0 ? EIO : saved);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // No window and no input: the diagram is opened and printed on the
    // graphics kit's pages alone.
    host_set_backend(&host_null_backend());

    ExportOptions options;
    std::string error;
    if (!parse_export_arguments(argc - 1, argv + 1, &options, &error)) return fail(error, 2);
    if (options.help) {
        std::fputs(export_usage(), stdout);
        return 0;
    }
    if (export_output_is_input(options)) return fail(options.output + ": is the diagram file itself; not written over", 1);
    if (!readable_diagram_file(options.input, &error)) return fail(error, 1);
    // The program opens the file through its DOS drives, as the editor
    // opens a host path given on its command line.
    std::string dos_path;
    if (host_to_dos_path(options.input.c_str(), &dos_path) != 0)
        return fail(options.input + ": not on any DOS drive", 1);
    std::string document;
    if (!export_document(options, dos_path.c_str(), &document, &error)) return fail(options.input + ": " + error, 1);

    const bool to_stdout = options.output.empty() || options.output == "-";
    const std::string shown = to_stdout ? std::string("standard output") : options.output;
    FILE* out = to_stdout ? stdout : std::fopen(options.output.c_str(), "wb");
    if (!out) return fail("cannot write " + shown + ": " + std::strerror(errno), 1);
    bool failed = std::fwrite(document.data(), 1, document.size(), out) != document.size();
    if (std::fflush(out) != 0) failed = true;
    if (!to_stdout && std::fclose(out) != 0) failed = true;
    if (failed) return fail(shown + ": " + MSG_WRITE_FAILED, 1);
    return 0;
}
