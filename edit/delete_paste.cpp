// Delete, undelete and paste.
#include "edit/delete_paste.h"

#include "model/objects.h"

uint8_t buffer_full = 0;
uint8_t paste_mode = 0;

namespace {

bool deleted_figure(const Figure* f) { return f && f->list_state == STATE_DELETED && f->type != LABEL; }

// Frees the connectors of the list that end on a deleted figure.
void free_connectors_to_deleted(ObjectList& list) {
    ListNode* n = list_next_node(list, nullptr);
    while (n) {
        auto* c = static_cast<Connector*>(n->data);
        n = list_next_node(list, n);
        if (deleted_figure(c->from) || deleted_figure(c->to)) free_connector(c);
    }
}

}  // namespace

void empty_buffer() {
    free_connectors_to_deleted(diagram.connectors);
    free_connectors_to_deleted(diagram.deleted_connectors);
    ListNode* n = list_next_node(diagram.deleted_figures, nullptr);
    while (n) {
        auto* f = static_cast<Figure*>(n->data);
        n = list_next_node(diagram.deleted_figures, n);
        if (f->type != LABEL) free_figure(f);
    }
    while (auto* c = static_cast<Connector*>(list_first(diagram.deleted_connectors))) free_connector(c);
    paste_mode = 0;
    buffer_full = 0;
}

int delete_feature() { return 0; }

int undelete_or_paste_feature() { return 0; }

int copy_feature() { return 0; }
