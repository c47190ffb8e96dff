// Hit testing and selection of figures and connectors.
#pragma once

// The select button in the drawing area: toggles the selection of the object
// under the pointer, or drags a selection rectangle over empty space.
void click_select();
// Selects every figure (and so every connector attached to one).
void select_all();
