#include "VMUnit.h"

#include "vmHooks.h"

VM* g_vm = nullptr;

void VM::variableChanged(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t variableId, uint8_t addInfo, void* sender) const {
    const tDAP dap{unitId, functionGroup, functionNr, variableId};
    m_VarChangedCallbacks.raise(&dap, addInfo, sender);
}

void VM::PropertyChanged(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t variableId, uint8_t addInfo, void* sender) const {
    const tDAP dap{unitId, functionGroup, functionNr, variableId};
    m_InfoChangedCallbacks.raise(&dap, addInfo, sender);
}

void VM::HotlinkChanged(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                        uint16_t variableId, uint8_t addInfo, void* sender) const {
    const tDAP dap{unitId, functionGroup, functionNr, variableId};
    m_HotlinkChangedCallbacks.raise(&dap, addInfo, sender);
}

void VM::UnitInfoChanged(uint16_t unitId, uint8_t status, void* sender) const {
    m_UnitInfoChangedCallbacks.raise(unitId, status, sender);
}

void VM::resetVariables(uint16_t unitId, void* sender) {
    g_vmHooks.mirror.resetVariables(unitId, sender);
}

void VM::clearRegistries() {
    m_VarChangedCallbacks.clear();
    m_InfoChangedCallbacks.clear();
    m_HotlinkChangedCallbacks.clear();
    m_UnitInfoChangedCallbacks.clear();
}
