#include "sensorsync.h"

void bspVMSync(uint8_t /*cycle*/) {
    // No board item is mirrored into variables yet.
}
