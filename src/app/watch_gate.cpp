#include "app/watch_gate.h"

// The program keeps no record yet of which comments were saved: none count as unsaved.
bool CommentsAreUnsaved() {
    return false;
}
