// tanoexport: writes a diagram file through the Print command's output
// layer, for scripts and build pipelines.  The command line; the run itself
// is export_file's.
#include <cstdio>
#include <string>

#include "output/export_command.h"
#include "output/export_file.h"
#include "platform/host.h"

int main(int argc, char** argv) {
    // No window and no input: the diagram is opened and printed on the
    // graphics kit's pages alone.
    host_set_backend(&host_null_backend());

    ExportOptions options;
    std::string error;
    if (!parse_export_arguments(argc - 1, argv + 1, &options, &error)) {
        std::fprintf(stderr, "tanoexport: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(export_usage(), stdout);
        return 0;
    }
    int status = export_file(options, &error);
    if (status != 0) std::fprintf(stderr, "tanoexport: %s\n", error.c_str());
    return status;
}
