// Defaults of the trend graph.

#include "QORGRAPH_Private.h"

// Holds the property block that initObj copies into a new graph; the setter replaces its colours
// and fonts alone, under the GUI lock. graphType 0 matches no drawn type, so segments appear only
// after QORGRAPH_setGraphType.
QORGRAPH_PROPS QORGRAPH__DefaultProps = {
    {0x000000,
     {0x808080, 0xFFFFFF},
     {0x000000, 0x000000},
     0xFFFFFF,
     0xFFFFFF,
     0xFFFFFF,
     0xFFFFFF,
     &GUI_Font6x8,
     &GUI_Font6x8,
     &GUI_Font6x8},
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    QORGRAPH_MIN_Y_RANGE,
};

void QORGRAPH_SetDefaultFlexProps(QORGRAPH_SKINFLEX_PROPS Props) {
    GUI_LockGuard lock;
    QORGRAPH__DefaultProps.flexProps = Props;
}
