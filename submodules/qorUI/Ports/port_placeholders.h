#pragma once
// Stand-ins for UI services that are not built yet. Each is declared at its
// own module's header and defined in port_placeholders.cpp until its module
// exists; the module then removes its entry here.

#include <cstdint>

// Text ids of the factory-reset question; stand-in for the UI definition's
// global configuration.
struct sResetBoxTextIds {
    uint16_t resetBoxTitleStrId;
    uint16_t resetBoxTextStrId;
    uint16_t resetBoxAcceptStrId;
    uint16_t resetBoxDeclineStrId;
};
inline constexpr sResetBoxTextIds resetBoxTextIds = {49, 50, 51, 52};
