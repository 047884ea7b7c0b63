#pragma once
// Replaces the variable manager's hooks with recording fakes for the life of
// the object (one at a time) and offers callbacks that record what the
// registries raise. Every record goes to one ordered log, so a test can check
// what happened in which order:
//   "value U/G/F/V info S"     value callback (S: the sender's tag or "null")
//   "property U/G/F/V id S"    property callback
//   "hotlink U/G/F/V added S"  hotlink callback
//   "unit U status S"          unit callback
//   "persist G/F/V S"          hand-off to persistence
//   "alarm U/G/F/V value changed useCB S"  alarm bookkeeping
//   "reset U S"                mirrored values of a unit reset

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "vmHooks.h"

class VmHookRecorder {
  public:
    VmHookRecorder();
    ~VmHookRecorder();
    VmHookRecorder(const VmHookRecorder&) = delete;
    VmHookRecorder& operator=(const VmHookRecorder&) = delete;

    // The recorder in use (null when none).
    static VmHookRecorder* current();

    // Gives a sender pointer a readable tag in the log.
    void nameSender(const void* sender, const std::string& tag);

    // Fake answers.
    uint8_t blockedAnswer = 0;         // isFunctionBlocked
    std::set<uint16_t> connectedUnits; // unitInSnapshot
    bool hasUnitList = false;          // unitListSnapshot: -1 unless set
    std::vector<uint16_t> unitList;    // its ids
    std::vector<uint8_t> mirrorValue;  // bytes the mirror's getValue copies
    int8_t mirrorGetAnswer = 1;        // mirror getValue's result
    int8_t mirrorSetAnswer = 1;        // mirror setValue's result
    int8_t mirrorHotlinkAnswer = 1;    // mirror addHotlink's result
    int8_t mirrorPropertyAnswer = 1;   // the mirror's property setters' result

    // Registry callbacks that write to the log.
    static void valueCallback(const tDAP* dap, uint8_t addInfo, void* sender);
    static void propertyCallback(const tDAP* dap, uint8_t addInfo, void* sender);
    static void hotlinkCallback(const tDAP* dap, uint8_t addInfo, void* sender);
    static void unitCallback(uint16_t unitId, uint8_t status, void* sender);

    void log(const std::string& entry);
    std::vector<std::string> entries() const;
    // Entries that start with prefix ("value", "persist", ...).
    std::vector<std::string> entries(const std::string& prefix) const;
    void clear();

    std::string senderTag(const void* sender) const;

  private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_log;
    std::map<const void*, std::string> m_senders;
};

// "U/G/F/V" of an address.
std::string vmDapText(const tDAP* dap);
