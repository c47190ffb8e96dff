// The connector features.
#include "edit/connector_features.h"

int connector_kind_feature(int) { return 0; }

int straighten_feature() { return 0; }

int line_style_feature() { return 0; }
