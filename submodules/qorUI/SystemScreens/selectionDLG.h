#pragma once
// The list selection dialog: one entry of a list source (list variables,
// variables of a screen-variable choice, fixed texts such as month names or
// filters), with an optional toggle. One at a time (UI task).

#include "listSources.h"
#include "vmInterface.h"

#include <cstdint>

// Modes: 0 a framed list; 1 the list with a text line; 2 the list with a
// toggle; 3 the toggle on locks the list; 4 the toggle off locks the list.
inline constexpr uint8_t SELDLG_MODE_LIST = 0;
inline constexpr uint8_t SELDLG_MODE_TEXT = 1;
inline constexpr uint8_t SELDLG_MODE_TOGGLE = 2;
inline constexpr uint8_t SELDLG_MODE_TOGGLE_LOCKS = 3;
inline constexpr uint8_t SELDLG_MODE_TOGGLE_UNLOCKS = 4;

// Choice among a source's entries, starting at currentSelected. On OK
// selectedItem and toggleVal (each may be null) receive the entry and the
// toggle. 0 OK; 1 back, the window deleted or OK without an entry; -1 a
// failure or another selection dialog open.
int CreateSelectionDialog(const vmDataSource* source, void* data, int* selectedItem,
                          int currentSelected, const char* title, uint8_t mode, uint8_t* toggleVal,
                          const char* addText);
// The entries of a list variable (mode 0 for the short form); -1 for a null
// tdap or selectedItem.
int openListDapSelectionDialogEx(const tDAP* tdap, int* selectedItem, int currentSelected,
                                 const char* title, uint8_t mode, uint8_t* toggleVal,
                                 const char* addText);
int openListDapSelectionDialog(const tDAP* tdap, int* selectedItem, int currentSelected,
                               const char* title);
// numItems variables (openDSSelectionDialogEx in systemDialogs.h); -1 for
// null daps or selectedItem.
int openDSSelectionDialog(int numItems, const tDAP* daps, int* selectedItem, int currentSelected,
                          const char* title);
// numItems fixed 8-bit texts; -1 for null texts or selectedItem.
int openTextSelectionDialog(int numItems, const char* const* texts, int* selectedItem,
                            int currentSelected, const char* title);
int openTextSelectionDialogEx(int numItems, const char* const* texts, int* selectedItem,
                              int currentSelected, const char* title, uint8_t mode,
                              uint8_t* toggleVal, const char* addText);

#ifdef QOR_TEST_BUILD
// Forgets the dialog's state (none open).
void selectionDlg_testReset(void);
// 1 when no selection dialog is open.
int selectionDlg_testFinished(void);
#endif
