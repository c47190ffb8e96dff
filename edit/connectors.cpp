// Connector routing and drawing.
#include "edit/connectors.h"

void route_connector(Connector*, bool) {}

void erase_connector(Connector*) {}
