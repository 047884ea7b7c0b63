#pragma once
// VM events: action lists that run when variable values meet conditions.

#include "uiDefTypes.h"

#include <cstdint>

// Evaluates the events after a change of eventdap, or all of them when it is null.
void processVMEvents(const sVmEvent* events, int numOfEvents, const tDAP* eventdap);
// Codes -2 (register the sources, run the init actions) and -5 (release
// them); other codes and a null list do nothing.
void configVMEvents(const sVmEvent* events, int numOfEvents, int16_t call);
