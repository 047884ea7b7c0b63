#pragma once
// Click actions that move a list position: a list box's selection, or the
// page of another list window (notification 21 next, 22 previous). UI task
// only.

#include "actionSlots.h"

// Notification codes a list window receives for the next and previous page.
inline constexpr int CA_NOTIFICATION_NEXT = 21;
inline constexpr int CA_NOTIFICATION_PREVIOUS = 22;

// args: the control's window id. Prepare -1 when it is not in the shown
// screen; exec 0.
QOR_CLICK_ACTION(ca_incpos_exec);
QOR_CLICK_ACTION(ca_incpos_prepare);
QOR_CLICK_ACTION(ca_decpos_exec);
QOR_CLICK_ACTION(ca_decpos_prepare);
