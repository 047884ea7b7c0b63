// The C interface of the VM, its texts: values as text, the panel's date and
// time, names, list texts and unit texts (declared in vmInterface.h).
#include <cstdio>
#include <ctime>

#include "VMLock.h"
#include "VMUnit.h"
#include "vmAccess.h"
#include "vmDefLookup.h"
#include "vmHooks.h"
#include "vmInterface.h"
#include "vmLocalStore.h"
#include "vmProperties.h"

namespace {

// Given to both conversions, value to text and text to value, so reading and writing use the same
// mode.
constexpr uint8_t AS_VALUE = 1;
// Mirror answers.
constexpr int8_t MIRROR_CHANGED = 2;
// Local setters of names and unit texts answer 1 for a change.
constexpr int8_t LOCAL_TEXT_CHANGED = 1;
// Shown in place of a value that cannot be read or a clock that cannot be split.
constexpr const char* NO_VALUE_TEXT = "---";
// struct tm counts years from 1900.
constexpr int TM_BASE_YEAR = 1900;
constexpr int YEARS_PER_CENTURY = 100;

// The target must hold VM_STRING_SIZE characters, since that is the limit given to snprintf.
void writeNoValueText(char* text) { snprintf(text, VM_STRING_SIZE, "%s", NO_VALUE_TEXT); }

// Splits the panel clock (UTC); false when it cannot be split.
bool panelTime(struct tm* fields) {
    // The clock hook is read under vmSem. gmtime_r fills the caller's struct, so no static result
    // is shared between threads.
    VMLockGuard lock(vmSem);
    time_t seconds = static_cast<time_t>(g_vmHooks.getMyDt());
    return gmtime_r(&seconds, fields) != nullptr;
}

// Common path of the name and unit text setters. The caller passes a setter for each side, the
// unit decides which one runs, and a real change is announced under propertyId.
int8_t setTextProperty(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId, const char* text, void* sender, uint8_t propertyId,
                       int8_t (*mirrorSet)(const tDAP*, const char*),
                       int8_t (*localSet)(const tDAP*, const char*)) {
    if (text == nullptr) {
        return -1;
    }
    const tDAP dap = vmMakeDap(unitId, functionGroup, functionNr, variableId);
    bool external = vmIsExternal(unitId);
    int8_t result;
    {
        // vmSem is held for the setter alone and is released before the notification.
        VMLockGuard lock(vmSem);
        result = external ? mirrorSet(&dap, text) : localSet(&dap, text);
    }
    // The two sides report a change with different numbers. A local 1 is a change, so it is
    // announced and returned as 0; a 1 from the mirror is not, so it goes back as 1 without a
    // notice.
    bool changed = external ? result == MIRROR_CHANGED : result == LOCAL_TEXT_CHANGED;
    if (!changed) {
        return result;
    }
    vmNotifyProperty(dap, propertyId, sender);
    return 0;
}

} // namespace

// Looks up the type, reads the value into a buffer of that type and converts it to text. It does
// not test for a blocked function; formatBlocking adds that. The caller's text buffer must hold
// VM_STRING_SIZE characters.
int8_t _getVMValueAsFormatStringNoBlock(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                        uint16_t variableId, char* value, int8_t digitsBeforeComma,
                                        int8_t digitsAfterComma, uint8_t useSeperator) {
    if (value == nullptr) {
        return -1;
    }
    const DataCfgExtern* head = getDataCfgHead(unitId, functionGroup, functionNr, variableId);
    VariableType type = vmTypeOf(head);
    // Here and on a failed allocation the caller's text is left untouched, so it may be used only
    // if the answer is not 1 from these exits.
    if (head == nullptr || type == VMT_NOTYPE) {
        return 1;
    }
    uint8_t decimals = getDecimalDigits(unitId, functionGroup, functionNr, variableId, head);
    // From here on each path must reach the free below, so do not add an early return after this
    // point.
    void* buffer = allocForType(type);
    if (buffer == nullptr) {
        return 1;
    }
    int8_t result = getVMValue(unitId, functionGroup, functionNr, variableId, buffer);
    // A failed read still leaves a printable text, and the read's own code is returned, so a
    // display may show the text without checking the answer.
    if (result != 0) {
        writeNoValueText(value);
    } else {
        // A negative count of leading digits is treated as 0.
        uint8_t before = digitsBeforeComma < 0 ? 0 : static_cast<uint8_t>(digitsBeforeComma);
        // A negative count selects the variable's own decimals. With 2 decimals configured, -1
        // gives 2 while 0 really gives 0. The configured decimals are passed as well, because the
        // conversion needs both the stored and the shown number.
        uint8_t after = digitsAfterComma < 0 ? decimals : static_cast<uint8_t>(digitsAfterComma);
        // Any non-zero conversion result is folded into -1, so callers cannot tell the
        // conversion's reasons apart.
        result = convertValuePtrToCharPtr(value, VM_STRING_SIZE, buffer, type, AS_VALUE, decimals,
                                          before, after, useSeperator) == 0
                     ? 0
                     : -1;
    }
    free(buffer);
    return result;
}

namespace {

// Shown decimals "as the variable's own".
constexpr int8_t OWN_DECIMALS = -1;

// The blocking text reads: a blocked local function answers -2 at once.
int8_t formatBlocking(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                      uint16_t variableId, char* value, int8_t before, int8_t after,
                      uint8_t useSeperator) {
    // Tested before the block, so a null target answers -1 even for a blocked function.
    if (value == nullptr) {
        return -1;
    }
    // The target text is not written in this case; a caller that shows it anyway would show its
    // old content.
    if (vmBlockedLocally(unitId, functionGroup, functionNr)) {
        return -2;
    }
    return _getVMValueAsFormatStringNoBlock(unitId, functionGroup, functionNr, variableId, value,
                                            before, after, useSeperator);
}

} // namespace

int8_t getVMValueAsString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                          uint16_t variableId, char* value) {
    // No minimum of leading digits, the variable's own decimals and no separator: the plain form
    // of the value.
    return formatBlocking(unitId, functionGroup, functionNr, variableId, value, 0, OWN_DECIMALS, 0);
}

int8_t getVMValueAsStringEx(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                            uint16_t variableId, char* value, uint8_t useSeperator) {
    return formatBlocking(unitId, functionGroup, functionNr, variableId, value, 0, OWN_DECIMALS,
                          useSeperator);
}

int8_t getVMValueAsStringNoBlock(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                 uint16_t variableId, char* value) {
    // Goes straight to the unblocked read, so it can still deliver a text where getVMValueAsString
    // answers -2.
    return _getVMValueAsFormatStringNoBlock(unitId, functionGroup, functionNr, variableId, value, 0,
                                            OWN_DECIMALS, 0);
}

int8_t getVMValueAsFormatString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                uint16_t variableId, char* value, uint8_t digitsBeforeComma,
                                uint8_t digitsAfterComma) {
    // The casts let unsigned callers reach the negative cases: 255 becomes -1, which as
    // digitsAfterComma means the variable's own decimals and as digitsBeforeComma means 0. Digit
    // counts above 127 are therefore never taken literally.
    return formatBlocking(unitId, functionGroup, functionNr, variableId, value,
                          static_cast<int8_t>(digitsBeforeComma),
                          static_cast<int8_t>(digitsAfterComma), 0);
}

int8_t getVMValueAsFormatStringEx(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                  uint16_t variableId, char* value, uint8_t digitsBeforeComma,
                                  uint8_t digitsAfterComma, uint8_t useSeperator) {
    return formatBlocking(unitId, functionGroup, functionNr, variableId, value,
                          static_cast<int8_t>(digitsBeforeComma),
                          static_cast<int8_t>(digitsAfterComma), useSeperator);
}

int8_t getVMValueAsFormatStringNoBlock(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                       uint16_t variableId, char* value, uint8_t digitsBeforeComma,
                                       uint8_t digitsAfterComma) {
    // Uses the same casts as the blocking form, so 255 again selects the variable's own decimals.
    return _getVMValueAsFormatStringNoBlock(unitId, functionGroup, functionNr, variableId, value,
                                            static_cast<int8_t>(digitsBeforeComma),
                                            static_cast<int8_t>(digitsAfterComma), 0);
}

// The reverse of the text read: the text is converted into a buffer of the variable's type and
// then written through setVMValue, which gets the sender. An unknown variable or a failed
// allocation answers 1.
int8_t setVMValueAsStringNoBlock(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                 uint16_t variableId, const char* value, void* sender) {
    if (value == nullptr) {
        return -1;
    }
    const DataCfgExtern* head = getDataCfgHead(unitId, functionGroup, functionNr, variableId);
    VariableType type = vmTypeOf(head);
    if (head == nullptr || type == VMT_NOTYPE) {
        return 1;
    }
    uint8_t decimals = getDecimalDigits(unitId, functionGroup, functionNr, variableId, head);
    void* buffer = allocForType(type);
    if (buffer == nullptr) {
        return 1;
    }
    // Any non-zero conversion result, also a clamped value, is refused.
    int8_t result = -1;
    // Nothing is written unless the conversion is exact, so a refused text leaves the variable as
    // it was and answers -1. Otherwise the answer is that of setVMValue.
    if (convertCharPtrToValuePtr(buffer, value, type, AS_VALUE, decimals) == 0) {
        result = setVMValue(unitId, functionGroup, functionNr, variableId, buffer, sender);
    }
    // The buffer belongs to this function and is freed whether or not the value was written.
    free(buffer);
    return result;
}

int8_t setVMValueAsString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                          uint16_t variableId, const char* value, void* sender) {
    // The block is tested before the text here, so a null text for a blocked function answers -2;
    // the reading side answers -1 in that case.
    if (vmBlockedLocally(unitId, functionGroup, functionNr)) {
        return -2;
    }
    return setVMValueAsStringNoBlock(unitId, functionGroup, functionNr, variableId, value, sender);
}

int8_t getVMDateAsString(char* dateString) {
    struct tm fields {};
    // A null target answers 1 in the date and time calls, not -1 as in the other text calls.
    if (dateString == nullptr) {
        return 1;
    }
    // A clock that cannot be split is not an error for the caller: the placeholder is written and
    // the answer is still 0.
    if (!panelTime(&fields)) {
        writeNoValueText(dateString);
        return 0;
    }
    // The century follows the year itself.
    int year = fields.tm_year + TM_BASE_YEAR;
    // tm_mon counts from 0, hence the + 1. For 5 March 2024 the fields are 5, 2 and 124; the year
    // becomes 2024, is split into 20 and 24, and the text reads 05.03.2024.
    snprintf(dateString, VM_STRING_SIZE, "%02d.%02d.%02d%02d", fields.tm_mday, fields.tm_mon + 1,
             year / YEARS_PER_CENTURY, year % YEARS_PER_CENTURY);
    return 0;
}

int8_t getVMTimeAsString(char* timeString) {
    struct tm fields {};
    if (timeString == nullptr) {
        return 1;
    }
    if (!panelTime(&fields)) {
        writeNoValueText(timeString);
        return 0;
    }
    // Hours run from 0 to 23 and seconds are cut off, not rounded: 9:05:59 gives 09:05.
    snprintf(timeString, VM_STRING_SIZE, "%02d:%02d", fields.tm_hour, fields.tm_min);
    return 0;
}

// ---------------------------------------------------------------------------
// Names, list texts and unit texts
// ---------------------------------------------------------------------------

int8_t getVMIdByName(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                     uint16_t* variableId, const char* name) {
    if (name == nullptr || variableId == nullptr) {
        return -1;
    }
    // The address names only the function, so its variable is 0; the id found is delivered through
    // variableId.
    const tDAP function = vmMakeDap(unitId, functionGroup, functionNr, 0);
    VMLockGuard lock(vmSem);
    // The text hook is asked for external units too; there is no mirror branch as in the search by
    // id.
    return g_vmHooks.text.getIdByName(&function, variableId, name);
}

int8_t getVMNameById(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                     uint16_t variableId, char* name) {
    // Assumes a buffer of VM_STRING_SIZE characters; callers with a smaller one must use
    // getVMNameByIdEx and pass its length.
    return getVMNameByIdEx(unitId, functionGroup, functionNr, variableId, name, VM_STRING_SIZE);
}

int8_t getVMNameByIdEx(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId, char* name, uint16_t bufferLength) {
    // A length of 0 is refused because not even the terminating zero would fit.
    if (name == nullptr || bufferLength == 0) {
        return -1;
    }
    const tDAP dap = vmMakeDap(unitId, functionGroup, functionNr, variableId);
    VMLockGuard lock(vmSem);
    return vmIsExternal(unitId) ? g_vmHooks.mirror.getNameByIdEx(&dap, name, bufferLength)
                                : g_vmHooks.text.getNameByIdEx(&dap, name, bufferLength);
}

int8_t setVMNameById(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                     uint16_t variableId, const char* name, void* sender) {
    // Both setters are handed over, and setTextProperty picks one by unit. DAPName tells receivers
    // that the name changed, not the value.
    return setTextProperty(unitId, functionGroup, functionNr, variableId, name, sender, DAPName,
                           g_vmHooks.mirror.setNameById, g_vmHooks.text.setNameById);
}

int8_t getVMSetString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                      uint16_t variableId, char* setString) {
    if (setString == nullptr) {
        return -1;
    }
    // An external unit that is not connected answers 2 before the lock is taken, and setString
    // stays unwritten. Local units skip the connection test.
    if (vmIsExternal(unitId) && !isUnitConnected(unitId)) {
        return 2;
    }
    const tDAP dap = vmMakeDap(unitId, functionGroup, functionNr, variableId);
    VMLockGuard lock(vmSem);
    // No length is passed to the hook, so the caller must provide room for the longest list text.
    return g_vmHooks.text.getSetString(&dap, setString);
}

int8_t getVMSetStringByValue(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                             uint16_t variableId, uint8_t value8, char* setString) {
    if (setString == nullptr) {
        return -1;
    }
    if (vmIsExternal(unitId) && !isUnitConnected(unitId)) {
        return 2;
    }
    const tDAP dap = vmMakeDap(unitId, functionGroup, functionNr, variableId);
    VMLockGuard lock(vmSem);
    // value8 is passed on without a range check here; the hook's answer tells whether a text was
    // found.
    return g_vmHooks.text.getSetStringByValue(&dap, value8, setString);
}

int8_t getVMLDinitText(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId, char* text) {
    if (text == nullptr) {
        return -1;
    }
    const tDAP dap = vmMakeDap(unitId, functionGroup, functionNr, variableId);
    VMLockGuard lock(vmSem);
    // The text hook serves local and external units alike here, and a missing connection is not
    // tested.
    return g_vmHooks.text.getLDinitText(&dap, text);
}

int8_t getVMUnitString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId, char* unitString) {
    if (unitString == nullptr) {
        return -1;
    }
    const tDAP dap = vmMakeDap(unitId, functionGroup, functionNr, variableId);
    VMLockGuard lock(vmSem);
    // External units are answered by the mirror without a connection test, unlike the list texts
    // above.
    return vmIsExternal(unitId) ? g_vmHooks.mirror.getUnitString(&dap, unitString)
                                : g_vmHooks.text.getUnitString(&dap, unitString);
}

int8_t setVMUnitString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId, const char* unitString, void* sender) {
    // Follows the same path as setVMNameById, with UnitString as the property: a change is
    // announced and answered with 0, and a null text gives -1.
    return setTextProperty(unitId, functionGroup, functionNr, variableId, unitString, sender,
                           UnitString, g_vmHooks.mirror.setUnitString,
                           g_vmHooks.text.setUnitString);
}
