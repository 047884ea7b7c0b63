#include "vmHooks.h"

namespace {

uint8_t noUnitList(uint16_t) { return 0; }

} // namespace

sVmHooks vmHooks_defaults() { return {noUnitList}; }

sVmHooks g_vmHooks = vmHooks_defaults();
