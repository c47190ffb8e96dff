// Connector routing and drawing.
#include "edit/connectors.h"

void route_connector(Connector*, bool) {}

void erase_connector(Connector*) {}

uint8_t connect_mode = 0;

int connect_feature() { return 0; }

bool split_connector_at_pointer(int) { return false; }
