// tanoexport: writes a diagram file through the Print command's output
// layer, for scripts and build pipelines.  The host side of the exporter:
// the command line, reading the diagram file and writing the document to a
// host file or to standard output.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "output/export_command.h"
#include "output/print_setup.h"
#include "platform/kit.h"

namespace {

int fail(const std::string& message, int status) {
    std::fprintf(stderr, "tanoexport: %s\n", message.c_str());
    return status;
}

// No diagram the editor can hold comes near this size; reading stops there
// (a device or a pipe without end is refused too).
const size_t MAX_DIAGRAM_FILE = 64u << 20;

// The whole file, or false with the reason.
bool read_whole_file(const std::string& path, std::vector<uint8_t>* bytes, std::string* error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        *error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        bytes->insert(bytes->end(), buffer, buffer + n);
        if (bytes->size() > MAX_DIAGRAM_FILE) {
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
    // No window: the raster types draw on the graphics kit's pages alone.
    kit_on_open = nullptr;
    kit_on_close = nullptr;

    ExportOptions options;
    std::string error;
    if (!parse_export_arguments(argc - 1, argv + 1, &options, &error)) return fail(error, 2);
    if (options.help) {
        std::fputs(export_usage(), stdout);
        return 0;
    }
    std::vector<uint8_t> file;
    if (!read_whole_file(options.input, &file, &error)) return fail(error, 1);
    std::string document;
    if (!export_document(options, file.data(), file.size(), &document, &error))
        return fail(options.input + ": " + error, 1);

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
