// Clock control.

#include "clockFactory.h"

#include "screenVariable.h"
#include "uiutils.h"
#include "vmHelper.h"
#include "vmUiHelper.h"
#include "vmlang.h"
#include "vmtime.h"
#include "widgetProp.h"

namespace {

constexpr int kTimeTextSize = 50;
constexpr const char* kNoValue = "---";
constexpr int kPrivateSize = static_cast<int>(sizeof(sClockPrivate));

// Formats the current time with the template text of the active language. A missing template or a
// failed conversion shows the dashes, so no outdated time stays on the button.
void showTime(GUI_HWIN button, const sClockOptions* options) {
    const uint32_t now = getMyDt();
    const char* templateStr = getLDString(getActLang(), options->templateStrId);
    char text[kTimeTextSize] = "";
    if (templateStr == nullptr ||
        convertTimeDateToString(&now, VMT_DT, templateStr, text, kTimeTextSize) != 0) {
        setTextEncoded(button, kNoValue);
        return;
    }
    setTextEncoded(button, text);
}

void vmCbClockWid(tDAP* dap, int status, void* argument) {
    if (status == 0 || !isTimeCb(dap)) {
        return;
    }
    // The argument is the window handle itself, stored as a pointer value, so there is no memory
    // behind it to free.
    const auto button = static_cast<GUI_HWIN>(reinterpret_cast<intptr_t>(argument));
    sClockPrivate priv{};
    // A button whose record is incomplete or not yet filled is skipped, as showTime needs the
    // options.
    if (getUserData(button, &priv, kPrivateSize) != kPrivateSize || priv.data == nullptr) {
        return;
    }
    showTime(button, priv.data);
}

} // namespace

GUI_HWIN createClockWidget(const sQorWidget* widget, GUI_HWIN parent) {
    if (widget == nullptr || widget->data == nullptr) {
        return 0;
    }
    const auto* options = static_cast<const sClockOptions*>(widget->data);
    GUI_HWIN button = createButtonCustom(widget, options->button, parent, kPrivateSize);
    if (button == 0) {
        return 0;
    }
    // Shows the time at once, so the button is not blank until the first time callback.
    showTime(button, options);
    cbUnion cb{};
    cb.varCb = vmCbClockWid;
    sClockPrivate priv{};
    // The id is kept in the user data because deleteClockWidget needs it to unregister.
    priv.cbID = vmh_registerVMCbEx(VMH_CB_VALUE, cb, reinterpret_cast<void*>(intptr_t{button}));
    priv.widget = widget;
    priv.data = options;
    (void)setUserData(button, &priv, kPrivateSize);
    return button;
}

GUI_HWIN deleteClockWidget(const sQorWidget* widget, GUI_HWIN parent) {
    if (widget == nullptr) {
        return 0;
    }
    GUI_HWIN button = WM_GetDialogItem(parent, widget->ID);
    sClockPrivate priv{};
    if (button != 0 && getUserData(button, &priv, kPrivateSize) == kPrivateSize) {
        // Without this the callback would keep running with the handle of a button that goes with
        // its parent.
        vmh_unregisterVMCb(priv.cbID);
    }
    return 0;
}
