// The helper of bench/export_memory.sh, which measures what the exporter's
// peak memory is beside the memory the open diagram takes:
//   diagram_memory write N FILE   writes the export benchmarks' diagram of
//                                 N figures and N connectors to the host file;
//   diagram_memory open FILE      opens the file as tanoexport does (the
//                                 colour screen without a window, the
//                                 editor's Open with its drawing left out),
//                                 says how many figures and connectors it
//                                 holds and the resident memory then (the
//                                 file closed), and ends without printing.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/big_diagram.h"
#include "core/panel.h"
#include "core/startup.h"
#include "display/redraw.h"
#include "display/view.h"
#include "model/diagram_file.h"
#include "model/file_commands.h"
#include "output/export_command.h"
#include "platform/dos_host.h"
#include "platform/host.h"
#include "platform/kit.h"

namespace {

int write_big(int figures, const char* path) {
    build_big_diagram(figures);
    std::vector<uint8_t> bytes;
    write_diagram_bytes(bytes);
    FILE* f = std::fopen(path, "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::perror(path);
        return 1;
    }
    return 0;
}

void show_nothing(const char*) {}


int open_only(const char* path) {
    std::string dos_path;
    if (host_to_dos_path(path, &dos_path) != 0) {
        std::fprintf(stderr, "%s: not on any DOS drive\n", path);
        return 1;
    }
    enter_print_screen();
    reset_diagram_settings(settings);
    file_message = show_nothing;
    kit_draw_unseen(true);
    bool opened = open_diagram(dos_path.c_str());
    kit_draw_unseen(false);
    if (!opened) {
        std::fprintf(stderr, "%s: not opened\n", path);
        return 1;
    }
    // The resident memory now, with the diagram held and the file closed.
    long resident = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "VmRSS: %ld", &resident) == 1) break;
        std::fclose(status);
    }
    std::printf("%d figures, %d connectors, %ld KiB resident\n", list_count(diagram.figures),
                list_count(diagram.connectors), resident);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    host_set_backend(&host_null_backend());
    if (argc == 4 && std::strcmp(argv[1], "write") == 0) return write_big(std::atoi(argv[2]), argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "open") == 0) return open_only(argv[2]);
    std::fprintf(stderr, "usage: diagram_memory write N FILE | open FILE\n");
    return 2;
}
