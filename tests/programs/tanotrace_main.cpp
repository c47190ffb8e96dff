// tanotrace [diagram file name]: the editor, with every action its main loop
// takes written to the log (TANODRAW_LOG) as "trace ACTION VALUE origin Y X"
// (VALUE in hex: a feature code or a key code; Y X the view origin when the
// action was taken), and "file NAME" with the diagram's file name when it
// ends.  The actions themselves are not run, so that the tests see the main
// loop's dispatch alone; only feature 0 (end at once) and the host's quit
// request are carried out.  Selecting, moving, creating and sizing with the
// buttons, connecting in connect mode, splitting a connector with Ctrl,
// quick copy with Alt and text entry started by a typed key are no traced
// actions: they act, and their tests see their effects.
//
// For the tests of the main loop:
//   TANOTRACE_AUTO_SCROLL=1       the preference "automatic scroll" on
// (the key bindings come from the user's key file, TANO.KEY).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/startup.h"
#include "display/view.h"
#include "model/objects.h"
#include "platform/host.h"
#include "ui/properties.h"

namespace {

bool trace_to_log(const char* action, int value) {
    char line[160];
    std::snprintf(line, sizeof line, "trace %s %x origin %d %d", action, value, view_origin_y, view_origin_x);
    host_log(line);
    bool carried_out = (std::strcmp(action, "feature") == 0 && value == 0) || std::strcmp(action, "quit") == 0;
    return !carried_out;
}

}  // namespace

int main(int argc, char** argv) {
    main_loop_trace = trace_to_log;
    const char* auto_on = std::getenv("TANOTRACE_AUTO_SCROLL");
    if (auto_on && std::strcmp(auto_on, "1") == 0) auto_scroll = 1;
    int result = tanodraw_main(argc, argv);
    char line[120];
    std::snprintf(line, sizeof line, "file %s", diagram.file_name);
    host_log(line);
    return result;
}
