// The list sources over values: the choices of a list variable, fixed texts
// and the values of a data source (declared in listSources.h).
#include "listSources.h"

#include "VMUnitList.h"
#include "listSourcesCommon.h"
#include "listhelper.h"
#include "screenVariable.h"
#include "vmDefLookup.h"
#include "vmHelper.h"
#include "vmHelperTask_extern.h"
#include "vmListFactoryHelper.h"
#include "vmLocalStore.h"
#include "vmProperties.h"
#include "vmUiHelper.h"
#include "vmlang.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

using namespace listsources;

namespace {

// A type not known yet.
constexpr uint8_t kTypeUnknown = 31;
// Longest text of a fixed-text entry, in characters.
constexpr int kMaxTextChars = 99;
// One more than kMaxTextChars, for the terminating zero.
constexpr int kTextSize = 100;

// ---------------------------------------------------------------------------
// Choices of a list variable
// ---------------------------------------------------------------------------

struct sVMListDapListInfo {
    // Text id of the label shown for a choice that has no text of its own.
    uint16_t unnamedStrID = 0;
    // Stays 0 until listDapInit registers the callback; unregistering 0 does nothing, so a list
    // that was never initialized can be removed.
    uint8_t varCbID = 0;
    int32_t selection = 0;
    tDAP dap = {kNoUnit, 0, 0, 0};
    uint16_t numElements = 0;
    uint8_t type = kTypeUnknown;
    // Set once the options have delivered an address; listDapInit refuses to run before that.
    bool hasDap = false;
    uint32_t mask = 0; // allowed choices of a VMT_LIST
    sCallbacks callbacks = {};
};

// Reads the type and the choices: VMT_LIST the set bits of the mask in Min,
// VMT_LIST255 0 .. Max.
void readChoices(sVMListDapListInfo* r) {
    const tDAP& d = r->dap;
    r->type = static_cast<uint8_t>(
        getVMVariableType(d.UnitId, d.FunctionGroup, d.FunctionNr, d.VariableId));
    // Cleared first, so a failed read or another variable type leaves an empty list instead of the
    // previous count.
    r->numElements = 0;
    if (r->type == VMT_LIST) {
        uint32_t mask = 0;
        if (getVMInfo(d.UnitId, d.FunctionGroup, d.FunctionNr, d.VariableId, Min, &mask) == 0) {
            r->mask = mask;
            r->numElements = static_cast<uint16_t>(__builtin_popcount(mask));
        }
    } else if (r->type == VMT_LIST255) {
        uint8_t max = 0;
        if (getVMInfo(d.UnitId, d.FunctionGroup, d.FunctionNr, d.VariableId, Max, &max) == 0) {
            // A Max of 4 gives the five choices 0..4. A Max of 255 gives 256, which is why the
            // count is 16 bits wide.
            r->numElements = static_cast<uint16_t>(max + 1);
        }
    }
}

// The choice shown at a position: the position-th allowed choice of a
// VMT_LIST, the position itself of a VMT_LIST255; -1 when there is none.
int choiceAt(const sVMListDapListInfo* r, int position) {
    // The position is not checked here; the callers keep it below numElements.
    if (r->type == VMT_LIST255) {
        return position;
    }
    // Counts the set bits from the lowest up. With mask 0b10110 the positions 0, 1 and 2 give the
    // choices 1, 2 and 4, and position 3 gives -1.
    int seen = 0;
    for (int bit = 0; bit < 32; bit++) {
        if ((r->mask >> bit) & 1u) {
            if (seen++ == position) {
                return bit;
            }
        }
    }
    return -1;
}

// Tries the choice's own text first, then the unnamed label with a number. Dashes stand for a
// variable that is no list, and for a text that cannot be converted.
void choiceText(const sVMListDapListInfo* r, int position, char* data, uint16_t size) {
    if (r->type != VMT_LIST && r->type != VMT_LIST255) {
        copyText(data, size, kDashes);
        return;
    }
    const tDAP& d = r->dap;
    char text[kTextSize] = {};
    const int choice = choiceAt(r, position);
    if (choice >= 0 &&
        getVMSetStringByValue(d.UnitId, d.FunctionGroup, d.FunctionNr, d.VariableId,
                              static_cast<uint8_t>(choice), text) == 0 &&
        text[0] != '\0') {
        // The conversion works in place, so it is given the size of the whole buffer and not the
        // length of the text.
        if (convertDataStr(text, kTextSize) != 0) {
            copyText(data, size, kDashes);
            return;
        }
        copyText(data, size, text);
        return;
    }
    char unnamed[kTextSize] = {};
    // A label that cannot be read is replaced by dashes, so the row still shows its number, as in
    // "--- 3".
    if (ui_getLDString(getActLang(), r->unnamedStrID, unnamed, kTextSize) != 0) {
        copyText(unnamed, kTextSize, kDashes);
    }
    if (size > 0) {
        // The number is the position in the list, not the value of the choice.
        std::snprintf(data, size, "%s %u", unnamed, static_cast<unsigned>(position));
    }
}

// Value callbacks hear of every variable that is updated, so the address is compared first.
// Without an addedCb there is nobody to tell, and the choices are not read again either.
void listDapChanged(tDAP* dap, int, void* argument) {
    auto* r = static_cast<sVMListDapListInfo*>(argument);
    if (dap == nullptr || tDAPcmp(dap, &r->dap) != 0 || r->callbacks.addedCb == nullptr) {
        return;
    }
    readChoices(r);
    if (r->type == VMT_LIST255 && r->selection >= r->numElements) {
        // A selection past the new end moves to the last choice: with selection 7 and a Max that
        // is now 4, numElements is 5 and the selection becomes 4. An empty list gives -1.
        r->selection = r->numElements - 1;
    }
    // The texts of all positions are sent again, since a changed Min or Max can shift what each
    // position stands for.
    for (int position = 0; position < r->numElements; position++) {
        char text[kTextSize];
        choiceText(r, position, text, kTextSize);
        r->callbacks.addedCb(r->callbacks.extArg, position, text);
    }
}

// Gives null when there is no memory; the other functions of the source accept a null list and
// answer -1.
void* listDapCreate() { return newRecord<sVMListDapListInfo>(); }

int listDapRemove(void* list) {
    auto* r = static_cast<sVMListDapListInfo*>(list);
    if (r == nullptr) {
        return -1;
    }
    // The callback goes before the record is freed, because the registry holds the record as the
    // callback's argument.
    vmh_unregisterVMCb(r->varCbID);
    if (r->hasDap) {
        // The hotlink is released with the same record pointer that listDapInit added it with.
        vmh_remHotlink(r->dap.UnitId, r->dap.FunctionGroup, r->dap.FunctionNr, r->dap.VariableId,
                       r);
    }
    std::free(r);
    return 0;
}

int listDapInit(void* list) {
    auto* r = static_cast<sVMListDapListInfo*>(list);
    if (r == nullptr || !r->hasDap) {
        return -1;
    }
    // The order matters: the choices are read before the rebuild so that the control sees the
    // right count, and the callback is registered before the hotlink so that a value reported for
    // the new hotlink finds it.
    readChoices(r);
    rebuild(r);
    r->varCbID = registerValueCb(listDapChanged, r);
    vmh_addHotlink(r->dap.UnitId, r->dap.FunctionGroup, r->dap.FunctionNr, r->dap.VariableId, r);
    return 0;
}

int listDapConfig(void* list, int param, void* argument) {
    auto* r = static_cast<sVMListDapListInfo*>(list);
    int result = -1;
    // The result is still -1 for a null list or argument, and 0 when commonConfig has handled the
    // parameter.
    if (r == nullptr || argument == nullptr || commonConfig(r, param, argument, &result)) {
        return result;
    }
    if (param == LS_CONFIG_OPTIONS) {
        const auto* options = static_cast<const sListDapListOptions*>(argument);
        r->unnamedStrID = options->unnamedStrID;
        // The text id is stored even when the address is missing; an address set earlier then
        // stays in force.
        if (options->dap == nullptr) {
            return -1;
        }
        // The address is copied, so the caller's options need not outlive this call.
        r->dap = *options->dap;
        r->hasDap = true;
        return 0;
    }
    if (param == LS_CONFIG_SET_SELECTION) {
        r->selection = *static_cast<int*>(argument);
        return 0;
    }
    return -1;
}

// Is 0 until listDapInit has read the choices.
int listDapCount(void* list) {
    const auto* r = static_cast<const sVMListDapListInfo*>(list);
    return r == nullptr ? -1 : r->numElements;
}

// Shared by the two sources whose rows are plain texts with no data element behind them.
int noElement(void*, int, void**) { return -1; }

int listDapText(void* list, int element, char* data, uint16_t size) {
    const auto* r = static_cast<const sVMListDapListInfo*>(list);
    if (r == nullptr || data == nullptr || element < 0 || element >= r->numElements) {
        return -1;
    }
    choiceText(r, element, data, size);
    return 0;
}

// ---------------------------------------------------------------------------
// Fixed texts
// ---------------------------------------------------------------------------

struct sVMTextListInfo {
    int32_t selection = 0;
    int32_t numTexts = 0;
    // Only the pointer is kept, so the table and its texts must outlive the list.
    const char* const* texts = nullptr;
    sCallbacks callbacks = {};
};

void* textsCreate() { return newRecord<sVMTextListInfo>(); }

// This list registers no callback and no hotlink, so freeing the record is enough.
int textsRemove(void* list) {
    if (list == nullptr) {
        return -1;
    }
    std::free(list);
    return 0;
}

int textsInit(void* list) {
    auto* r = static_cast<sVMTextListInfo*>(list);
    // An empty table counts as a failure, so the rebuild callback is not called for it.
    if (r == nullptr || r->texts == nullptr || r->numTexts <= 0) {
        return -1;
    }
    rebuild(r);
    return 0;
}

int textsConfig(void* list, int param, void* argument) {
    auto* r = static_cast<sVMTextListInfo*>(list);
    int result = -1;
    if (r == nullptr || argument == nullptr || commonConfig(r, param, argument, &result)) {
        return result;
    }
    if (param == LS_CONFIG_OPTIONS) {
        const auto* options = static_cast<const sTextListOptions*>(argument);
        r->texts = options->texts;
        // A null table forces the count to 0, so the range check in textsText turns down any
        // element before the table is read.
        r->numTexts = options->texts == nullptr ? 0 : options->numTexts;
        return 0;
    }
    if (param == LS_CONFIG_SET_SELECTION) {
        r->selection = *static_cast<int*>(argument);
        return 0;
    }
    return -1;
}

int textsCount(void* list) {
    const auto* r = static_cast<const sVMTextListInfo*>(list);
    return r == nullptr ? -1 : r->numTexts;
}

int textsText(void* list, int element, char* data, uint16_t size) {
    const auto* r = static_cast<const sVMTextListInfo*>(list);
    if (r == nullptr || data == nullptr || element < 0 || element >= r->numTexts) {
        return -1;
    }
    const char* text = r->texts[element];
    // A gap in the table is shown as dashes and still counts as a row, which keeps the positions
    // of the texts after it.
    if (text == nullptr) {
        copyText(data, size, kDashes);
        return 0;
    }
    // Twice the text size, because the conversion may lengthen the text. The copy fills at most
    // the first 100 bytes, 99 characters and the zero: a text of 120 characters loses its last 21.
    char utf8[2 * kTextSize] = {};
    std::snprintf(utf8, kTextSize, "%.*s", kMaxTextChars, text);
    if (convertDataStr(utf8, static_cast<int>(sizeof(utf8))) != 0) {
        copyText(data, size, kDashes);
        return 0;
    }
    copyText(data, size, utf8);
    return 0;
}

// ---------------------------------------------------------------------------
// Values of the DAPs of a data source
// ---------------------------------------------------------------------------

struct sVMDSListInfo {
    // 0 until dsInit has registered the callback; dsRemove takes it as the sign that hotlinks may
    // have been added.
    uint8_t varCbID = 0;
    int32_t selection = 0;
    int32_t numDaps = 0;
    // Owned by the record and released by dropDaps.
    tDAP* activeDaps = nullptr;
    uint8_t* activeMask = nullptr; // bit per DAP: its value arrived
    uint16_t svId = kNoSv;
    sCallbacks callbacks = {};
};

bool received(const sVMDSListInfo* r, int index) {
    // Index 10 is bit 2 of byte 1.
    return (r->activeMask[index / 8] >> (index % 8)) & 1u;
}

// The DAP index of the rank-th received DAP, or -1.
int absFromRel(const sVMDSListInfo* r, int rank) {
    if (rank < 0) {
        return -1;
    }
    // The rank counts down on received DAPs alone, because the right side of the && is skipped for
    // the others. With DAPs 1, 4 and 5 received, rank 1 gives 4 and rank 3 gives -1.
    for (int i = 0; i < r->numDaps; i++) {
        if (received(r, i) && rank-- == 0) {
            return i;
        }
    }
    return -1;
}

void valueText(const tDAP& d, char* data, uint16_t size) {
    char text[UI_VALUE_TEXT_SIZE] = {};
    // A value that cannot be read still yields a text, so a row is never left with an unset
    // buffer.
    if (ui_getVMValueAsString(d.UnitId, d.FunctionGroup, d.FunctionNr, d.VariableId, text, 0, 1, 0,
                              -1) != 0) {
        copyText(data, size, kDashes);
        return;
    }
    copyText(data, size, text);
}

// Takes the selection from the screen variable. A stored function address is preferred to the
// plain index, and if neither fits a DAP the selection stays as it was.
void readDsSelection(sVMDSListInfo* r) {
    if (r->svId == kNoSv) {
        r->selection = -1;
        return;
    }
    uint16_t unit = 0;
    uint8_t fg = 0;
    uint8_t fn = 0;
    if (getFullScreenVar(r->svId, &unit, &fg, &fn) == 0) {
        for (int i = 0; i < r->numDaps; i++) {
            const tDAP& d = r->activeDaps[i];
            // The variable id is not compared, so the first DAP of the stored function wins.
            if (d.UnitId == unit && d.FunctionGroup == fg && d.FunctionNr == fn) {
                r->selection = i;
                return;
            }
        }
        return;
    }
    const int index = getScreenVar(r->svId);
    if (index >= 0 && index < r->numDaps) {
        r->selection = index;
    }
}

void writeDsSelection(sVMDSListInfo* r) {
    // An invalid selection writes the "none" address and leaves the index part of the screen
    // variable alone.
    const bool valid = r->selection >= 0 && r->selection < r->numDaps;
    const tDAP none{kNoUnit, kNoPart, kNoPart, 0};
    const tDAP& d = valid ? r->activeDaps[r->selection] : none;
    (void)setFullScreenVar(r->svId, d.UnitId, d.FunctionGroup, d.FunctionNr);
    if (valid) {
        (void)setScreenVar(r->selection, r->svId);
    }
}

// Follows two things: a change of the screen variable moves the selection, and the first value of
// a DAP makes its row available. Later values of the same DAP are ignored here.
void dsValueChanged(tDAP* dap, int, void* argument) {
    auto* r = static_cast<sVMDSListInfo*>(argument);
    if (dap == nullptr) {
        return;
    }
    if (isScreenVar(dap, r->svId)) {
        readDsSelection(r);
        selectionChanged(r);
        return;
    }
    for (int i = 0; i < r->numDaps; i++) {
        // The loop goes on after a match, so an address that occurs twice in the source has both
        // its entries marked.
        if (tDAPcmp(dap, &r->activeDaps[i]) != 0 || received(r, i)) {
            continue;
        }
        // Marked before addedCb runs, so that a call back into dsText already counts this DAP as
        // received.
        r->activeMask[i / 8] = static_cast<uint8_t>(r->activeMask[i / 8] | (1u << (i % 8)));
        if (r->callbacks.addedCb != nullptr) {
            char text[UI_VALUE_TEXT_SIZE];
            valueText(r->activeDaps[i], text, sizeof(text));
            r->callbacks.addedCb(r->callbacks.extArg, i, text);
        }
    }
}

void dropDaps(sVMDSListInfo* r) {
    std::free(r->activeDaps);
    std::free(r->activeMask);
    r->activeDaps = nullptr;
    r->activeMask = nullptr;
    // The count goes to 0 together with the arrays, so the loops over the DAPs cannot touch freed
    // memory.
    r->numDaps = 0;
}

void* dsCreate() { return newRecord<sVMDSListInfo>(); }

int dsRemove(void* list) {
    auto* r = static_cast<sVMDSListInfo*>(list);
    if (r == nullptr) {
        return -1;
    }
    vmh_unregisterVMCb(r->varCbID);
    if (r->varCbID != 0) {
        // Has to run before dropDaps, since the addresses of the hotlinks are in activeDaps.
        for (int i = 0; i < r->numDaps; i++) {
            const tDAP& d = r->activeDaps[i];
            vmh_remHotlink(d.UnitId, d.FunctionGroup, d.FunctionNr, d.VariableId, r);
        }
    }
    dropDaps(r);
    std::free(r);
    return 0;
}

int dsInit(void* list) {
    auto* r = static_cast<sVMDSListInfo*>(list);
    if (r == nullptr || r->activeDaps == nullptr || r->activeMask == nullptr) {
        return -1;
    }
    rebuild(r);
    // Registered before the hotlinks are added, so that the first values they bring are not
    // missed.
    r->varCbID = registerValueCb(dsValueChanged, r);
    for (int i = 0; i < r->numDaps; i++) {
        const tDAP& d = r->activeDaps[i];
        vmh_addHotlink(d.UnitId, d.FunctionGroup, d.FunctionNr, d.VariableId, r);
    }
    return 0;
}

int dsOptions(sVMDSListInfo* r, const sDsListOptions* options) {
    // The old DAPs go first; if a later step fails the list stays empty and dsInit answers -1.
    dropDaps(r);
    int count = 0;
    tDAP* daps = nullptr;
    if (options->ds == nullptr || getAllDapsFromSource(options->ds, &daps, &count) != 0) {
        std::free(daps);
        return -1;
    }
    // Zeroed, so no DAP counts as received yet. The extra byte covers the remainder and an empty
    // source: 8 DAPs get 2 bytes, 0 DAPs get 1.
    r->activeMask = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(count / 8 + 1), 1));
    if (r->activeMask == nullptr) {
        std::free(daps);
        return -1;
    }
    r->activeDaps = daps;
    r->numDaps = count;
    r->svId = options->ds->svID;
    // Comes last because it needs the new DAPs, their count and the screen variable.
    readDsSelection(r);
    return 0;
}

int dsConfig(void* list, int param, void* argument) {
    auto* r = static_cast<sVMDSListInfo*>(list);
    if (r == nullptr || argument == nullptr) {
        return -1;
    }
    if (checkAndSetCallback(&r->callbacks, param, argument) != 0) {
        return 0;
    }
    switch (param) {
    case LS_CONFIG_OPTIONS:
        return dsOptions(r, static_cast<const sDsListOptions*>(argument));
    case LS_CONFIG_GET_SELECTION:
        *static_cast<int*>(argument) = absFromRel(r, r->selection);
        return 0;
    case LS_CONFIG_SET_SELECTION:
        r->selection = *static_cast<int*>(argument);
        // The choice is passed on to the screen variable at once, where other users of that
        // variable can read it.
        writeDsSelection(r);
        return 0;
    default:
        return -1;
    }
}

int dsCount(void* list) {
    const auto* r = static_cast<const sVMDSListInfo*>(list);
    // Counts the DAPs whose value has not arrived too, whereas dsElement and dsText answer -1 for
    // a rank beyond the received ones.
    return r == nullptr ? -1 : r->numDaps;
}

int dsElement(void* list, int element, void** data) {
    auto* r = static_cast<sVMDSListInfo*>(list);
    const int index = r == nullptr ? -1 : absFromRel(r, element);
    if (index < 0 || data == nullptr) {
        return -1;
    }
    *data = &r->activeDaps[index];
    return 0;
}

int dsText(void* list, int element, char* data, uint16_t size) {
    const auto* r = static_cast<const sVMDSListInfo*>(list);
    const int index = r == nullptr ? -1 : absFromRel(r, element);
    if (index < 0 || data == nullptr) {
        return -1;
    }
    valueText(r->activeDaps[index], data, size);
    return 0;
}

} // namespace

// The entries follow one order in these tables: create, remove, init, config, count, element,
// text.
const vmDataSource vmListListDap = {listDapCreate, listDapRemove, listDapInit, listDapConfig,
                                    listDapCount,  noElement,     listDapText};
const vmDataSource vmListText = {textsCreate, textsRemove, textsInit, textsConfig,
                                 textsCount,  noElement,   textsText};
const vmDataSource vmListDataSource = {dsCreate, dsRemove,  dsInit, dsConfig,
                                       dsCount,  dsElement, dsText};
