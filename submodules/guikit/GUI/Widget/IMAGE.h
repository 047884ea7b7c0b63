/*
 * Declares a window that shows one bitmap owned by the caller: create it, then hand it a bitmap
 * with IMAGE_SetBitmap. IMAGE_CreateEx and IMAGE_CreateIndirect both build on IMAGE_CreateUser,
 * whose NumExtraBytes reserves the room for user data.
 */
#pragma once
// IMAGE widget: a bitmap at the window origin, no background.

#include "DIALOG.h"
#include "WIDGET.h"

typedef WM_HWIN IMAGE_Handle;

void IMAGE_Callback(WM_MESSAGE* pMsg);
WM_HWIN IMAGE_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                       int ExFlags, int Id);
WM_HWIN IMAGE_CreateUser(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                         int ExFlags, int Id, int NumExtraBytes);
WM_HWIN IMAGE_CreateIndirect(const GUI_WIDGET_CREATE_INFO* pCreateInfo, WM_HWIN hParent, int x0,
                             int y0, WM_CALLBACK* cb);
void IMAGE_SetBitmap(WM_HWIN hObj, const GUI_BITMAP* pBitmap);       // null: none
int IMAGE_SetUserData(WM_HWIN hObj, const void* pSrc, int NumBytes); // ours
int IMAGE_GetUserData(WM_HWIN hObj, void* pDest, int NumBytes);      // ours
