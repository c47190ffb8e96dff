// The user's settings files.
#include "model/settings_files.h"

void load_key_bindings() {}

void save_key_bindings() {}

void load_printer_setup() {}

void save_printer_setup() {}

void load_preferences() {}

void save_preferences() {}
