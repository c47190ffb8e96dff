// Feeds arbitrary bytes to the diagram reader: the check, the load and a
// merge into the loaded diagram must neither crash nor leave a connector
// without its figures; and what the writer makes of the loaded diagram must
// read and write back to the same bytes (two round trips, since each load
// reverses the lists).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unordered_set>
#include <vector>

#include "model/diagram_file.h"
#include "model/objects.h"
#include "platform/memory.h"

namespace {

void clear_diagram() {
    // Records are freed directly, so that no connector is erased from a
    // screen that was never set up.
    for (ObjectList* list : {&diagram.connectors, &diagram.deleted_connectors}) {
        while (void* c = list_first(*list)) {
            list_remove(*list, c);
            dos_free(c);
        }
    }
    list_clear(diagram.selected_connectors);
    while (auto* f = static_cast<Figure*>(list_first(diagram.figures))) free_figure(f);
    while (auto* f = static_cast<Figure*>(list_first(diagram.deleted_figures))) free_figure(f);
    list_clear(diagram.selected_figures);
    settings.zoom_anchor_y = settings.zoom_anchor_x = 0;
    reset_diagram_settings(settings);
}

// Every live connector has both ends, and its label, among the live figures.
void require_linked() {
    std::unordered_set<const void*> figures;
    for (ListNode* n = list_next_node(diagram.figures, nullptr); n; n = list_next_node(diagram.figures, n))
        figures.insert(n->data);
    for (ListNode* n = list_next_node(diagram.connectors, nullptr); n; n = list_next_node(diagram.connectors, n)) {
        auto* c = static_cast<Connector*>(n->data);
        if (!c->from || !c->to || !figures.count(c->from) || !figures.count(c->to)) std::abort();
        if (c->label && !figures.count(c->label)) std::abort();
    }
}

std::vector<uint8_t> reload_and_write(const std::vector<uint8_t>& file) {
    clear_diagram();
    if (read_diagram_bytes(file.data(), file.size(), false, false) != READ_OK) std::abort();
    require_linked();
    std::vector<uint8_t> out;
    write_diagram_bytes(out);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    clear_diagram();
    int checked = read_diagram_bytes(data, size, false, true);
    if (list_count(diagram.figures) != 0 || list_count(diagram.connectors) != 0) std::abort();

    int loaded = read_diagram_bytes(data, size, false, false);
    require_linked();
    if (checked == READ_OK && loaded == READ_OK) {
        std::vector<uint8_t> first;
        write_diagram_bytes(first);
        std::vector<uint8_t> second = reload_and_write(first);
        std::vector<uint8_t> third = reload_and_write(second);
        if (third != first) std::abort();
    }

    // The same bytes merged into a diagram that has objects of its own.
    clear_diagram();
    Figure* a = new_figure();
    Figure* b = new_figure();
    Connector* c = a && b ? blank_connector() : nullptr;
    if (c) {
        c->from = a;
        c->to = b;
        count_end(a);
        count_end(b);
    }
    read_diagram_bytes(data, size, true, false, {7000, 7000});
    require_linked();
    clear_diagram();
    return 0;
}
