// Text entry in figures and connector labels.
#include "edit/text_entry.h"

#include "core/startup.h"

int insert_text() {
    pending_text_key = 0;
    return 0;
}

Figure* text_entry_figure = nullptr;

int label_feature() { return 0; }

int delete_label_feature() { return 0; }
