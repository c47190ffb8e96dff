// Copying figures and connectors.
#pragma once

// Alt with the drag button: copies the object under the pointer and drags
// the copy.
void quick_copy();
