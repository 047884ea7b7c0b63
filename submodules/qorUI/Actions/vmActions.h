/*
 * Handlers of one signature, so that a table can call every action alike. In the calculation,
 * input and help actions prepare hangs a private record on stat, exec takes it from there and
 * fails with -1 without it, and end is given the same stat to finish with. The date and login
 * actions keep no record: both of their phases work straight from arg. For the calculation and
 * input actions, init binds the control to the variables that decide whether it is enabled, and
 * prepare tests that rule again on the click. These five actions report failure of exec as -1 and
 * success as 0 or 1.
 */
#pragma once
// The value actions: step, enter, set, copy and reset values, step, set or
// copy properties, compute a value from two operands, store today's date and
// log the operator in by password. Their argument records come from the UI
// definition.

#include "WM.h"
#include "uiDefTypes.h"
#include "vmActionArgs.h"
#include "vmInterface.h"

#include <cstdint>

// The rows of the click-action table (columns exec, prepare, end, init; end
// also serves as end-on-failure). Prepare reads and checks, exec writes.
// The arguments are those of clickActionFp.
int ca_incvmval_exec(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                     void** stat, GUI_HWIN handle);
int ca_incvmval_prepare(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                        void** stat, GUI_HWIN handle);
int ca_incvmval_end(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                    void** stat, GUI_HWIN handle);
int ca_incvmval_init(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                     void** stat, GUI_HWIN handle);
int ca_decvmval_exec(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                     void** stat, GUI_HWIN handle);
int ca_decvmval_prepare(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                        void** stat, GUI_HWIN handle);
int ca_decvmval_end(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                    void** stat, GUI_HWIN handle);
int ca_decvmval_init(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                     void** stat, GUI_HWIN handle);
int ca_setvmval_exec(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                     void** stat, GUI_HWIN handle);
int ca_setvmval_prepare(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                        void** stat, GUI_HWIN handle);
int ca_setvmval_end(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                    void** stat, GUI_HWIN handle);
int ca_setvmval_init(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                     void** stat, GUI_HWIN handle);
int ca_copyvmval_exec(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                      void** stat, GUI_HWIN handle);
int ca_copyvmval_prepare(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                         void** stat, GUI_HWIN handle);
int ca_copyvmval_end(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                     void** stat, GUI_HWIN handle);
int ca_copyvmval_init(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                      void** stat, GUI_HWIN handle);
int ca_setvmdefault_exec(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                         void** stat, GUI_HWIN handle);
int ca_setvmdefault_prepare(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                            void** stat, GUI_HWIN handle);
int ca_setvmdefault_end(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                        void** stat, GUI_HWIN handle);
int ca_setvmdefault_init(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                         void** stat, GUI_HWIN handle);
int ca_incvminfo_exec(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                      void** stat, GUI_HWIN handle);
int ca_incvminfo_prepare(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                         void** stat, GUI_HWIN handle);
int ca_incvminfo_end(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                     void** stat, GUI_HWIN handle);
int ca_incvminfo_init(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                      void** stat, GUI_HWIN handle);
int ca_decvminfo_exec(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                      void** stat, GUI_HWIN handle);
int ca_decvminfo_prepare(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                         void** stat, GUI_HWIN handle);
int ca_decvminfo_end(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                     void** stat, GUI_HWIN handle);
int ca_decvminfo_init(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                      void** stat, GUI_HWIN handle);
int ca_setvminfo_exec(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                      void** stat, GUI_HWIN handle);
int ca_setvminfo_prepare(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                         void** stat, GUI_HWIN handle);
int ca_setvminfo_end(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                     void** stat, GUI_HWIN handle);
int ca_setvminfo_init(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                      void** stat, GUI_HWIN handle);
int ca_copyvminfo_exec(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                       void** stat, GUI_HWIN handle);
int ca_copyvminfo_prepare(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                          void** stat, GUI_HWIN handle);
int ca_copyvminfo_end(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                      void** stat, GUI_HWIN handle);
int ca_copyvminfo_init(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                       void** stat, GUI_HWIN handle);
// Writes the day count straight into the uint16_t that arg points to, not through a variable, so
// the argument cell has to be writable memory. The clock is read here and not in prepare. Gives 1,
// or -1 with nothing written when arg is null.
int ca_getactdate_exec(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                       void** stat, GUI_HWIN handle);
// Only a null check: there is no variable to resolve and no permission to test, and stat stays
// untouched.
int ca_getactdate_prepare(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                          void** stat, GUI_HWIN handle);
// Writes the text that prepare computed and does not calculate again, so an operand that changes
// between the two calls has no effect on this click. Success is 0 here, where the input and help
// actions give 1.
int ca_calcvmval_exec(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                      void** stat, GUI_HWIN handle);
int ca_calcvmval_prepare(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                         void** stat, GUI_HWIN handle);
int ca_calcvmval_end(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                     void** stat, GUI_HWIN handle);
int ca_calcvmval_init(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                      void** stat, GUI_HWIN handle);

// The variable's type picks the dialog; a type without one gives -1. VMT_BOOL opens none: 0 is
// written as 1, any other value as 0. Before an entered text is written, the info is read again
// and the permission tested once more. A cancelled entry gives -1, an unchanged keyboard text
// gives 1 without a write. A VMT_LIST dialog counts only choices whose bit is set in the Min mask:
// with binary mask 1011, value 3 opens at position 2, since bit 2 is clear, and toWrittenValue
// maps the answer back to a choice.
int ca_inputvmval_exec(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                       void** stat, GUI_HWIN handle);
// Fails without a widget, which the calculation action does not demand. VMT_REPORT and
// VMT_REPORT_ENTRY need read permission only, other types read and write. A name that cannot be
// fetched is no failure: the dialog then gets an empty one.
int ca_inputvmval_prepare(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                          void** stat, GUI_HWIN handle);
// Has to run after a failed prepare too, because prepare can still refuse once the record is on
// stat.
int ca_inputvmval_end(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                      void** stat, GUI_HWIN handle);
// Binds the control to its one variable, so that checkPerm can apply the same enable rule that
// prepare tests. Without a widget there is nothing to bind and the result is 0.
int ca_inputvmval_init(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                       void** stat, GUI_HWIN handle);
// Keypad, password check and write all happen within this one call. Nothing is left on stat, which
// is why the login needs no end.
int ca_inputuserlevel_exec(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                           void** stat, GUI_HWIN handle);
// Tests only that there is a target to receive the level. The target is given as a ready tDAP, so
// nothing has to be resolved.
int ca_inputuserlevel_prepare(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                              void** stat, GUI_HWIN handle);

// Writes no value. Any dialog result from 0 upwards becomes 1, a negative one becomes -1.
int ca_vmhelp_exec(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                   void** stat, GUI_HWIN handle);
// Here arg is the variable's data source itself, not an argument record around it. Only the
// address is resolved and no info is read, so permissions play no part.
int ca_vmhelp_prepare(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                      void** stat, GUI_HWIN handle);
int ca_vmhelp_end(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                  void** stat, GUI_HWIN handle);
// Binds no control, so the variable's permissions do not enable or disable the help control.
int ca_vmhelp_init(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE* pMsg,
                   void** stat, GUI_HWIN handle);

// CA_CALCVMVAL's check: the result of args on the target (and source) as
// text in result (50 bytes). 0 computable and within the target's limits;
// 1 beyond them; -1 not computable.
int calcVMValue(const sCalcVMInfo* data, const tDAP* targetDAP, const DataInfo* targetInfo,
                const tDAP* sourceDAP, const DataInfo* sourceInfo, char* result);
