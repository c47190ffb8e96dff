// The connector features.
#include "edit/connector_features.h"

#include "core/panel.h"
#include "display/pointer.h"
#include "model/objects.h"

int connector_kind_feature(int) { return 0; }

int straighten_feature() { return 0; }

int line_style_feature() { return 0; }

// The palette is drawn before the change and after it: on the Hercules
// display, where it is drawn in exclusive-or, the first drawing takes the
// old picture away.  It is drawn on the hidden page and its cells are then
// copied to the visible one.
void set_default_line_style(int s) {
    bool hide = pointer_near_panel() && soft_pointer_drawn();
    if (hide) soft_pointer_hide();
    panel_draw_palette(true);
    settings.default_line_style = static_cast<int16_t>(s);
    panel_draw_palette(true);
    panel_copy_connector_palette();
    if (hide) soft_pointer_show();
}
