/*
 * Reads and changes what a variable carries besides its value, drawing on three sources: the fixed
 * table rows, the RAM records laid over them for adjustable properties, and the mirror hooks for
 * remote units. getVMInfo and setVMInfo check that the variable exists, then the helpers branch on
 * vmIsExternal; the local branch ends in getters and setters that callers with a row or an address
 * can also use directly. RAM records and mirrors are guarded by vmSem: getVMInfo holds it for a
 * whole read, writeOne for one property's write, and the local getters and setters take no lock
 * themselves. A change is announced only after the lock is released, and a limits write that did
 * not fail is then reported to the persistence hook for local variables.
 */
#include "vmProperties.h"

#include <cstring>

#include "VMLock.h"
#include "vmAccess.h"
#include "vmDefLookup.h"
#include "vmDynamicStore.h"
#include "vmHooks.h"
#include "vmLocalStore.h"

namespace {

// These two select the size in which getValue, setValue and the text conversion treat the data.
// Step and default are held in the value size, limits in the property size, so mixing them up
// would read or write the wrong width.
constexpr uint8_t AS_VALUE = 1;
constexpr uint8_t AS_PROPERTY = 0;
// The defaultData argument that asks for the value in force; any other number selects the table's
// row, even for an adjustable property.
constexpr uint8_t CURRENT = 0;
// Bits of Active_AccessLevel_Read_Write.
constexpr uint8_t ACTIVE_BIT = 0x80;
// Example: 0x9D holds the active bit (0x80), write level 3 ((0x9D & 0x38) >> 3) and read level 5
// (0x9D & 0x07). Bit 0x40 lies in none of the masks, and setAccessBits leaves it as it was.
constexpr uint8_t READ_LEVEL_MASK = 0x07;
constexpr uint8_t WRITE_LEVEL_MASK = 0x38;
constexpr unsigned WRITE_LEVEL_SHIFT = 3;
// Persistent_Dez shares one byte: 0x12 means persistence 1 in the high half and 2 decimals in the
// low half.
constexpr unsigned PERSISTENT_SHIFT = 4;
// Mirrors answer 2 for a changed property, local setters 1.
constexpr int8_t MIRROR_CHANGED = 2;
// The two scales must not be mixed: a mirror's 1 is not taken as a change, so writeOne picks the
// constant by the kind of unit before it notifies.
constexpr int8_t LOCAL_CHANGED = 1;
// The local branch of the C interface asks the tables with unit 0.
constexpr uint16_t LOCAL_UNIT = 0;

// The properties record a getter reads: the RAM record for a current value of
// an adjustable property, else the table's row.
struct PropsSource {
    int8_t code; // 0, 1 no row, 2 no RAM record
    // Null unless code is 0, so code has to be tested before it is used.
    const VariableProps* props;
};

// The bit decides property by property: a variable with adjustable limits but a fixed active flag
// reads its limits from RAM and its flag from the table. An adjustable property without a RAM
// record gives 2 and does not fall back to the table, so a caller never mistakes the default for
// the current value.
PropsSource propsFor(const DataCfg* row, uint8_t bit, uint8_t defaultData) {
    if (row == nullptr) {
        return {1, nullptr};
    }
    if (defaultData == CURRENT && (row->hasAdjustableProps & bit)) {
        const VariableProps* ram = row->pAdjustablePropsRAM;
        return ram != nullptr ? PropsSource{0, ram} : PropsSource{2, nullptr};
    }
    const VariableProps* table = vmVarPropsOf(row);
    return table != nullptr ? PropsSource{0, table} : PropsSource{1, nullptr};
}

const DataCfg* localRow(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                        uint16_t variableId) {
    return getDataCfg(unitId, functionGroup, functionNr, variableId);
}

// Turns any refusal by getValue into 1, which keeps 2 reserved for the missing RAM record.
int8_t copyLimit(const DataCfg* row, bool max, void* pInfo, uint8_t defaultData) {
    PropsSource src = propsFor(row, ADJ_LIMITS, defaultData);
    if (src.code != 0) {
        return src.code;
    }
    const void* limit = max ? src.props->Max : src.props->Min;
    return getValue(pInfo, limit, static_cast<uint8_t>(vmTypeOf(row)), AS_PROPERTY) == 0 ? 0 : 1;
}

// Hands out the stored pointer instead of a copy. Null can mean that no record was found or that
// the record itself holds no such limit; readAll asks propsFor again where it has to tell these
// apart.
const void* limitPtr(const DataCfg* row, bool max) {
    PropsSource src = propsFor(row, ADJ_LIMITS, CURRENT);
    if (src.code != 0) {
        return nullptr;
    }
    return max ? src.props->Max : src.props->Min;
}

// Fetches the raw access byte for the three properties packed in it. The bit passed in matters,
// because each of them may be adjustable on its own and so come from a different record; out stays
// unwritten unless the result is 0.
int8_t accessBits(const DataCfg* row, uint8_t bit, uint8_t defaultData, uint8_t* out) {
    PropsSource src = propsFor(row, bit, defaultData);
    if (src.code == 0) {
        *out = src.props->Active_AccessLevel_Read_Write;
    }
    return src.code;
}

// The RAM record a setter writes: 0 with it; -1 no row; -3 not adjustable;
// -2 no RAM record.
int8_t ramFor(const DataCfg* row, uint8_t bit, VariableProps** ram) {
    if (row == nullptr) {
        return -1;
    }
    // Tested before the record pointer, so a fixed property reports -3 whether or not the variable
    // has a RAM record for its other properties.
    if (!(row->hasAdjustableProps & bit)) {
        return -3;
    }
    if (row->pAdjustablePropsRAM == nullptr) {
        return -2;
    }
    *ram = row->pAdjustablePropsRAM;
    return 0;
}

// Writes into the cell that the RAM record points to and leaves the pointer alone, so pointers
// given out earlier by getMinPropPtr and getMaxPropPtr stay good and show the new limit.
int8_t setLimit(const DataCfg* row, bool max, const void* value) {
    VariableProps* ram = nullptr;
    int8_t code = ramFor(row, ADJ_LIMITS, &ram);
    if (code != 0) {
        return code;
    }
    void* cell = max ? ram->Max : ram->Min;
    // A record without a cell for this limit has nowhere to store it and is answered like a
    // missing record.
    if (cell == nullptr) {
        return -2;
    }
    // The result goes up unchanged, and writeOne notifies only on 1, so the changed/equal answer
    // of setValue is what decides about the callbacks.
    return setValue(value, cell, static_cast<uint8_t>(vmTypeOf(row)), AS_PROPERTY);
}

// Replaces the bits of mask in the access byte: 1 changed, 0 equal.
int8_t setAccessBits(const DataCfg* row, uint8_t bit, uint8_t mask, uint8_t bits) {
    VariableProps* ram = nullptr;
    int8_t code = ramFor(row, bit, &ram);
    if (code != 0) {
        return code;
    }
    uint8_t next = static_cast<uint8_t>((ram->Active_AccessLevel_Read_Write & ~mask) | bits);
    // An equal byte is reported as 0 so that setting the same level twice raises no second
    // notification.
    if (next == ram->Active_AccessLevel_Read_Write) {
        return 0;
    }
    ram->Active_AccessLevel_Read_Write = next;
    return LOCAL_CHANGED;
}

// One property of a remote variable from its mirror (1-byte properties).
int8_t mirrorByte(int8_t (*getter)(const tDAP*, int8_t*), const tDAP& dap, uint8_t* out) {
    int8_t value = 0;
    int8_t code = getter(&dap, &value);
    if (code == 0) {
        *out = static_cast<uint8_t>(value);
    }
    return code;
}

// Unlike the byte properties, the mirror gives limits as pointers, so null is its only sign of
// failure here and becomes 1. The value is then copied in the property size for the given type.
int8_t mirrorLimit(const tDAP& dap, bool max, VariableType type, void* out) {
    const void* limit = max ? g_vmHooks.mirror.getMax(&dap) : g_vmHooks.mirror.getMin(&dap);
    if (limit == nullptr) {
        return 1;
    }
    return getValue(out, limit, static_cast<uint8_t>(type), AS_PROPERTY) == 0 ? 0 : 1;
}

// Reads one property other than the two records (caller holds vmSem).
int8_t readOne(const tDAP& dap, uint8_t infoId, void* out) {
    const DataCfgExtern* head =
        getDataCfgHead(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId);
    const FixedProps* fixed = vmFixedOf(head);
    if (fixed == nullptr) {
        return 1;
    }
    VariableType type = vmTypeOf(head);
    bool external = vmIsExternal(dap.UnitId);
    uint8_t* byte = static_cast<uint8_t*>(out);
    const uint8_t g = dap.FunctionGroup;
    const uint8_t f = dap.FunctionNr;
    const uint16_t v = dap.VariableId;
    switch (infoId) {
    case Type:
        *byte = static_cast<uint8_t>(type);
        return 0;
    case DecimalDigit:
        return external ? mirrorByte(g_vmHooks.mirror.getDecimalDigitProp, dap, byte)
                        : getDecimalDigitProp(LOCAL_UNIT, g, f, v, byte, CURRENT);
    case Step:
        // The table holds a pointer to the step, so the data behind it is copied in the variable's
        // value size; the default below works the same way.
        return getValue(out, fixed->Step, static_cast<uint8_t>(type), AS_VALUE) == 0 ? 0 : 1;
    case DefaultValue:
        return getValue(out, fixed->DefaultVal, static_cast<uint8_t>(type), AS_VALUE) == 0 ? 0 : 1;
    case Text:
        // Copied bytewise because out is an untyped buffer that need not be aligned for a 16-bit
        // store.
        memcpy(out, &fixed->SetId, sizeof fixed->SetId);
        return 0;
    case Persistent:
        *byte = static_cast<uint8_t>(fixed->Persistent_Dez >> PERSISTENT_SHIFT);
        return 0;
    case Min:
    case Max:
        return external ? mirrorLimit(dap, infoId == Max, type, out)
                        : copyLimit(localRow(LOCAL_UNIT, g, f, v), infoId == Max, out, CURRENT);
    case Active:
        return external ? mirrorByte(g_vmHooks.mirror.getActiveProp, dap, byte)
                        : getActiveProp(LOCAL_UNIT, g, f, v, byte, CURRENT);
    case AccessLevelRead:
        return external ? mirrorByte(g_vmHooks.mirror.getAccessLevelReadProp, dap, byte)
                        : getAccessLevelReadProp(LOCAL_UNIT, g, f, v, byte, CURRENT);
    case AccessLevelWrite:
        return external ? mirrorByte(g_vmHooks.mirror.getAccessLevelWriteProp, dap, byte)
                        : getAccessLevelWriteProp(LOCAL_UNIT, g, f, v, byte, CURRENT);
    case UnitString:
        return getVMUnitString(dap.UnitId, g, f, v, static_cast<char*>(out));
    case DAPName:
        return getVMNameById(dap.UnitId, g, f, v, static_cast<char*>(out));
    // Also reached by the two record ids, which getVMInfo has to handle before it calls here.
    default:
        return 1;
    }
}

// The current limit itself: the mirror's or the local one; null on failure.
const void* currentLimit(const tDAP& dap, bool max) {
    if (vmIsExternal(dap.UnitId)) {
        return max ? g_vmHooks.mirror.getMax(&dap) : g_vmHooks.mirror.getMin(&dap);
    }
    return limitPtr(localRow(LOCAL_UNIT, dap.FunctionGroup, dap.FunctionNr, dap.VariableId), max);
}

// Fills a whole record first, so that a failure leaves the caller's untouched.
int8_t readAll(const tDAP& dap, DataInfo* info) {
    const FixedProps* fixed =
        vmFixedOf(getDataCfgHead(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId));
    if (fixed == nullptr || readOne(dap, Type, &info->Type) != 0 ||
        readOne(dap, DecimalDigit, &info->decimalDigit) != 0) {
        return 1;
    }
    info->Step = fixed->Step;
    info->DefaultValue = fixed->DefaultVal;
    info->StringId = fixed->SetId;
    info->Persistent = static_cast<uint8_t>(fixed->Persistent_Dez >> PERSISTENT_SHIFT);
    info->Min = currentLimit(dap, false);
    info->Max = currentLimit(dap, true);
    // A local variable may lack one limit or both and still be readable, so null alone is not a
    // failure: the source is asked again, and only a non-zero code ends the read. For a remote
    // unit a null limit does mean failure, so both are required.
    if (info->Min == nullptr && info->Max == nullptr && !vmIsExternal(dap.UnitId)) {
        // Only a missing RAM record makes both local limits unreadable.
        const DataCfg* row =
            localRow(LOCAL_UNIT, dap.FunctionGroup, dap.FunctionNr, dap.VariableId);
        if (propsFor(row, ADJ_LIMITS, CURRENT).code != 0) {
            return 1;
        }
    } else if (vmIsExternal(dap.UnitId) && (info->Min == nullptr || info->Max == nullptr)) {
        return 1;
    }
    bool failed = readOne(dap, Active, &info->Active) != 0 ||
                  readOne(dap, AccessLevelRead, &info->AccessLevelRead) != 0 ||
                  readOne(dap, AccessLevelWrite, &info->AccessLevelWrite) != 0;
    return failed ? 1 : 0;
}

// Built on the full read, so an unreadable property outside the adjustable ones, such as the type,
// fails this record too.
int8_t readAdjustable(const tDAP& dap, AdjustableDataInfo* info) {
    DataInfo all{};
    if (readAll(dap, &all) != 0) {
        return 1;
    }
    info->Min = all.Min;
    info->Max = all.Max;
    info->Active = all.Active;
    info->AccessLevelRead = all.AccessLevelRead;
    info->AccessLevelWrite = all.AccessLevelWrite;
    info->decimalDigit = all.decimalDigit;
    return 0;
}

int8_t writeLocal(const tDAP& dap, uint8_t infoId, const void* pInfo) {
    const uint8_t g = dap.FunctionGroup;
    const uint8_t f = dap.FunctionNr;
    const uint16_t v = dap.VariableId;
    // Read before the switch, so pInfo must be non-null and point to at least one byte for any id;
    // setVMInfo ensures the first. For limits this is merely the first byte of the value and goes
    // unused, as the setters get the pointer itself.
    const int8_t byte = *static_cast<const int8_t*>(pInfo);
    switch (infoId) {
    case DecimalDigit:
        return setDecimalDigitProp(LOCAL_UNIT, g, f, v, byte);
    case Min:
        return setMinProp(LOCAL_UNIT, g, f, v, pInfo);
    case Max:
        return setMaxProp(LOCAL_UNIT, g, f, v, pInfo);
    case Active:
        return setActiveProp(LOCAL_UNIT, g, f, v, byte);
    case AccessLevelRead:
        return setAccessLevelReadProp(LOCAL_UNIT, g, f, v, byte);
    case AccessLevelWrite:
        return setAccessLevelWriteProp(LOCAL_UNIT, g, f, v, byte);
    // Fixed properties end here with -1; texts and names never arrive, because setVMInfo sends
    // them to their own setters.
    default:
        return -1;
    }
}

// The remote counterpart of writeLocal, with the same ids accepted. The mirror's codes are
// returned untranslated and writeOne interprets them.
int8_t writeMirror(const tDAP& dap, uint8_t infoId, const void* pInfo) {
    const int8_t byte = *static_cast<const int8_t*>(pInfo);
    const sVmMirrorHooks& m = g_vmHooks.mirror;
    switch (infoId) {
    case DecimalDigit:
        return m.setDecimalDigitProp(&dap, byte);
    case Min:
        return m.setMinProp(&dap, pInfo);
    case Max:
        return m.setMaxProp(&dap, pInfo);
    case Active:
        return m.setActiveProp(&dap, byte);
    case AccessLevelRead:
        return m.setAccessLevelReadProp(&dap, byte);
    case AccessLevelWrite:
        return m.setAccessLevelWriteProp(&dap, byte);
    default:
        return -1;
    }
}

// Sets one property under vmSem, then notifies a change with the address as
// the caller gave it.
int8_t writeOne(const tDAP& dap, uint8_t infoId, const void* pInfo, void* sender) {
    bool external = vmIsExternal(dap.UnitId);
    int8_t result;
    {
        // The inner block ends the lock before the notification, so the property callbacks do not
        // run under this hold of vmSem and may read the variable through getVMInfo.
        VMLockGuard lock(vmSem);
        result = external ? writeMirror(dap, infoId, pInfo) : writeLocal(dap, infoId, pInfo);
    }
    bool changed = external ? result == MIRROR_CHANGED : result == LOCAL_CHANGED;
    // Covers failures, unchanged values and any other mirror code; the caller gets the code as it
    // came and no callback runs.
    if (!changed) {
        return result;
    }
    vmNotifyProperty(dap, infoId, sender);
    // A change is turned into 0, so callers of setVMInfo cannot tell it from an unchanged local
    // value; the notification is what carries that news.
    return 0;
}

// Each step locks and notifies on its own, so listeners may be called up to six times and can see
// the record half applied. Example: if the active flag is adjustable but the read level is not,
// Active is set and announced, then -3 ends the run before decimals and limits.
int8_t writeAdjustable(const tDAP& dap, const AdjustableDataInfo* info, void* sender) {
    const struct {
        uint8_t id;
        const uint8_t* value;
    } bytes[] = {
        {Active, &info->Active},
        {AccessLevelRead, &info->AccessLevelRead},
        {AccessLevelWrite, &info->AccessLevelWrite},
        {DecimalDigit, &info->decimalDigit},
    };
    for (const auto& step : bytes) {
        int8_t result = writeOne(dap, step.id, step.value, sender);
        // Only negative results stop the run; 0 and positive mirror codes count as good enough to
        // go on.
        if (result < 0) {
            return result;
        }
    }
    if (info->Min == nullptr) {
        return -1;
    }
    int8_t result = writeOne(dap, Min, info->Min, sender);
    if (result < 0) {
        return result;
    }
    if (info->Max == nullptr) {
        // Positive on purpose in its effect: limitsWritten acts on any result from 0 up, so the
        // new Min is still checked against the value although Max was missing.
        return 1;
    }
    result = writeOne(dap, Max, info->Max, sender);
    return result < 0 ? result : 0;
}

// After a write of a variable's limits: a local variable's value, restored
// before its limits were known, is checked against them. Passes result on.
int8_t limitsWritten(const tDAP& dap, int8_t result, void* sender) {
    if (result >= 0 && !vmIsExternal(dap.UnitId)) {
        g_vmHooks.persistenceLimitsSet(dap.FunctionGroup, dap.FunctionNr, dap.VariableId, sender);
    }
    return result;
}

int8_t limitText(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                 char* text, uint8_t useSeperator, bool max) {
    if (text == nullptr) {
        return -1;
    }
    DataInfo info{};
    // Asking for the whole record gives limit, type and decimals from one locked read, so they
    // belong together, and it serves remote units too. In return, any unreadable property, even an
    // access level, yields 1 and leaves text as it was.
    if (getVMInfo(unitId, functionGroup, functionNr, variableId, AllProperties, &info) != 0) {
        return 1;
    }
    const void* limit = max ? info.Max : info.Min;
    return convertValuePtrToCharPtr(text, VM_STRING_SIZE, limit,
                                    static_cast<VariableType>(info.Type), AS_PROPERTY,
                                    info.decimalDigit, 0, info.decimalDigit, useSeperator) == 0
               ? 0
               : 1;
}

// Answers from the table head, which exists for remote units as well, and needs no RAM record. The
// masked value is returned as it is: a bit of 0x04 found set gives 4, not 1.
int8_t maskBit(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
               uint8_t bit) {
    const DataCfgExtern* head = getDataCfgHead(unitId, functionGroup, functionNr, variableId);
    if (head == nullptr) {
        return -1;
    }
    return static_cast<int8_t>(head->hasAdjustableProps & bit);
}

} // namespace

// ---------------------------------------------------------------------------
// Local getters
// ---------------------------------------------------------------------------

int8_t getMinProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                  void* pInfo, uint8_t defaultData) {
    return copyLimit(localRow(unitId, functionGroup, functionNr, variableId), false, pInfo,
                     defaultData);
}

int8_t getMaxProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                  void* pInfo, uint8_t defaultData) {
    return copyLimit(localRow(unitId, functionGroup, functionNr, variableId), true, pInfo,
                     defaultData);
}

int8_t getDefaultProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                      uint16_t variableId, void* pInfo) {
    const DataCfg* row = localRow(unitId, functionGroup, functionNr, variableId);
    const FixedProps* fixed = vmFixedOf(row);
    // A variable without a default has nothing to copy, so it is answered like an unknown one.
    if (fixed == nullptr || fixed->DefaultVal == nullptr) {
        return 1;
    }
    return getValue(pInfo, fixed->DefaultVal, static_cast<uint8_t>(vmTypeOf(row)), AS_VALUE) == 0
               ? 0
               : 1;
}

// Does not use propsFor, because the current decimals lie in Dez of the extended RAM record while
// the table keeps them in the fixed part, in the low half of Persistent_Dez.
int8_t getDecimalDigitPropDataCFG(const DataCfg* pDataCfg, uint8_t* pInfo, uint8_t defaultData) {
    const FixedProps* fixed = vmFixedOf(pDataCfg);
    if (fixed == nullptr) {
        return 1;
    }
    if (defaultData == CURRENT && (pDataCfg->hasAdjustableProps & ADJ_DECIMALS)) {
        // The cast holds only if the record really is a VariablePropsEx, so a row with
        // ADJ_DECIMALS set must be given the extended kind; a plain VariableProps would be read
        // past its end.
        const auto* ram = static_cast<const VariablePropsEx*>(pDataCfg->pAdjustablePropsRAM);
        if (ram == nullptr) {
            return 2;
        }
        *pInfo = ram->Dez & FIXED_DECIMALS_MASK;
        return 0;
    }
    *pInfo = fixed->Persistent_Dez & FIXED_DECIMALS_MASK;
    return 0;
}

int8_t getDecimalDigitProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                           uint16_t variableId, uint8_t* pInfo, uint8_t defaultData) {
    return getDecimalDigitPropDataCFG(localRow(unitId, functionGroup, functionNr, variableId),
                                      pInfo, defaultData);
}

// Knows only the row and so skips the test for created dynamic functions that getActiveProp makes
// first.
int8_t getActivePropDataCfg(const DataCfg* pDataCfg, uint8_t* pInfo, uint8_t defaultData) {
    uint8_t bits = 0;
    int8_t code = accessBits(pDataCfg, ADJ_ACTIVE, defaultData, &bits);
    if (code == 0) {
        *pInfo = (bits & ACTIVE_BIT) ? 1 : 0;
    }
    return code;
}

int8_t getActiveProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                     uint16_t variableId, uint8_t* pInfo, uint8_t defaultData) {
    // Variables of a created dynamic function count as active before any row is looked up, so
    // neither the stored bit nor defaultData has a say in the answer.
    if (isDynamicFuntionCreated(unitId, functionGroup, functionNr)) {
        *pInfo = 1;
        return 0;
    }
    return getActivePropDataCfg(localRow(unitId, functionGroup, functionNr, variableId), pInfo,
                                defaultData);
}

int8_t getAccessLevelReadProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                              uint16_t variableId, uint8_t* pInfo, uint8_t defaultData) {
    uint8_t bits = 0;
    int8_t code = accessBits(localRow(unitId, functionGroup, functionNr, variableId),
                             ADJ_ACCESS_READ, defaultData, &bits);
    // Example: an access byte of 0x9D gives read level 5, with the active bit and write level
    // masked away.
    if (code == 0) {
        *pInfo = bits & READ_LEVEL_MASK;
    }
    return code;
}

int8_t getAccessLevelWriteProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                               uint16_t variableId, uint8_t* pInfo, uint8_t defaultData) {
    uint8_t bits = 0;
    int8_t code = accessBits(localRow(unitId, functionGroup, functionNr, variableId),
                             ADJ_ACCESS_WRITE, defaultData, &bits);
    if (code == 0) {
        *pInfo = static_cast<uint8_t>((bits & WRITE_LEVEL_MASK) >> WRITE_LEVEL_SHIFT);
    }
    return code;
}

// These row forms spare a lookup when the caller already has the row; a null row gives null.
const void* getMinPropPtrDataCfg(const DataCfg* pDataCfg) { return limitPtr(pDataCfg, false); }

const void* getMaxPropPtrDataCfg(const DataCfg* pDataCfg) { return limitPtr(pDataCfg, true); }

const void* getMinPropPtr(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                          uint16_t variableId) {
    return limitPtr(localRow(unitId, functionGroup, functionNr, variableId), false);
}

const void* getMaxPropPtr(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                          uint16_t variableId) {
    return limitPtr(localRow(unitId, functionGroup, functionNr, variableId), true);
}

// ---------------------------------------------------------------------------
// Local setters
// ---------------------------------------------------------------------------

int8_t setMinProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                  const void* value) {
    return setLimit(localRow(unitId, functionGroup, functionNr, variableId), false, value);
}

int8_t setMaxProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                  const void* value) {
    return setLimit(localRow(unitId, functionGroup, functionNr, variableId), true, value);
}

// Any non-zero value, negative ones included, is reduced to the single active bit, so setting 1
// and then 5 reports no second change.
int8_t setActiveProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                     uint16_t variableId, int8_t value) {
    return setAccessBits(localRow(unitId, functionGroup, functionNr, variableId), ADJ_ACTIVE,
                         ACTIVE_BIT, value != 0 ? ACTIVE_BIT : 0);
}

// A level beyond 7 is not refused but cut to its low 3 bits: 9 is stored as 1.
int8_t setAccessLevelReadProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                              uint16_t variableId, int8_t value) {
    return setAccessBits(localRow(unitId, functionGroup, functionNr, variableId), ADJ_ACCESS_READ,
                         READ_LEVEL_MASK, static_cast<uint8_t>(value & READ_LEVEL_MASK));
}

// The level is shifted before it is masked, which cuts it to 3 bits and keeps it off the active
// bit: 3 becomes 0x18, and 9 becomes 0x48, then 0x08, which is level 1.
int8_t setAccessLevelWriteProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                               uint16_t variableId, int8_t value) {
    return setAccessBits(localRow(unitId, functionGroup, functionNr, variableId), ADJ_ACCESS_WRITE,
                         WRITE_LEVEL_MASK,
                         static_cast<uint8_t>((value << WRITE_LEVEL_SHIFT) & WRITE_LEVEL_MASK));
}

int8_t setDecimalDigitPropDataCFG(const DataCfg* pDataCfg, int8_t value) {
    // One test covers both the unknown row and the fixed decimals, hence -1 here where the other
    // setters tell -1 from -3.
    if (pDataCfg == nullptr || !(pDataCfg->hasAdjustableProps & ADJ_DECIMALS)) {
        return -1;
    }
    auto* ram = static_cast<VariablePropsEx*>(pDataCfg->pAdjustablePropsRAM);
    if (ram == nullptr) {
        return -2;
    }
    // The upper half of Dez is carried over: 0x32 with value 4 becomes 0x34. A value above 15
    // loses its high bits, so 18 is stored as 2.
    uint8_t next =
        static_cast<uint8_t>((ram->Dez & ~FIXED_DECIMALS_MASK) | (value & FIXED_DECIMALS_MASK));
    if (next == ram->Dez) {
        return 0;
    }
    ram->Dez = next;
    return LOCAL_CHANGED;
}

int8_t setDecimalDigitProp(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                           uint16_t variableId, int8_t value) {
    return setDecimalDigitPropDataCFG(localRow(unitId, functionGroup, functionNr, variableId),
                                      value);
}

// ---------------------------------------------------------------------------
// C interface
// ---------------------------------------------------------------------------

int8_t getVMInfo(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                 uint8_t infoId, void* pInfo) {
    // DAPName acts as the upper bound of the ids, so an id placed after it would be refused here
    // until this test is changed.
    if (pInfo == nullptr || infoId > DAPName ||
        getDataCfgHead(unitId, functionGroup, functionNr, variableId) == nullptr) {
        return 1;
    }
    const tDAP dap = vmMakeDap(unitId, functionGroup, functionNr, variableId);
    // Held until the return, which makes a record consistent in itself. readOne and the local
    // getters depend on this hold, and the text and name reads run under it too.
    VMLockGuard lock(vmSem);
    if (infoId == AllProperties) {
        // Collected in a local record and copied only on success; this is what leaves pInfo
        // untouched when readAll fails halfway.
        DataInfo info{};
        int8_t code = readAll(dap, &info);
        if (code == 0) {
            memcpy(pInfo, &info, sizeof info);
        }
        return code;
    }
    if (infoId == AdjustableProperties) {
        AdjustableDataInfo info{};
        int8_t code = readAdjustable(dap, &info);
        if (code == 0) {
            memcpy(pInfo, &info, sizeof info);
        }
        return code;
    }
    return readOne(dap, infoId, pInfo);
}

// Takes no lock itself, as writeOne does so for each property. pInfo must point to data matching
// infoId: one byte for flags, levels and decimals, the property size for a limit, a whole
// AdjustableDataInfo for the record.
int8_t setVMInfo(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                 uint8_t infoId, const void* pInfo, void* sender) {
    if (pInfo == nullptr ||
        getDataCfgHead(unitId, functionGroup, functionNr, variableId) == nullptr) {
        return -1;
    }
    const tDAP dap = vmMakeDap(unitId, functionGroup, functionNr, variableId);
    switch (infoId) {
    case AdjustableProperties:
        return limitsWritten(
            dap, writeAdjustable(dap, static_cast<const AdjustableDataInfo*>(pInfo), sender),
            sender);
    // Limits go through limitsWritten in addition, because a moved limit can affect whether the
    // stored value still fits.
    case Min:
    case Max:
        return limitsWritten(dap, writeOne(dap, infoId, pInfo, sender), sender);
    case DAPName:
        // Names and unit texts bypass writeOne: their setters get the sender, and neither the lock
        // nor the notification is supplied from here.
        return setVMNameById(unitId, functionGroup, functionNr, variableId,
                             static_cast<const char*>(pInfo), sender);
    case UnitString:
        return setVMUnitString(unitId, functionGroup, functionNr, variableId,
                               static_cast<const char*>(pInfo), sender);
    case DecimalDigit:
    case Active:
    case AccessLevelRead:
    case AccessLevelWrite:
        return writeOne(dap, infoId, pInfo, sender);
    default:
        return -1;
    }
}

// The plain text forms pass 0 for useSeperator; the Ex forms leave that choice to the caller and
// otherwise follow the same path.
int8_t getVMMinAsString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                        uint16_t variableId, char* text) {
    return limitText(unitId, functionGroup, functionNr, variableId, text, 0, false);
}

int8_t getVMMaxAsString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                        uint16_t variableId, char* text) {
    return limitText(unitId, functionGroup, functionNr, variableId, text, 0, true);
}

int8_t getVMMinAsStringEx(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                          uint16_t variableId, char* text, uint8_t useSeperator) {
    return limitText(unitId, functionGroup, functionNr, variableId, text, useSeperator, false);
}

int8_t getVMMaxAsStringEx(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                          uint16_t variableId, char* text, uint8_t useSeperator) {
    return limitText(unitId, functionGroup, functionNr, variableId, text, useSeperator, true);
}

// Same path as limitText, except that the step is converted in the value size, not the property
// size, and useSeperator is fixed at 0.
int8_t getVMStepAsString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t variableId, char* text) {
    if (text == nullptr) {
        return -1;
    }
    DataInfo info{};
    if (getVMInfo(unitId, functionGroup, functionNr, variableId, AllProperties, &info) != 0) {
        return 1;
    }
    return convertValuePtrToCharPtr(text, VM_STRING_SIZE, info.Step,
                                    static_cast<VariableType>(info.Type), AS_VALUE,
                                    info.decimalDigit, 0, info.decimalDigit, 0) == 0
               ? 0
               : 1;
}

// Reduces the whole mask to a yes or no, so several bits set together still answer 1, while 0 and
// the -1 for an unknown variable pass through.
int8_t hasVMAdjustableProps(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                            uint16_t variableId) {
    int8_t mask = maskBit(unitId, functionGroup, functionNr, variableId, 0xFF);
    return mask <= 0 ? mask : 1;
}

int8_t hasVMAdjustablePropLimits(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                 uint16_t variableId) {
    return maskBit(unitId, functionGroup, functionNr, variableId, ADJ_LIMITS);
}

int8_t hasVMAdjustablePropActive(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                 uint16_t variableId) {
    return maskBit(unitId, functionGroup, functionNr, variableId, ADJ_ACTIVE);
}

int8_t hasVMAdjustablePropAccessLevelRead(uint16_t unitId, uint8_t functionGroup,
                                          uint8_t functionNr, uint16_t variableId) {
    return maskBit(unitId, functionGroup, functionNr, variableId, ADJ_ACCESS_READ);
}

int8_t hasVMAdjustablePropAccessLevelWrite(uint16_t unitId, uint8_t functionGroup,
                                           uint8_t functionNr, uint16_t variableId) {
    return maskBit(unitId, functionGroup, functionNr, variableId, ADJ_ACCESS_WRITE);
}

int8_t hasVMAdjustablePropUnitString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                     uint16_t variableId) {
    return maskBit(unitId, functionGroup, functionNr, variableId, ADJ_UNIT_STRING);
}

int8_t hasVMAdjustablePropDecimalDigit(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                       uint16_t variableId) {
    return maskBit(unitId, functionGroup, functionNr, variableId, ADJ_DECIMALS);
}

int8_t hasVMAdjustablePropDAPName(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                  uint16_t variableId) {
    return maskBit(unitId, functionGroup, functionNr, variableId, ADJ_NAME);
}

// Reads only the fixed part of the table, which the setters here never write, so no lock is
// needed. An unknown variable gives 0, which differs from the 65535 of a known variable without a
// set.
uint16_t getVMSetId(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                    uint16_t variableId) {
    const FixedProps* fixed =
        vmFixedOf(getDataCfgHead(unitId, functionGroup, functionNr, variableId));
    return fixed == nullptr ? 0 : fixed->SetId;
}
