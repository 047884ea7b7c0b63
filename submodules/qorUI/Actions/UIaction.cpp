#include "UIaction.h"

#include "brennickActions.h"
#include "popupActions.h"
#include "posActions.h"
#include "screenVarActions.h"
#include "showScreen.h"
#include "timerAction.h"
#include "uiutils.h"
#include "vmActions.h"
#include "windowActions.h"

// The rows follow eClickAction; columns exec, prepare, end, end-on-failure,
// init. Rows without cells belong to modules that fill them when they exist.
const clickActionFp clickActions[CA_NUM_ACTIONS][CA_NUM_STEPS] = {
    {ca_incvmval_exec, ca_incvmval_prepare, ca_incvmval_end, ca_incvmval_end,
     ca_incvmval_init}, // CA_INCVMVAL: vmActions
    {ca_decvmval_exec, ca_decvmval_prepare, ca_decvmval_end, ca_decvmval_end,
     ca_decvmval_init}, // CA_DECVMVAL: vmActions
    {ca_inputvmval_exec, ca_inputvmval_prepare, ca_inputvmval_end, ca_inputvmval_end,
     ca_inputvmval_init}, // CA_INPUTVMVAL: vmActions
    {ca_setvmval_exec, ca_setvmval_prepare, ca_setvmval_end, ca_setvmval_end,
     ca_setvmval_init}, // CA_SETVMVAL: vmActions
    {ca_copyvmval_exec, ca_copyvmval_prepare, ca_copyvmval_end, ca_copyvmval_end,
     ca_copyvmval_init}, // CA_COPYVMVAL: vmActions
    {ca_setvmdefault_exec, ca_setvmdefault_prepare, ca_setvmdefault_end, ca_setvmdefault_end,
     ca_setvmdefault_init}, // CA_SETVMDEFAULT: vmActions
    {ca_incvminfo_exec, ca_incvminfo_prepare, ca_incvminfo_end, ca_incvminfo_end,
     ca_incvminfo_init}, // CA_INCVMINFO: vmActions
    {ca_decvminfo_exec, ca_decvminfo_prepare, ca_decvminfo_end, ca_decvminfo_end,
     ca_decvminfo_init}, // CA_DECVMINFO: vmActions
    {ca_setvminfo_exec, ca_setvminfo_prepare, ca_setvminfo_end, ca_setvminfo_end,
     ca_setvminfo_init}, // CA_SETVMINFO: vmActions
    {ca_copyvminfo_exec, ca_copyvminfo_prepare, ca_copyvminfo_end, ca_copyvminfo_end,
     ca_copyvminfo_init}, // CA_COPYVMINFO: vmActions
    {ca_getactdate_exec, ca_getactdate_prepare, nullptr, nullptr,
     nullptr}, // CA_GETACTDATE: vmActions
    {ca_inputuserlevel_exec, ca_inputuserlevel_prepare, nullptr, nullptr,
     nullptr}, // CA_INPUTUSERLEVELPW: vmActions
    // CA_INPUTTIME: brennickActions
    {ca_inputtime_exec, nullptr, nullptr, nullptr, ca_inputtime_init},
    // CA_INPUTGEOLOCATION: brennickActions
    {ca_inputgeolocation_exec, ca_inputgeolocation_prepare, nullptr, nullptr,
     ca_inputgeolocation_init},
    {ca_calcvmval_exec, ca_calcvmval_prepare, ca_calcvmval_end, ca_calcvmval_end,
     ca_calcvmval_init}, // CA_CALCVMVAL: vmActions
    {ca_vmhelp_exec, ca_vmhelp_prepare, ca_vmhelp_end, ca_vmhelp_end,
     ca_vmhelp_init}, // CA_VMHELP: vmActions
    // CA_INCSCREENVAR: screenVarActions
    {ca_incscreenvar_exec, ca_incscreenvar_prepare, nullptr, nullptr, ca_incscreenvar_init},
    // CA_DECSCREENVAR: screenVarActions
    {ca_decscreenvar_exec, ca_decscreenvar_prepare, nullptr, nullptr, ca_decscreenvar_init},
    // CA_INPUTSCREENVAR: screenVarActions
    {ca_inputscreenvar_exec, ca_inputscreenvar_prepare, nullptr, nullptr, ca_inputscreenvar_init},
    // CA_SETSV: screenVarActions
    {ca_setsv_exec, ca_setsv_prepare, ca_setsv_end, ca_setsv_end, ca_setsv_init},
    {ca_showscreen_exec, nullptr, nullptr, nullptr,
     ca_showscreen_init},                                     // CA_SHOWSCREEN: showScreen
    {ca_prevscreen_exec, nullptr, nullptr, nullptr, nullptr}, // CA_PREVSCREEN: showScreen
    {ca_screenhelp_exec, nullptr, nullptr, nullptr, nullptr}, // CA_SCREENHELP: showScreen
    {ca_showpopup_exec, nullptr, nullptr, nullptr, nullptr},  // CA_SHOWPOPUP: popupActions
    {ca_endpopup_exec, nullptr, nullptr, nullptr, nullptr},   // CA_ENDPOPUP: popupActions
    {ca_popuphelp_exec, nullptr, nullptr, nullptr, nullptr},  // CA_POPUPHELP: popupActions
    // CA_WINMOVE: windowActions
    {ca_winmove_exec, ca_winmove_prepare, nullptr, nullptr, nullptr},
    // CA_WINMOVEDELTA: windowActions
    {ca_winmovedelta_exec, ca_winmovedelta_prepare, ca_winmovedelta_end, ca_winmovedelta_end,
     ca_winmovedelta_init},
    // CA_SHOWCONTROL: windowActions
    {ca_showcontrol_exec, ca_showcontrol_prepare, nullptr, nullptr, nullptr},
    // CA_HIDECONTROL: windowActions
    {ca_hidecontrol_exec, ca_hidecontrol_prepare, nullptr, nullptr, nullptr},
    // CA_ENABLECONTROL: windowActions
    {ca_enablecontrol_exec, ca_enablecontrol_prepare, nullptr, nullptr, nullptr},
    // CA_DISABLECONTROL: windowActions
    {ca_disablecontrol_exec, ca_disablecontrol_prepare, nullptr, nullptr, nullptr},
    // CA_SETCONTROLBMP: windowActions
    {ca_setcontrolbmp_exec, ca_setcontrolbmp_prepare, nullptr, nullptr, nullptr},
    // CA_SETCONTROLCOLOR: windowActions
    {ca_setcontrolcolor_exec, ca_setcontrolcolor_prepare, nullptr, nullptr, nullptr},
    // CA_SETCONTROLTXT: windowActions
    {ca_setcontroltxt_exec, ca_setcontroltxt_prepare, nullptr, nullptr, nullptr},
    // CA_SETCONTROLPRESSED: windowActions
    {ca_setcontrolpressed_exec, ca_setcontrolpressed_prepare, nullptr, nullptr, nullptr},
    // CA_STARTTIMER: timerAction
    {ca_starttimer_exec, ca_starttimer_prepare, nullptr, nullptr, nullptr},
    // CA_RESETTIMER: timerAction
    {ca_resettimer_exec, ca_resettimer_prepare, nullptr, nullptr, nullptr},
    // CA_STOPTIMER: timerAction
    {ca_stoptimer_exec, ca_stoptimer_prepare, nullptr, nullptr, nullptr},
    // CA_SHOWALARMS: brennickActions
    {ca_showalarms_exec, nullptr, nullptr, nullptr, nullptr},
    // CA_SAVEBUSCONFIG: brennickActions
    {ca_savebusconfig_exec, ca_savebusconfig_prepare, ca_savebusconfig_end, ca_savebusconfig_end,
     ca_savebusconfig_init},
    // CA_SETSELECTIONFRAME: windowActions
    {ca_setselectionframe_exec, ca_setselectionframe_prepare, nullptr, nullptr, nullptr},
    // CA_INCPOS: posActions
    {ca_incpos_exec, ca_incpos_prepare, nullptr, nullptr, nullptr},
    // CA_DECPOS: posActions
    {ca_decpos_exec, ca_decpos_prepare, nullptr, nullptr, nullptr},
};

void uiaction_useShippedActions(void) { uiaction_setTable(clickActions); }
