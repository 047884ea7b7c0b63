// Checks over every local row of whatever definition tables the test links.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "vmDefTypes.h"
#include "vmTypes.h"

// After initLocalDaps: every cell holds its default and every RAM record the
// table's limits and access byte.
inline void expectLocalRowsHoldDefaults() {
    const UnitCfg& unit = UnitConfigArray[0];
    ASSERT_EQ(0, unit.unitId);
    int rows = 0;
    for (unsigned g = 0; g < unit.nrOfFunctionGroups; g++) {
        const DeviceCfg& group = unit.pDeviceCfg[g];
        for (unsigned f = 0; f < group.nrOfFunctions; f++) {
            const FunctionGroupCfg& function = group.pFunctionGroupCfg[f];
            for (unsigned v = 0; v < function.nrOfDatapoints; v++) {
                const DataCfg& row = function.pFunctionCfg[v].dataCfg;
                SCOPED_TRACE(testing::Message() << unsigned(group.functiongroupId) << "/"
                                                << unsigned(function.functionId) << "/" << row.ID);
                const FixedProps& fixed = fixedPropsArray[row.fixedPropIndex];
                auto type = static_cast<VariableType>(fixed.Type & VMT_TYPE_MASK);
                if (row.Value != nullptr && fixed.DefaultVal != nullptr) {
                    EXPECT_EQ(0, memcmp(row.Value, fixed.DefaultVal, getSizeOfType(type, 1)));
                }
                const VariableProps& table = variablePropsArray[row.varPropIndex];
                const VariableProps* ram = row.pAdjustablePropsRAM;
                // A fixture may leave out a RAM record (for the missing-record paths).
                if (ram == nullptr) {
                    continue;
                }
                EXPECT_NE(0, row.hasAdjustableProps);
                EXPECT_EQ(table.Active_AccessLevel_Read_Write, ram->Active_AccessLevel_Read_Write);
                uint16_t size = getSizeOfType(type, 0);
                for (auto [ramLimit, tableLimit] :
                     {std::pair{ram->Min, table.Min}, {ram->Max, table.Max}}) {
                    EXPECT_EQ(tableLimit == nullptr, ramLimit == nullptr);
                    if (ramLimit != nullptr && tableLimit != nullptr) {
                        EXPECT_NE(tableLimit, ramLimit); // RAM limits have cells of their own
                        EXPECT_EQ(0, memcmp(ramLimit, tableLimit, size));
                    }
                }
                rows++;
            }
        }
    }
    EXPECT_GT(rows, 0);
}
