// The connector features (the arrow kinds, Straighten and Change Line
// Style) and the changes of one connector that they and Connector
// Properties make.
#pragma once
#include "model/objects.h"

// Features Connector --, ->, <- and <> (arrow kinds 0, 1, 2, 3): with
// connectors selected they take the kind (and the default line style); with
// nothing selected connect mode starts with that kind.  The kind becomes the
// default either way.
int connector_kind_feature(int kind);
// Feature Straighten: the selected connectors, or the one under the
// pointer, made exactly vertical or horizontal by moving their figures.
int straighten_feature();
// Feature Change Line Style: the default line style goes round solid,
// dashed, dotted.
int line_style_feature();

// Changes of one connector, each erased before and drawn after (when live)
// and marking the diagram modified.
void set_connector_arrows(Connector* c, int arrows);
void set_connector_line_style(Connector* c, int line_style);
// The three locks; at most one of them is normally set.
void set_connector_locks(Connector* c, bool lock_horizontal, bool lock_vertical, bool stiff);
