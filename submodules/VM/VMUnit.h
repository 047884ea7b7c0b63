#pragma once
// The variable manager object: the four change-notification registries (value,
// property, hotlink and unit callbacks). The mirrors of remote units are
// reached through the hook table (vmHooks.h).
//
// Registering and deregistering need the write side of the notification lock,
// raising the read side (VMLock.h); the object takes neither itself.

#include <cstdint>

#include "vmInterface.h"

// Callback ids per registry: 0..kVmCallbackIds-1.
constexpr int kVmCallbackIds = 100;

// One registry: callbacks by id, called in ascending id order.
template <typename Callback> class VMCallbackRegistry {
  public:
    // The callback's id: the lowest id that is free or already holds cb.
    // -1 null cb; -2 every id holds another callback.
    int8_t add(Callback cb) {
        if (cb == nullptr) {
            return -1;
        }
        for (int id = 0; id < kVmCallbackIds; ++id) {
            if (m_slots[id] == nullptr || m_slots[id] == cb) {
                m_slots[id] = cb;
                return static_cast<int8_t>(id);
            }
        }
        return -2;
    }
    // true when the id held a callback (now removed).
    bool remove(uint8_t id) {
        if (id >= kVmCallbackIds || m_slots[id] == nullptr) {
            return false;
        }
        m_slots[id] = nullptr;
        return true;
    }
    template <typename... Args> void raise(Args... args) const {
        for (Callback cb : m_slots) {
            if (cb != nullptr) {
                cb(args...);
            }
        }
    }
    void clear() {
        for (Callback& cb : m_slots) {
            cb = nullptr;
        }
    }

  private:
    Callback m_slots[kVmCallbackIds] = {};
};

class VM {
  public:
    // reducedHeap 1: the panel's own unit is served from the tables only.
    explicit VM(uint8_t reducedHeap) : m_reducedHeapUsage(reducedHeap) {}

    // Registration: the id 0..99; -1 null function; -2 no id left.
    int8_t registerVarchangedCB(callback_DAP cb) { return m_VarChangedCallbacks.add(cb); }
    int8_t registerInfochangedCB(callback_DAP_INFO cb) { return m_InfoChangedCallbacks.add(cb); }
    int8_t registerHotlinkchangedCB(callback_HL cb) { return m_HotlinkChangedCallbacks.add(cb); }
    int8_t registerUnitInfochangedCB(callback_UNIT cb) {
        return m_UnitInfoChangedCallbacks.add(cb);
    }
    // Deregistration: 0 removed; -1 no such id (hotlink registry: 1).
    int8_t deregisterVarchangedCB(uint8_t id) { return m_VarChangedCallbacks.remove(id) ? 0 : -1; }
    int8_t deregisterInfochangedCB(uint8_t id) {
        return m_InfoChangedCallbacks.remove(id) ? 0 : -1;
    }
    int8_t deregisterHotlinkchangedCB(uint8_t id) {
        return m_HotlinkChangedCallbacks.remove(id) ? 0 : 1;
    }
    int8_t deregisterUnitInfochangedCB(uint8_t id) {
        return m_UnitInfoChangedCallbacks.remove(id) ? 0 : -1;
    }

    // Call every callback of a registry in ascending id order.
    void variableChanged(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t variableId, uint8_t addInfo, void* sender) const;
    void PropertyChanged(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t variableId, uint8_t addInfo, void* sender) const;
    void HotlinkChanged(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                        uint16_t variableId, uint8_t addInfo, void* sender) const;
    void UnitInfoChanged(uint16_t unitId, uint8_t status, void* sender) const;

    // Every mirrored value of the unit becomes not yet received.
    void resetVariables(uint16_t unitId, void* sender);

    // Empties the four registries.
    void clearRegistries();

    uint8_t reducedHeapUsage() const { return m_reducedHeapUsage; }

  private:
    VMCallbackRegistry<callback_DAP> m_VarChangedCallbacks;
    VMCallbackRegistry<callback_DAP_INFO> m_InfoChangedCallbacks;
    VMCallbackRegistry<callback_HL> m_HotlinkChangedCallbacks;
    VMCallbackRegistry<callback_UNIT> m_UnitInfoChangedCallbacks;
    uint8_t m_reducedHeapUsage;
};

// The one variable manager object, made by initVM; null before.
extern VM* g_vm;
