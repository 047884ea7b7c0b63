#pragma once
// What the soak reads off the shown screen, under the kit's lock: the text
// of a value display and the graphs that exist.

#include "vmInterface.h"

#include <string>

// The text of the shown screen's value display of dap; "" when it has none.
std::string soakScreen_displayText(const tDAP& dap);
// The graph controls of the shown screen (inside containers too).
int soakScreen_graphCount();
