/*
 * Every lookup here reads one language descriptor, held in an atomic pointer, and turns a text id
 * or list value into a string through its tables. lang_SetLangFrom checks a descriptor's versions
 * before setVMLang publishes it, so lookups keep the old language when a switch is refused. The
 * variable text functions find the variable's configuration row first, then take a text from its
 * RAM buffer, its fixed properties or the language tables. vmLang_installHooks hands these
 * functions to the variable manager through small adapters that unpack a tDAP address. Returned
 * string pointers belong to the descriptor, while the variable texts are copied into the caller's
 * buffer.
 */
#include "vmlang.h"

#include <atomic>
#include <array>
#include <cstring>

#include "VMLock.h"
#include "vmDefLookup.h"
#include "vmHooks.h"

const sLangDesc* currentLang = nullptr;
uint8_t currentLangIndex = LANG_NONE;

namespace {

// The only data version and application version this build reads.
constexpr uint32_t kLangDataVersion = 4;
// Nine characters and the terminator fill the array exactly. Comparing all ten bytes therefore
// includes the end of the string, and a longer version that merely starts the same is refused.
constexpr char kLangAppVersion[10] = "TRV003000";
// Text standing for a missing language.
constexpr const char* kNoText = "---";
// The list variables of the initial texts: (0, 85, 3, ldInitDapId).
constexpr uint8_t kLdInitGroup = 85;
constexpr uint8_t kLdInitFunction = 3;
// Texts are cut to the 50-byte buffers of the interface.
constexpr size_t kMaxTextChars = VM_STRING_SIZE - 1;

// The published language; a switch replaces it in one release store.
std::atomic<const sLangDesc*> g_language{nullptr};

// The acquire load pairs with the release store in setVMLang, so a reader that sees a new pointer
// also sees the descriptor data written before it was published. Load it once per lookup and pass
// the pointer on; a second load could return another language.
const sLangDesc* language() { return g_language.load(std::memory_order_acquire); }

// Resolves in two steps, from text id to string index and from index to string. With ID_STRING_MAX
// 100, id 150 is out of range and uses string index 0. Only a missing table, a null string or an
// index at or beyond STRING_MAX ends in "---", so the result is never null.
const char* textOf(const sLangDesc* d, uint16_t textId) {
    if (d == nullptr || d->ap_string == nullptr) {
        return kNoText;
    }
    const uint16_t index = (d->app_string_indices != nullptr && textId < d->ID_STRING_MAX)
                               ? d->app_string_indices[textId]
                               : 0;
    if (index >= d->STRING_MAX || d->ap_string[index] == nullptr) {
        return kNoText;
    }
    return d->ap_string[index];
}

// Sets hold text ids; a value at or beyond its set's length has text id 0.
uint16_t listTextId(const sLangDesc* d, uint16_t setId, uint8_t value) {
    // The order of the tests matters: setId must be below SET_MAX before it may index either set
    // array. For a set of length 3, values 0 to 2 are read from the set and value 3 gives text id
    // 0.
    if (d == nullptr || d->ap_sets == nullptr || d->ap_set_lengths == nullptr ||
        setId >= d->SET_MAX || d->ap_sets[setId] == nullptr || value >= d->ap_set_lengths[setId]) {
        return 0;
    }
    return d->ap_sets[setId][value];
}

// Copies at most maxChars characters and terminates.
void copyText(char* out, const char* text, size_t maxChars) {
    // The terminator comes on top of maxChars, so out needs room for maxChars + 1 bytes. strnlen
    // also keeps the read within maxChars when text has no terminator in that range.
    const size_t n = strnlen(text, maxChars);
    memcpy(out, text, n);
    out[n] = '\0';
}

// Builds the pointer table on the first call and keeps it for the run, so the returned pointer
// stays valid. Slots without a compiled-in language stay null, which lang_SetLangFrom treats as no
// such language.
const sLangDesc* const* compiledTable() {
    static const std::array<const sLangDesc*, LANG_NONE> table = [] {
        std::array<const sLangDesc*, LANG_NONE> t{};
        for (uint8_t i = 0; i < numQorUILangs && i < LANG_NONE; ++i) {
            t[i] = &qorUILangs[i];
        }
        return t;
    }();
    return table.data();
}

bool isListType(VariableType type) { return type == VMT_LIST || type == VMT_LIST255; }

// Gives the RAM properties only when the row carries the requested bit and has a RAM block. A null
// row is accepted, so callers can pass the result of getDataCfg straight in.
const VariablePropsEx* ramEx(const DataCfg* row, uint8_t bit) {
    if (row == nullptr || (row->hasAdjustableProps & bit) == 0 ||
        row->pAdjustablePropsRAM == nullptr) {
        return nullptr;
    }
    return static_cast<const VariablePropsEx*>(row->pAdjustablePropsRAM);
}

// Stores text, cut to the 50-byte RAM buffer: 1 stored, 0 equal to what the
// buffer already holds.
int8_t storeText(char* buffer, const char* text) {
    const size_t n = strnlen(text, kMaxTextChars);
    // The buffer is scanned one character further than a stored text can reach. A buffer without a
    // terminator in its 50 bytes yields 50, which never equals n (at most 49), so it is rewritten.
    // A 60-character text is cut to 49; storing the same text again compares equal and returns 0.
    if (strnlen(buffer, kMaxTextChars + 1) == n && memcmp(buffer, text, n) == 0) {
        return 0;
    }
    copyText(buffer, text, kMaxTextChars);
    return 1;
}

// Any bit other than ADJ_NAME selects the unit text. The result is also null when the RAM block
// exists but its text pointer is not set.
char* ramText(const DataCfg* row, uint8_t bit) {
    const VariablePropsEx* ex = ramEx(row, bit);
    if (ex == nullptr) {
        return nullptr;
    }
    return static_cast<char*>(bit == ADJ_NAME ? ex->Name : ex->UnitString);
}

// The hook forms, by address.
int8_t hookGetName(const tDAP* d, char* name, uint16_t len) {
    return getNameByIdEx(d->UnitId, d->FunctionGroup, d->FunctionNr, d->VariableId, name, len);
}
int8_t hookSetName(const tDAP* d, const char* name) {
    return setNameById(d->UnitId, d->FunctionGroup, d->FunctionNr, d->VariableId, name);
}
// Only the unit, group and function of the address are used; its VariableId is ignored, since the
// id is the result.
int8_t hookIdByName(const tDAP* f, uint16_t* id, const char* name) {
    return getIdByName(f->UnitId, f->FunctionGroup, f->FunctionNr, id, name);
}
int8_t hookSetString(const tDAP* d, char* text) {
    return getSetString(d->UnitId, d->FunctionGroup, d->FunctionNr, d->VariableId, text);
}
int8_t hookSetStringByValue(const tDAP* d, uint8_t value, char* text) {
    return getSetStringByValue(d->UnitId, d->FunctionGroup, d->FunctionNr, d->VariableId, value,
                               text);
}
int8_t hookLdInitText(const tDAP* d, char* text) {
    return getLDinitText(d->UnitId, d->FunctionGroup, d->FunctionNr, d->VariableId, text);
}
int8_t hookGetUnit(const tDAP* d, char* text) {
    return getUnitString(d->UnitId, d->FunctionGroup, d->FunctionNr, d->VariableId, text);
}
int8_t hookSetUnit(const tDAP* d, const char* text) {
    return setUnitString(d->UnitId, d->FunctionGroup, d->FunctionNr, d->VariableId, text);
}

} // namespace

// ---------------------------------------------------------------------------
// Switching
// ---------------------------------------------------------------------------

int lang_SetLangFrom(const sLangDesc* const* table, uint8_t count, uint8_t lang) {
    // The index alone decides whether the language is already current. This test comes before the
    // table checks, so the current index returns 0 without the table being looked at.
    if (lang == currentLangIndex) {
        return 0;
    }
    if (table == nullptr || lang >= count || table[lang] == nullptr) {
        return 1;
    }
    // This changes before the version checks, while lookups go through g_language. After a result
    // of 2, currentLang thus differs from the language in use; do not use it for lookups.
    currentLang = table[lang];
    if (currentLang->appDVersion != kLangDataVersion ||
        strncmp(currentLang->appVersion, kLangAppVersion, sizeof(kLangAppVersion)) != 0) {
        return 2;
    }
    // The index moves only after both checks have passed. A refused language can therefore be
    // requested again and is checked afresh instead of being taken as current.
    currentLangIndex = lang;
    setVMLang(currentLang);
    return 0;
}

int lang_SetLang(uint8_t lang) { return lang_SetLangFrom(compiledTable(), numQorUILangs, lang); }

// Lookups take no lock, but a switch waits here while another thread holds vmSem. Code that reads
// several texts under vmSem therefore gets them all in one language.
void setVMLang(const sLangDesc* lang) {
    VMLockGuard lock(vmSem);
    g_language.store(lang, std::memory_order_release);
}

// Leaves g_language and currentLangIndex alone, so neither the lookups nor the next lang_SetLang
// call notice this choice.
int loadLang(uint8_t lang) {
    if (lang >= numQorUILangs) {
        return 1;
    }
    currentLang = compiledTable()[lang];
    return 0;
}

uint8_t getActLang() { return 0; }

// ---------------------------------------------------------------------------
// Lookups
// ---------------------------------------------------------------------------

const char* getLDString(uint8_t /*lang*/, uint16_t textId) { return textOf(language(), textId); }

const char* getLDLISTString(uint8_t /*lang*/, uint16_t setId, uint8_t value) {
    // One snapshot serves both the set lookup and the text lookup. Otherwise a switch between them
    // could apply a text id from one language to the tables of another.
    const sLangDesc* d = language();
    return textOf(d, listTextId(d, setId, value));
}

// Takes a string index as returned by getStringIndexById, not a text id, and so skips the id
// table. An index out of range gives "---" rather than falling back to index 0 as an unknown id
// does.
const char* getStringByIndex(uint16_t stringIndex) {
    const sLangDesc* d = language();
    if (d == nullptr || d->ap_string == nullptr || stringIndex >= d->STRING_MAX ||
        d->ap_string[stringIndex] == nullptr) {
        return kNoText;
    }
    return d->ap_string[stringIndex];
}

// The result 0 is ambiguous: it can be a real table entry or mean that the id or the table is
// missing.
uint16_t getStringIndexById(uint16_t textId) {
    const sLangDesc* d = language();
    if (d == nullptr || d->app_string_indices == nullptr || textId >= d->ID_STRING_MAX) {
        return 0;
    }
    return d->app_string_indices[textId];
}

uint16_t getStringIdForList(uint16_t setId, uint8_t value) {
    return listTextId(language(), setId, value);
}

// ---------------------------------------------------------------------------
// Variable texts
// ---------------------------------------------------------------------------

int8_t getNameByIdEx(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                     uint16_t variableId, char* name, uint16_t bufferLength) {
    const DataCfg* row = getDataCfg(unitId, functionGroup, functionNr, variableId);
    if (row == nullptr || name == nullptr || bufferLength == 0) {
        return 1;
    }
    const char* ram = ramText(row, ADJ_NAME);
    // A RAM name takes precedence over the language text, even when it is empty. bufferLength
    // counts the terminator: a length of 10 leaves room for 9 characters, and the zero test above
    // keeps the subtraction from wrapping around.
    copyText(name, ram != nullptr ? ram : getLDString(0, row->NameId), bufferLength - 1U);
    return 0;
}

int8_t getNameById(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                   char* name) {
    return getNameByIdEx(unitId, functionGroup, functionNr, variableId, name, VM_STRING_SIZE);
}

int8_t setNameById(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                   const char* name) {
    // Only rows with a RAM name buffer can be renamed. A missing row and a row without that buffer
    // both come back as null here and give -1.
    char* buffer = ramText(getDataCfg(unitId, functionGroup, functionNr, variableId), ADJ_NAME);
    if (buffer == nullptr || name == nullptr) {
        return -1;
    }
    return storeText(buffer, name);
}

int8_t getIdByName(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t* variableId,
                   const char* name) {
    const FunctionGroupCfg* function = getFunctionGroupCfg(unitId, functionGroup, functionNr);
    if (function == nullptr || variableId == nullptr || name == nullptr) {
        return 1;
    }
    for (uint16_t i = 0; i < function->nrOfDatapoints; ++i) {
        const DataCfg& row = function->pFunctionCfg[i].dataCfg;
        // Compares with the name in the current language, so the result for a given name can
        // change after a switch. Names held in RAM are not considered. When several rows share a
        // name, the first one in row order wins.
        if (strcmp(getLDString(0, row.NameId), name) == 0) {
            *variableId = row.ID;
            return 0;
        }
    }
    return 1;
}

int8_t getSetString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                    char* setString) {
    const DataCfgExtern* head = getDataCfgHead(unitId, functionGroup, functionNr, variableId);
    if (head == nullptr || setString == nullptr || !isListType(getVMVariableTypeDataCfg(head))) {
        return 1;
    }
    uint8_t value = 0;
    // For the panel's own unit the value byte is read directly from the row, and a row without
    // storage is reported as 2. Other units go through getVMValue, whose failure is reported as 1.
    if (vmIsOwnUnit(unitId)) {
        const DataCfg* row = getDataCfg(unitId, functionGroup, functionNr, variableId);
        if (row == nullptr || row->Value == nullptr) {
            return 2;
        }
        value = *static_cast<const uint8_t*>(row->Value);
    } else if (getVMValue(unitId, functionGroup, functionNr, variableId, &value) != 0) {
        return 1;
    }
    // The set belongs to the variable's fixed properties, while the value picks the entry in it. A
    // value beyond the set still succeeds, with the text of id 0.
    const uint16_t setId = fixedPropsArray[head->fixedPropIndex].SetId;
    copyText(setString, getLDLISTString(0, setId, value), kMaxTextChars);
    return 0;
}

// Works like getSetString but takes the value from the caller, so no variable value is read and
// the result 2 does not occur.
int8_t getSetStringByValue(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                           uint16_t variableId, uint8_t value8, char* setString) {
    const DataCfgExtern* head = getDataCfgHead(unitId, functionGroup, functionNr, variableId);
    if (head == nullptr || setString == nullptr || !isListType(getVMVariableTypeDataCfg(head))) {
        return 1;
    }
    const uint16_t setId = fixedPropsArray[head->fixedPropIndex].SetId;
    copyText(setString, getLDLISTString(0, setId, value8), kMaxTextChars);
    return 0;
}

int8_t getUnitString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                     uint16_t variableId, char* unitString) {
    const DataCfg* row = getDataCfg(unitId, functionGroup, functionNr, variableId);
    if (row == nullptr || unitString == nullptr) {
        return 1;
    }
    const char* ram = ramText(row, ADJ_UNIT_STRING);
    const auto* fixed = static_cast<const char*>(fixedPropsArray[row->fixedPropIndex].UnitString);
    // The adjustable unit text in RAM wins over the fixed one. Unlike names, units do not come
    // from the language tables, so a language switch leaves them unchanged.
    const char* text = ram != nullptr ? ram : fixed;
    if (text == nullptr) {
        return 1;
    }
    copyText(unitString, text, kMaxTextChars);
    return 0;
}

int8_t setUnitString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                     uint16_t variableId, const char* unitString) {
    char* buffer =
        ramText(getDataCfg(unitId, functionGroup, functionNr, variableId), ADJ_UNIT_STRING);
    if (buffer == nullptr || unitString == nullptr) {
        return -1;
    }
    return storeText(buffer, unitString);
}

const LdInitEntry* getLdInitEntry(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                  uint16_t variableId) {
    const uint16_t deviceType = getDeviceType(unitId);
    for (uint16_t a = 0; a < NumberOfLdInitAssociation; ++a) {
        const LdInitAssociation& association = LdInitAssociationArray[a];
        // A device type may have several associations: the search goes on through later ones until
        // an entry matches all three ids. The first match wins.
        if (association.deviceType != deviceType) {
            continue;
        }
        for (uint8_t i = 0; i < association.nrOfEntries; ++i) {
            const LdInitEntry& e = association.LdInitEntries[i];
            if (e.fg == functionGroup && e.func == functionNr && e.dapId == variableId) {
                return &e;
            }
        }
    }
    return nullptr;
}

int8_t getLDinitText(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                     uint16_t variableId, char* text) {
    const LdInitEntry* e = getLdInitEntry(unitId, functionGroup, functionNr, variableId);
    if (e == nullptr || text == nullptr) {
        return 1;
    }
    // The entry does not hold the text itself; it names a list variable of unit 0 and a position
    // in that variable's set. With listIndex 2 the result is the set's third text, in the current
    // language. This fails when the named variable is missing or is not a list.
    return getSetStringByValue(0, kLdInitGroup, kLdInitFunction, e->ldInitDapId, e->listIndex,
                               text) == 0
               ? 0
               : 1;
}

// Fills only the text part of the hook table. Eight entries use the address adapters, and the last
// two take the lookup functions directly because their signatures carry no address.
void vmLang_installHooks() {
    sVmTextHooks& t = g_vmHooks.text;
    t.getNameByIdEx = hookGetName;
    t.setNameById = hookSetName;
    t.getIdByName = hookIdByName;
    t.getSetString = hookSetString;
    t.getSetStringByValue = hookSetStringByValue;
    t.getLDinitText = hookLdInitText;
    t.getUnitString = hookGetUnit;
    t.setUnitString = hookSetUnit;
    t.getLDString = getLDString;
    t.getLDLISTString = getLDLISTString;
}

#ifdef QOR_TEST_BUILD
void vmLang_testReset() {
    currentLang = nullptr;
    currentLangIndex = LANG_NONE;
    g_language.store(nullptr, std::memory_order_release);
}
#endif
