// Text entry in figures and connector labels.
#include "edit/text_entry.h"

#include "core/startup.h"

int insert_text() {
    pending_text_key = 0;
    return 0;
}
