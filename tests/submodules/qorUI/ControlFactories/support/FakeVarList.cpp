/*
 * Supplies the list controls under test with a scripted variable-list service and a scripted
 * data-source list. Both work on function-local statics that the tests read and change through
 * fakeVarList and fakeSource, so calls leave their trace there and answers come from there.
 * resetFakes must run before a control is created: it empties both states and then puts the two
 * sets of functions in place. The control hands its callbacks over through fakeConfig, and
 * fakeInit or a test calls them later.
 */
#include "FakeVarList.h"

#include "vmHelperTask.h"
#include "vmHelperTask_extern.h"
#include "vmListFactory.h"
#include "vmListFactoryHelper.h"

#include <cstring>
#include <string>

extern const vmDataSource fakeDataSource;

FakeVarList& fakeVarList() {
    static FakeVarList list;
    return list;
}

FakeSource& fakeSource() {
    static FakeSource source;
    return source;
}

// A balance of 1 means that the frame is linked once; 2 would be a link added twice. For "+0",
// "+1", "-0" frame 0 gives 0 and frame 1 gives 1.
int FakeVarList::held(int frame) const {
    int count = 0;
    for (const std::string& f : frames) {
        if (std::stoi(f.substr(1)) == frame) {
            count += f[0] == '+' ? 1 : -1;
        }
    }
    return count;
}

namespace {

int fakeNumActiveVars(void) {
    return fakeVarList().exists ? static_cast<int>(fakeVarList().vars.size()) : -1;
}

void fakeVarElement(int pos, tDAP* dst) {
    const FakeVarList& l = fakeVarList();
    if (pos >= 0 && pos < static_cast<int>(l.vars.size())) {
        *dst = l.vars[static_cast<size_t>(pos)];
    } else {
        // A position outside the table gives a DAP of all ones, whose VariableId 0xFFFF marks an
        // empty row.
        std::memset(dst, 0xFF, sizeof *dst);
    }
}

void fakeAddFrame(uint16_t frameID) {
    fakeVarList().frames.push_back("+" + std::to_string(frameID));
}

void fakeRemFrame(uint16_t frameID) {
    fakeVarList().frames.push_back("-" + std::to_string(frameID));
}

void fakeInitVarList(const sDataSourceInfo* ds, uint16_t dgID, int widgetID) {
    FakeVarList& l = fakeVarList();
    l.initCalls++;
    l.lastDgID = dgID;
    l.lastWidgetID = widgetID;
    if (ds != nullptr && ds->arg != nullptr) {
        l.lastFunction = *static_cast<const tDAP*>(ds->arg);
    }
}

void fakeInitVarListAtOnce(const sDataSourceInfo* ds, uint16_t dgID, int widgetID) {
    fakeInitVarList(ds, dgID, widgetID);
    fakeVarList().atOnceCalls++;
}

void fakeRemoveVarList(void) { fakeVarList().removeCalls++; }

const sVmhVarListService kFakeVarListService = {
    fakeAddFrame,      fakeRemFrame,      fakeInitVarList, fakeInitVarListAtOnce,
    fakeRemoveVarList, fakeNumActiveVars, fakeVarElement};

} // namespace

namespace {

void* fakeCreate() { return &fakeSource(); }
int fakeRemove(void*) {
    fakeSource().removes++;
    return 0;
}
int fakeInit(void*) {
    fakeSource().configs.push_back(-1);
    // The rebuild request comes from inside init, so the control must have connected its callbacks
    // by then.
    if (fakeSource().callbacks.rebuildCb != nullptr) {
        fakeSource().callbacks.rebuildCb(fakeSource().callbacks.extArg);
    }
    return 0;
}
int fakeConfig(void*, int param, void* argument) {
    FakeSource& s = fakeSource();
    s.configs.push_back(param);
    if (checkAndSetCallback(&s.callbacks, param, argument) == 1) {
        return 0;
    }
    if (param == LS_CONFIG_GET_SELECTION) {
        if (s.selectionFails) {
            return -1;
        }
        *static_cast<int*>(argument) = s.selection;
    } else if (param == LS_CONFIG_SET_SELECTION) {
        s.published.push_back(*static_cast<int*>(argument));
    }
    return 0;
}
int fakeCount(void*) { return static_cast<int>(fakeSource().texts.size()); }
int fakeElement(void*, int, void**) { return -1; }
int fakeText(void*, int element, char* data, uint16_t size) {
    const std::string& text = fakeSource().texts.at(static_cast<size_t>(element));
    if (text == "!") {
        return -1;
    }
    // strncpy adds no terminator to a text that fills the buffer, so the last byte is set by hand.
    std::strncpy(data, text.c_str(), size - 1u);
    data[size - 1u] = '\0';
    return 0;
}

} // namespace

extern const vmDataSource fakeDataSource;
const vmDataSource fakeDataSource = {fakeCreate, fakeRemove,  fakeInit, fakeConfig,
                                     fakeCount,  fakeElement, fakeText};

void resetFakes() {
    fakeVarList() = FakeVarList{};
    fakeSource() = FakeSource{};
    vmList_setTestSource(&fakeDataSource);
    vmhVarListService = kFakeVarListService;
}
