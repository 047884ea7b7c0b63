// What the soak reads off the shown screen.

#include "soakScreen.h"

#include "BUTTON.h"
#include "QORGRAPH.h"
#include "listhelper.h"
#include "qorUIMain.h"
#include "showScreen.h"
#include "vmDisplayFactory.h"

namespace {

// Reads the shown screen for the soak by two routes: value texts are found through the screen's
// definition and then read from the live window, while graphs are counted in the live window tree.
// Both hold the GUI lock throughout, so the screen cannot be exchanged between lookup and read.
// Without a shown screen they answer with an empty text or 0.
constexpr int kDisplayTextSize = 200;

int countGraphsBelow(WM_HWIN parent) {
    int count = 0;
    for (WM_HWIN child = WM_GetFirstChild(parent); child != 0; child = WM_GetNextSibling(child)) {
        // A graph is recognised by its window callback, so one running under another callback is
        // not counted. The parent itself is not tested.
        count += WM_GetCallback(child) == QORGRAPH_Callback ? 1 : 0;
        count += countGraphsBelow(child);
    }
    return count;
}

} // namespace

std::string soakScreen_displayText(const tDAP& dap) {
    GUI_LockGuard lock;
    if (activeScreen < 1 || Application == nullptr ||
        activeScreenIndex >= Application->numOfScreens) {
        return "";
    }
    const sQorScreen& screen = Application->screens[activeScreenIndex];
    for (int i = 0; i < screen.numOfWidgets; ++i) {
        const sQorWidget& row = screen.widgets[i];
        const auto* options = static_cast<const sVMDisplayOptions*>(row.data);
        tDAP shown{};
        // The order matters: the row's data is used as display options only once the type matches
        // and the pointer is set. The first row whose source resolves to dap wins.
        if (row.type != OBJ_VMDISPLAY || options == nullptr ||
            getDAPFromSource(&options->source, &shown) != 0 || tDAPcmp(&shown, &dap) != 0) {
            continue;
        }
        char text[kDisplayTextSize] = "";
        BUTTON_GetText(WM_GetDialogItem(activeScreen, row.ID), text, sizeof text);
        return text;
    }
    return "";
}

int soakScreen_graphCount() {
    GUI_LockGuard lock;
    return activeScreen < 1 ? 0 : countGraphsBelow(activeScreen);
}
