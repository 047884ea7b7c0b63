/*
 * Gates what a client may see and change by the user logged in on its context. Reads, writes and
 * hotlinks first pass isAllowed, which asks for a login, access to the function and a high enough
 * level, and only then reach the variable manager. The list calls work on a copy of the entries
 * made by viewList and leave out those whose function the user may not access, so a count, an
 * element number and a found position of types 2 and 4 fit together. A context has to come from
 * vm_initClient and be logged in before a variable check can pass.
 */
#include "vmcontext.h"

#include "listTask.h"
#include "vmProperties.h"
#include "vmTypes.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

// Every context, in creation order. Only the UI task creates and deletes
// contexts, so the sequence needs no lock.
std::vector<strContext*> s_contexts;

// The level the variable's property infoId (read or write level) asks for.
bool levelOf(tUnitId unit, tFGId fg, tFunId fun, tVarId var, uint8_t infoId, uint8_t* level) {
    // getVMInfo answers 0 on success; *level counts only when this returns true.
    return getVMInfo(unit, fg, fun, var, infoId, level) == 0;
}

bool isAllowed(vm_tContext ctx, tUnitId unit, tFGId fg, tFunId fun, tVarId var, uint8_t infoId) {
    // The order matters: the null test protects the reads after it, and the login test keeps
    // VM_NO_USER from being looked up as a user.
    if (ctx == nullptr || !ctx->loggedIn ||
        !usermanagement_userHasAccess(ctx->userId, unit, fg, fun)) {
        return false;
    }
    uint8_t level = 0;
    // A variable without a level is refused, not treated as open. The comparison includes
    // equality: level 3 admits users at 3 and above, and refuses 2.
    return levelOf(unit, fg, fun, var, infoId, &level) && ctx->actUserlevel >= level;
}

vm_eRet okayWhen(bool success) { return success ? VMR_OKAY : VMR_FAILED; }

// The entries of a list as copied from the list task, with the template.
struct ListView {
    // Points to the list's own template, which the view does not own; null when viewList returned
    // false.
    const ListTemplate* lt = nullptr;
    std::vector<ListInstance> entries;
};

// False only for an unknown list; a known list without entries gives true and an empty vector.
bool viewList(uint8_t listID, ListView* view) {
    view->lt = findList(listID);
    if (view->lt == nullptr) {
        return false;
    }
    // The vector first gets the template's maximum size as room for the copy, then shrinks to what
    // was copied: with a maximum of 32 and 5 copied, 5 remain. A negative count leaves it empty.
    view->entries.resize(view->lt->maxElementsInList);
    int count = listCopyEntries(listID, view->entries.data(), view->lt->maxElementsInList);
    view->entries.resize(count > 0 ? count : 0);
    return true;
}

// Whether the user may access the entry's function, checked against the
// group that the template lists for the entry's own device type.
bool isAccessible(const strContext& ctx, const ListTemplate& lt, const ListInstance& entry) {
    // Filled by getFgFromDTLink before the access check reads it; a device type without link ends
    // the test with false.
    uint8_t fg = 0;
    return getFgFromDTLink(entry.unitID, &fg, &lt) == 0 &&
           usermanagement_userHasAccess(ctx.userId, entry.unitID, fg, entry.Func);
}

// Every bit of the mask has to be set: flags 7 satisfy mask 3, flags 1 do not.
bool hasBits(const ListInstance& entry, uint8_t mask) { return (entry.flags & mask) == mask; }

bool isListType(uint8_t type) {
    return type == LIST_TYPE_VALID || type == LIST_TYPE_ACTIVE || type == LIST_TYPE_SHOWN;
}

// Shared end of both logins, reached only once the user is accepted. A second login simply
// replaces the user and level of the first.
vm_eRet loginAs(vm_tContext ctx, vm_tUserId userId, vm_tUserId* out) {
    vm_tUserlevel level = 0;
    // Without a stored level the login still succeeds, but at level 0.
    if (!usermanagement_getAccesslevel(userId, &level)) {
        level = 0;
    }
    ctx->loggedIn = true;
    ctx->userId = userId;
    ctx->actUserlevel = level;
    if (out != nullptr) {
        *out = userId;
    }
    return VMR_OKAY;
}

} // namespace

vm_tContext vm_initClient(vm_tSender _sender) {
    // The nothrow form gives null when memory runs out, so the caller gets a null context and no
    // exception.
    auto* ctx = new (std::nothrow) strContext{_sender, 0, false, VM_NO_USER, 0};
    if (ctx != nullptr) {
        s_contexts.push_back(ctx);
    }
    return ctx;
}

vm_eRet vm_deleteClient(vm_tContext _ctx) {
    // Only addresses are compared, so a pointer that is not listed is refused without being read
    // or freed.
    auto it = std::find(s_contexts.begin(), s_contexts.end(), _ctx);
    if (_ctx == nullptr || it == s_contexts.end()) {
        return VMR_FAILED;
    }
    // Removed from the list before it is freed, so the list never holds a dangling pointer.
    s_contexts.erase(it);
    delete _ctx;
    return VMR_OKAY;
}

vm_eRet vm_loginGUIClient(vm_tContext _ctx, vm_tUserId* _userId) {
    // The id goes into a local first, so a refused login leaves the context and *_userId as they
    // were.
    vm_tUserId userId = VM_NO_USER;
    if (_ctx == nullptr || !usermanagement_login(UM_GUI_USER_NAME, nullptr, &userId)) {
        return VMR_FAILED;
    }
    return loginAs(_ctx, userId, _userId);
}

vm_eRet vm_loginClient(vm_tContext _ctx, const char* _username, const char* _password,
                       vm_tUserId* _userId) {
    vm_tUserId userId = VM_NO_USER;
    if (_ctx == nullptr || _username == nullptr || _password == nullptr ||
        !usermanagement_login(_username, _password, &userId)) {
        return VMR_FAILED;
    }
    return loginAs(_ctx, userId, _userId);
}

vm_eRet vm_setGUIUserLevel(vm_tContext _ctx, vm_tUserlevel _ul) {
    if (_ctx == nullptr || !_ctx->loggedIn || !usermanagement_isGUIUser(_ctx->userId)) {
        return VMR_FAILED;
    }
    // Lasts until the next login, which puts the account's own level back.
    _ctx->actUserlevel = _ul;
    return VMR_OKAY;
}

vm_eRet vm_isLoggedIn(vm_tContext _ctx) { return okayWhen(_ctx != nullptr && _ctx->loggedIn); }

bool vm_isDAPReadable(vm_tContext _ctx, tUnitId _unit, tFGId _fg, tFunId _fun, tVarId _var) {
    return isAllowed(_ctx, _unit, _fg, _fun, _var, AccessLevelRead);
}

bool vm_isDAPWriteable(vm_tContext _ctx, tUnitId _unit, tFGId _fg, tFunId _fun, tVarId _var) {
    // Writing needs more than the write level: usermanagement_userMayWrite also judges the user
    // and the current level for this function.
    return isAllowed(_ctx, _unit, _fg, _fun, _var, AccessLevelWrite) &&
           usermanagement_userMayWrite(_ctx->userId, _ctx->actUserlevel, _unit, _fg, _fun);
}

vm_eRet vm_getValue(vm_tContext _ctx, tUnitId _unit, tFGId _fg, tFunId _fun, tVarId _var,
                    void* _value) {
    // The && keeps getVMValue from running, and so *_value from being filled, after a failed
    // check. The three calls below rely on the same order.
    return okayWhen(vm_isDAPReadable(_ctx, _unit, _fg, _fun, _var) &&
                    getVMValue(_unit, _fg, _fun, _var, _value) == 0);
}

vm_eRet vm_getValueAsString(vm_tContext _ctx, tUnitId _unit, tFGId _fg, tFunId _fun, tVarId _var,
                            char* _value) {
    return okayWhen(vm_isDAPReadable(_ctx, _unit, _fg, _fun, _var) &&
                    getVMValueAsString(_unit, _fg, _fun, _var, _value) == 0);
}

vm_eRet vm_setValue(vm_tContext _ctx, tUnitId _unit, tFGId _fg, tFunId _fun, tVarId _var,
                    const void* _value, vm_tSender _sender) {
    return okayWhen(vm_isDAPWriteable(_ctx, _unit, _fg, _fun, _var) &&
                    setVMValue(_unit, _fg, _fun, _var, _value, _sender) == 0);
}

vm_eRet vm_setValueAsString(vm_tContext _ctx, tUnitId _unit, tFGId _fg, tFunId _fun, tVarId _var,
                            const char* _value, vm_tSender _sender) {
    return okayWhen(vm_isDAPWriteable(_ctx, _unit, _fg, _fun, _var) &&
                    setVMValueAsString(_unit, _fg, _fun, _var, _value, _sender) == 0);
}

vm_eRet vm_addHotlink(vm_tContext _ctx, tUnitId _unit, tFGId _fg, tFunId _fun, tVarId _var,
                      vm_tSender _sender) {
    if (!vm_isDAPReadable(_ctx, _unit, _fg, _fun, _var)) {
        return VMR_FAILED;
    }
    // 0: the value will follow; 2: the value is there.
    int8_t result = addHotlink(_unit, _fg, _fun, _var, _sender);
    return okayWhen(result == 0 || result == 2);
}

vm_eRet vm_removeHotlink(vm_tContext _ctx, tUnitId _unit, tFGId _fg, tFunId _fun, tVarId _var,
                         vm_tSender _sender) {
    // Checked against the user logged in now, who need not be the one that added the hotlink.
    return okayWhen(vm_isDAPReadable(_ctx, _unit, _fg, _fun, _var) &&
                    removeHotlink(_unit, _fg, _fun, _var, _sender) == 0);
}

vm_eRet vm_getListLength(vm_tContext _ctx, uint8_t _listID, uint8_t _type, int* _length) {
    ListView view;
    if (_ctx == nullptr || !viewList(_listID, &view)) {
        return VMR_FAILED;
    }
    // Tested after the list but before _length: an unknown list fails whatever the type, while
    // another type is okay even with a null _length.
    if (!isListType(_type)) {
        return VMR_OKAY;
    }
    if (_length == nullptr) {
        return VMR_FAILED;
    }
    // Turns the type into the status bits an entry must carry.
    const uint8_t mask = upscaleStatus(_type);
    int count = 0;
    for (const ListInstance& entry : view.entries) {
        count += hasBits(entry, mask) && isAccessible(*_ctx, *view.lt, entry) ? 1 : 0;
    }
    *_length = count;
    return VMR_OKAY;
}

vm_eRet vm_getListElementContent(vm_tContext _ctx, uint8_t _listID, uint16_t _elementID,
                                 uint8_t _allowedType, uint16_t* _unitID, uint8_t* _fgId,
                                 uint8_t* _funcID) {
    ListView view;
    if (_ctx == nullptr || !viewList(_listID, &view) || view.lt->maxElementsInList == 0) {
        return VMR_FAILED;
    }
    const uint8_t mask = upscaleStatus(_allowedType);
    int remaining = _elementID;
    for (const ListInstance& entry : view.entries) {
        // The order of the tests matters: remaining drops only for entries that pass the first
        // two. For _elementID 2 the first two matches take it from 2 to 0 and are skipped; the
        // third finds 0 and is the answer.
        if (!hasBits(entry, mask) || !isAccessible(*_ctx, *view.lt, entry) || remaining-- > 0) {
            continue;
        }
        uint8_t fg = 0;
        // isAccessible looked the group up too but returns only its verdict, so it is fetched
        // again for the caller.
        if (getFgFromDTLink(entry.unitID, &fg, view.lt) != 0) {
            return VMR_FAILED;
        }
        // Each output may be null when the caller does not need it.
        if (_unitID != nullptr) {
            *_unitID = entry.unitID;
        }
        if (_fgId != nullptr) {
            *_fgId = fg;
        }
        if (_funcID != nullptr) {
            *_funcID = entry.Func;
        }
        return VMR_OKAY;
    }
    return VMR_FAILED;
}

vm_eRet vm_getListElement(vm_tContext _ctx, uint8_t _listID, uint16_t _elementID,
                          uint8_t _allowedType, uint16_t _VarID, tDAP* _dap) {
    if (_dap == nullptr) {
        return VMR_FAILED;
    }
    // Collected in a local, so *_dap keeps its content when no entry is found.
    tDAP found = {0, 0, 0, _VarID};
    vm_eRet result =
        vm_getListElementContent(_ctx, _listID, _elementID, _allowedType, &found.UnitId,
                                 &found.FunctionGroup, &found.FunctionNr);
    if (result == VMR_OKAY) {
        *_dap = found;
    }
    return result;
}

int vm_findListElement(vm_tContext _ctx, uint8_t _listID, uint16_t _unitID, uint8_t _fgID,
                       uint8_t _funcID, uint8_t _indexType) {
    ListView view;
    if (_ctx == nullptr || !viewList(_listID, &view)) {
        return -1;
    }
    uint8_t linked = 0;
    // Asked before the group comparison, so a device type without link gives -2 and a link to
    // another group -1.
    if (getFgFromDTLink(_unitID, &linked, view.lt) != 0) {
        return -2;
    }
    if (linked != _fgID) {
        return -1;
    }
    const uint8_t active = upscaleStatus(LIST_TYPE_ACTIVE);
    const uint8_t shown = upscaleStatus(LIST_TYPE_SHOWN);
    // Starting at -1 makes the counts positions from 0. With accessible active entries at 0, 2 and
    // 3, a match at 3 has counted -1, 0, 1, 2 and answers 2.
    int countActive = -1;
    int countShown = -1;
    for (size_t pos = 0; pos < view.entries.size(); ++pos) {
        const ListInstance& entry = view.entries[pos];
        if (!isAccessible(*_ctx, *view.lt, entry)) {
            continue; // never the answer, never counted
        }
        // Counted before the comparison, so that the matching entry is included in its own
        // position.
        countActive += hasBits(entry, active) ? 1 : 0;
        countShown += hasBits(entry, shown) ? 1 : 0;
        if (entry.unitID != _unitID || entry.Func != _funcID) {
            continue;
        }
        // The first accessible match decides: if it lacks the wanted status the answer is -2, and
        // later entries are not tried.
        switch (_indexType) {
        case LIST_TYPE_VALID:
            // The raw position also counts the entries the user may not access.
            return static_cast<int>(pos);
        case LIST_TYPE_ACTIVE:
            return hasBits(entry, active) ? countActive : -2;
        case LIST_TYPE_SHOWN:
            return hasBits(entry, shown) ? countShown : -2;
        default:
            return -3;
        }
    }
    return -2;
}

#ifdef QOR_TEST_BUILD
size_t vm_testContextCount() { return s_contexts.size(); }
#endif
