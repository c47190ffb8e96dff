// The user's settings files: TANO.KEY (the key bindings), TANO.PRF (the
// preferences and the three screen colours) and TANO.PRT (the printer
// set-up), each read and written whole, found in the user directory first.
#pragma once

void load_key_bindings();
void save_key_bindings();
void load_printer_setup();
void save_printer_setup();
void load_preferences();
void save_preferences();
