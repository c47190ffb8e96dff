// Custom figures and the Figure Library.
#include "edit/custom_figures.h"

#include "model/objects.h"

int make_custom_figure() { return 0; }

int decompose_custom_figure() { return 0; }

int insert_custom(int) { return 0; }

int figure_library() { return 0; }

int make_custom_available() { return list_count(diagram.selected_figures) > 1; }

// The selected figures all share one group number other than 0.
int decompose_available() {
    ObjectList& selected = diagram.selected_figures;
    if (list_count(selected) <= 1) return 0;
    ListNode* first = list_next_node(selected, nullptr);
    int16_t group = static_cast<Figure*>(first->data)->group;
    if (group == 0) return 0;
    for (ListNode* n = first; n; n = list_next_node(selected, n))
        if (static_cast<Figure*>(n->data)->group != group) return 0;
    return 1;
}
