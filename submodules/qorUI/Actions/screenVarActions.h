#pragma once
// Click actions on screen variables: step one, choose its entry in the
// selection dialog, or point it at a data source, a list entry or the
// position of a function in a list. UI task only.

#include "actionSlots.h"
#include "uiDefTypes.h"

#include <cstdint>

// Argument of CA_INCSCREENVAR, CA_DECSCREENVAR (targetID and flags) and
// CA_INPUTSCREENVAR.
typedef struct {
    const sDataSourceInfo* source; // the choices
    uint16_t targetID;             // the screen variable
    uint8_t flags;                 // bit 0 ignore the fixed limits; bits 1, 2 the enabling rules
    uint8_t type;                  // dialog mode 0..4
    uint16_t titleStrId;
    uint16_t textStrId;                    // extra text (modes 1..4)
    const sDataSourceInfo* checkboxTarget; // the variable behind the check box (modes 2..4)
} sInputScreenVarInfo;

// Kinds of CA_SETSV.
inline constexpr uint8_t SETSV_FROM_SOURCE = 1;
inline constexpr uint8_t SETSV_FROM_LIST_ELEMENT = 2;
inline constexpr uint8_t SETSV_LIST_POSITION = 3;

typedef struct {
    uint16_t svID;
    uint8_t type;
    uint8_t listID;   // VM list of the UI's context
    const void* data; // 1: sDataSourceInfo*; 2: element index; 3: id of a full screen variable
} sSetSvInfo;

// Step by one: exec 0; -1 when the screen variable cannot be read or written.
QOR_CLICK_ACTION(ca_incscreenvar_exec);
QOR_CLICK_ACTION(ca_incscreenvar_prepare);
QOR_CLICK_ACTION(ca_incscreenvar_init);
QOR_CLICK_ACTION(ca_decscreenvar_exec);
QOR_CLICK_ACTION(ca_decscreenvar_prepare);
QOR_CLICK_ACTION(ca_decscreenvar_init);
// Selection dialog: exec 1; -1 for a failed or cancelled selection or mode.
QOR_CLICK_ACTION(ca_inputscreenvar_exec);
QOR_CLICK_ACTION(ca_inputscreenvar_prepare);
QOR_CLICK_ACTION(ca_inputscreenvar_init);
// Prepare -1 for a screen variable of the wrong type, a source, entry or
// function that cannot be found; exec 1, -1 when the write fails.
QOR_CLICK_ACTION(ca_setsv_exec);
QOR_CLICK_ACTION(ca_setsv_prepare);
QOR_CLICK_ACTION(ca_setsv_end);
QOR_CLICK_ACTION(ca_setsv_init);
