// Hypertext links of figures.
#include "edit/hypertext.h"

namespace {

bool has_text(const char* s) { return s && *s; }

}  // namespace

int hypertext_dialog() { return 0; }

int exec_feature() { return 0; }

int explode_feature() { return 0; }

int parent_feature() { return 0; }

// One figure selected: that figure.  Several: all must share one group
// other than 0; the target is that group's frame (group role 2), looked for
// among the selected figures first and then among all figures.  The lists
// are walked by node, so that a walk under way keeps its place.
Figure* target_of_selection() {
    ObjectList& selected = diagram.selected_figures;
    int16_t count = list_count(selected);
    if (count <= 0) return nullptr;
    ListNode* first = list_next_node(selected, nullptr);
    if (count == 1) return static_cast<Figure*>(first->data);
    int16_t group = static_cast<Figure*>(first->data)->group;
    if (group == 0) return nullptr;
    Figure* frame = nullptr;
    for (ListNode* n = first; n; n = list_next_node(selected, n)) {
        auto* f = static_cast<Figure*>(n->data);
        if (f->group != group) return nullptr;
        if (f->group_role == 2 && !frame) frame = f;
    }
    if (frame) return frame;
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n)) {
        auto* f = static_cast<Figure*>(n->data);
        if (f->group == group && f->group_role == 2) return f;
    }
    return nullptr;
}

bool has_single_target() { return target_of_selection() != nullptr; }

int exec_available() {
    Figure* f = target_of_selection();
    return f && has_text(f->exec_command);
}

int explode_available() {
    Figure* f = target_of_selection();
    return f && has_text(f->explode_file);
}

int parent_available() { return settings.parent_file[0] != 0; }
