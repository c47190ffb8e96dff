// Text entry in figures and connector labels.
#pragma once

// Insert Text: starts text entry; when pending_text_key holds a typed key,
// that key is the first character.
int insert_text();
