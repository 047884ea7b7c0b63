#pragma once
// Client contexts of the variable manager: a client (the UI) logs in through
// its context as a user, at an access level, and reads, writes, follows
// values and views the list task's lists only as far as that user's level
// and the functions' whitelists allow.
//
// Contexts are created, logged in and deleted by one task (the UI task);
// other tasks may run checks with a context.

#include <cstdint>

#include "usermanagement.h"
#include "vmInterface.h"

typedef void* vm_tSender;

typedef enum {
    VMR_OKAY = 0,
    VMR_FAILED = 1,
} vm_eRet;

// One client.
typedef struct {
    vm_tSender sender; // the client's identity, passed with its writes
    vm_tUserlevel ul;  // set to 0, not used further
    bool loggedIn;
    vm_tUserId userId;          // VM_NO_USER while logged out
    vm_tUserlevel actUserlevel; // the level the checks compare with (0..7)
} strContext;

typedef strContext* vm_tContext;

// The user of a context that never logged in.
constexpr vm_tUserId VM_NO_USER = 255;

// A new context, not logged in; null when memory runs out.
vm_tContext vm_initClient(vm_tSender _sender);
// Frees the context: VMR_FAILED for null or a context that is not listed.
vm_eRet vm_deleteClient(vm_tContext _ctx);
// Logs in as the built-in GUI user (its id to _userId when not null).
// VMR_FAILED for a null context or a refused login; nothing changes then.
vm_eRet vm_loginGUIClient(vm_tContext _ctx, vm_tUserId* _userId);
// Logs in with name and password; VMR_FAILED for a null argument or a
// refused login; nothing changes then.
vm_eRet vm_loginClient(vm_tContext _ctx, const char* _username, const char* _password,
                       vm_tUserId* _userId);
// Sets the level of a context logged in as the GUI user; VMR_FAILED (and no
// change) for any other context.
vm_eRet vm_setGUIUserLevel(vm_tContext _ctx, vm_tUserlevel _ul);
// VMR_OKAY when logged in; VMR_FAILED when not or null.
vm_eRet vm_isLoggedIn(vm_tContext _ctx);

// Whether the context's user may read / write the variable: logged in,
// admitted by the function's whitelist, and at the variable's access level
// or above; an account's own variables are written only by that user or at
// the highest level (usermanagement_userMayWrite). False for a null context.
bool vm_isDAPReadable(vm_tContext _ctx, tUnitId _unit, tFGId _fg, tFunId _fun, tVarId _var);
bool vm_isDAPWriteable(vm_tContext _ctx, tUnitId _unit, tFGId _fg, tFunId _fun, tVarId _var);

// Checked reads, writes and hotlinks: VMR_OKAY when the check passed and the
// variable manager succeeded; VMR_FAILED otherwise (nothing is touched after
// a failed check). _value of the AsString forms: a 50-byte text.
vm_eRet vm_getValue(vm_tContext _ctx, tUnitId _unit, tFGId _fg, tFunId _fun, tVarId _var,
                    void* _value);
vm_eRet vm_getValueAsString(vm_tContext _ctx, tUnitId _unit, tFGId _fg, tFunId _fun, tVarId _var,
                            char* _value);
vm_eRet vm_setValue(vm_tContext _ctx, tUnitId _unit, tFGId _fg, tFunId _fun, tVarId _var,
                    const void* _value, vm_tSender _sender);
vm_eRet vm_setValueAsString(vm_tContext _ctx, tUnitId _unit, tFGId _fg, tFunId _fun, tVarId _var,
                            const char* _value, vm_tSender _sender);
vm_eRet vm_addHotlink(vm_tContext _ctx, tUnitId _unit, tFGId _fg, tFunId _fun, tVarId _var,
                      vm_tSender _sender);
vm_eRet vm_removeHotlink(vm_tContext _ctx, tUnitId _unit, tFGId _fg, tFunId _fun, tVarId _var,
                         vm_tSender _sender);

// Lists as the context's user sees them. Types: 1 valid entries, 2 entries
// with status bit 1, 4 entries with status bits 1 and 2; only entries of
// functions the user may access count.
//
// The number of such entries; VMR_FAILED for a null context or an unknown
// list; another type answers VMR_OKAY and leaves _length alone.
vm_eRet vm_getListLength(vm_tContext _ctx, uint8_t _listID, uint8_t _type, int* _length);
// The _elementID-th (from 0) accessible entry of the type; VMR_FAILED for an
// unknown or empty list, no such entry or a unit without link.
vm_eRet vm_getListElementContent(vm_tContext _ctx, uint8_t _listID, uint16_t _elementID,
                                 uint8_t _allowedType, uint16_t* _unitID, uint8_t* _fgId,
                                 uint8_t* _funcID);
// The same into a tDAP whose VariableId is _VarID; VMR_FAILED for a null _dap.
vm_eRet vm_getListElement(vm_tContext _ctx, uint8_t _listID, uint16_t _elementID,
                          uint8_t _allowedType, uint16_t _VarID, tDAP* _dap);
// The position of (unit, function): type 1 its raw position, 2 and 4 its
// position among the accessible entries of that type. -1 null context,
// unknown list or the unit's linked group is not _fgID; -2 the unit's device
// type is not linked, or no accessible entry of that type matches; -3 another
// type.
int vm_findListElement(vm_tContext _ctx, uint8_t _listID, uint16_t _unitID, uint8_t _fgID,
                       uint8_t _funcID, uint8_t _indexType);

#ifdef QOR_TEST_BUILD
// Test builds: the number of contexts.
size_t vm_testContextCount();
#endif
