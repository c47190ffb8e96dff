// filepick KIND [DEFAULT]: the editor, in which Alt+O (feature 86) runs the
// file selection dialog of KIND (1 Open, 2 Import, 3 Save As, 4 Write) with
// DEFAULT as its default name and the pattern "*.TNO", and writes
// "chosen TEXT" to the log (TANODRAW_LOG): the text the dialog returned,
// empty when it was cancelled.  No diagram is named on the command line.
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/features.h"
#include "core/startup.h"
#include "model/file_dialog.h"
#include "platform/host.h"

namespace {

int kind = FILE_DIALOG_OPEN;
const char* default_name = "";

int pick() {
    char result[81] = "";
    file_dialog(default_name, result, kind, "*.TNO");
    host_log((std::string("chosen ") + result).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) kind = std::atoi(argv[1]);
    if (argc > 2) default_name = argv[2];
    feature_table[86].handler = pick;
    char* args[] = {argv[0], nullptr};
    return tanodraw_main(1, args);
}
