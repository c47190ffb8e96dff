// The connector features: the arrow kinds, Straighten and Change Line Style.
#pragma once

// Features Connector --, ->, <- and <> (arrow kinds 0, 1, 2, 3).
int connector_kind_feature(int kind);
// Feature Straighten.
int straighten_feature();
// Feature Change Line Style.
int line_style_feature();

// The line style of new connectors becomes s; the connector cells of the
// command panel, whose sample lines show it, are drawn anew when the panel
// is shown.
void set_default_line_style(int s);
