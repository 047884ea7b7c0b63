// The date action: today's date stored as days into its argument's cell.

#include "vmActions.h"

#include "timeconversion.h"
#include "vmtime.h"

int ca_getactdate_prepare(const void* arg, int, const sQorWidget*, WM_MESSAGE*, void**, GUI_HWIN) {
    return arg == nullptr ? -1 : 0;
}

int ca_getactdate_exec(const void* arg, int, const sQorWidget*, WM_MESSAGE*, void**, GUI_HWIN) {
    if (arg == nullptr) {
        return -1;
    }
    ST_CLOCK clock{};
    toClock(getCurrentTime(), &clock);
    // The generator emits a writable cell for this argument.
    *static_cast<uint16_t*>(const_cast<void*>(arg)) = toDays(&clock);
    return 1;
}
