// Bitmap control.

#include "bitmapFactory.h"

#include "IMAGE.h"
#include "hotlinkHelper.h"
#include "skinHelper.h"
#include "vmHelper.h"
#include "vmProperties.h"

#include <cstdlib>

namespace {

// The managed-callback record, kept in the image's user data.
typedef void* tBitmapSlot;

const sBitmapInfo* infoOf(const sQorWidget* widget) {
    return widget != nullptr ? static_cast<const sBitmapInfo*>(widget->data) : nullptr;
}

WidgetState stateOf(GUI_HWIN h) { return WM_IsEnabled(h) ? WIDGET_ACTIVE : WIDGET_DISABLED; }

void showOwnBitmap(GUI_HWIN h, const sQorWidget* widget) {
    IMAGE_SetBitmap(h, getSkinBitmapFp(widget->bitmap, stateOf(h)));
}

// The mapped bitmap when the variable may be read, else the row's own.
void showFor(GUI_HWIN h, const sQorWidget* widget, const tDAP* dap, const DataInfo* info) {
    const sBitmapInfo* options = infoOf(widget);
    if (options != nullptr && dap != nullptr && info != nullptr &&
        vmh_hasPermission(info->Active, info->AccessLevelRead)) {
        const GUI_BITMAP* mapped = getVMBitmap(options->numImages, dap, options->map, stateOf(h));
        if (mapped != nullptr) {
            IMAGE_SetBitmap(h, mapped);
            return;
        }
    }
    showOwnBitmap(h, widget);
}

void vmValBmpCb(uint8_t commandType, tDAP* dap, DataInfo* info, GUI_HWIN handle, const void* widget,
                void* args, const sDataSourceInfo* source) {
    (void)commandType, (void)args, (void)source;
    showFor(handle, static_cast<const sQorWidget*>(widget), dap, info);
}

} // namespace

const GUI_BITMAP* getVMBitmap(int numElements, const tDAP* dap, const sValBmpMap* map,
                              WidgetState state) {
    int32_t value = 0;
    if (dap == nullptr || map == nullptr || !vmh_readAsDint(dap, &value)) {
        return nullptr;
    }
    for (int i = 0; i < numElements; i++) {
        if (map[i].value == value) {
            return getSkinBitmapFp(map[i].bitmap, state);
        }
    }
    return nullptr;
}

GUI_HWIN createBitmap(const sQorWidget* widget, GUI_HWIN parent) {
    if (widget == nullptr) {
        return 0;
    }
    GUI_HWIN h = IMAGE_CreateUser(widget->xPos, widget->yPos, widget->xSize, widget->ySize, parent,
                                  static_cast<U32>(widget->wFlags) | WM_CF_MEMDEV, widget->cFlags,
                                  widget->ID, sizeof(tBitmapSlot));
    if (h == 0) {
        return 0;
    }
    WM_SetHasTrans(h);
    showOwnBitmap(h, widget);
    const sBitmapInfo* options = infoOf(widget);
    if (options != nullptr) {
        tBitmapSlot slot =
            vmh_registerManagedCallback(&options->source, vmValBmpCb, widget, h, nullptr);
        WM_SetUserData(h, &slot, sizeof(slot));
    }
    return h;
}

GUI_HWIN deleteBitmap(const sQorWidget* widget, GUI_HWIN window) {
    if (infoOf(widget) == nullptr) {
        return 0;
    }
    // The control's own window: a popup may hold a control of the same id as
    // its screen.
    GUI_HWIN h = WM_GetDialogItem(window, widget->ID);
    tBitmapSlot slot = nullptr;
    if (h == 0 || WM_GetUserData(h, &slot, sizeof(slot)) != sizeof(slot)) {
        return 0;
    }
    // The row's own actions may have removed the window's callbacks already
    // (their remove call releases every callback of the window), so the
    // callback goes by its window and the source's reference on its own.
    vmh_unregisterAllWidgetCallbacks(h);
    if (slot != nullptr) {
        vmh_unregisterManagedDS(&infoOf(widget)->source);
    }
    tBitmapSlot none = nullptr;
    WM_SetUserData(h, &none, sizeof(none));
    return 0;
}

void cbBitmap(const sQorWidget* widget, const WM_MESSAGE* pMsg) {
    if (widget == nullptr || pMsg == nullptr || pMsg->MsgId != WM_NOTIFY_PARENT ||
        pMsg->Data.v != BMP_NOTIFICATION_REEVALUATE) {
        return;
    }
    GUI_HWIN h = pMsg->hWinSrc;
    const sBitmapInfo* options = infoOf(widget);
    if (options == nullptr) {
        showOwnBitmap(h, widget);
        return;
    }
    tDAP dap{};
    DataInfo info{};
    if (vmh_getResolvedDS(&options->source, &dap) != 0 ||
        getVMInfo(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, AllProperties,
                  &info) != 0) {
        return;
    }
    showFor(h, widget, &dap, &info);
}
