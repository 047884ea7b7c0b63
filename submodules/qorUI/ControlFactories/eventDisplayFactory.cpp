// Event display control.

#include "eventDisplayFactory.h"

#include "BUTTON.h"
#include "hotlinkHelper.h"
#include "screenVariable.h"
#include "skinHelper.h"
#include "uiutils.h"
#include "vmHelper.h"

#include <cstdlib>

namespace {

// Shows one history event on a button and keeps it up to date from a data source.
// createEventDisplay makes the button with "---" on it and binds vmEventEntryCallback, which picks
// the entry by the variable's type and passes it to _setEventDisplayEntry; that one makes the
// texts and the level, and _updateEventDisplay puts them on the button. The options and the
// callback handle travel in a record in the button's user data, which has to be in place before
// the source is bound.
constexpr uint8_t kNoEvent = 255;
constexpr int kHistoryEntries = 50; // entries of a VMT_REPORT
constexpr int kFontSpacing = 4;     // below the details font
constexpr int kNumColorStates = 3;
constexpr const char* kNoText = "---";
constexpr BitmapID kNoBitmap = BitmapID(0); // the skins' void bitmap

// The button's run-time record.
struct sEventDisplayPrivate {
    const sEventDisplayInfo* info;
    // Null until a callback is registered; deleteEventDisplay reads it to tell whether a source
    // reference is held.
    sCallback* callback;
};

const sEventDisplayInfo* infoOf(const void* widget) {
    const auto* row = static_cast<const sQorWidget*>(widget);
    return row != nullptr ? static_cast<const sEventDisplayInfo*>(row->data) : nullptr;
}

void setFonts(GUI_HWIN h, const sEventDisplayInfo& info) {
    const GUI_FONT* mainFont = info.mainFontId != 0 ? getSkinFontFp(info.mainFontId) : nullptr;
    if (mainFont != nullptr) {
        BUTTON_SetFont(h, mainFont);
    }
    const GUI_FONT* details = info.detailsFontId != 0 ? getSkinFontFp(info.detailsFontId) : nullptr;
    if (details != nullptr) {
        BUTTON_SetLowerFont(h, details);
    }
    int height = 0;
    // With a details font of 16 pixels the automatic height is 20 and an explicit 30 stays 30.
    // Without that font an explicit height still counts, but the automatic one becomes 0.
    if (details != nullptr) {
        height = info.lowerTextHeight == EVENT_LOWER_HEIGHT_AUTO
                     ? GUI_GetYSizeOfFont(details) + kFontSpacing
                     : info.lowerTextHeight;
    } else if (info.lowerTextHeight < EVENT_LOWER_HEIGHT_AUTO) {
        height = info.lowerTextHeight;
    }
    BUTTON_SetLowerTextHeight(h, height);
}

void showEntryOfType(GUI_HWIN button, const tDAP* dap, const DataInfo& props,
                     const sEventDisplayInfo* info) {
    if (props.Type == VMT_REPORT) {
        updateViaReport(button, dap, info);
    } else if (props.Type == VMT_REPORT_ENTRY) {
        tREPORT_ENTRY entry{};
        // A failed read leaves the button as it is, whereas updateViaReport falls back to "---".
        if (getVMValueDAP(dap, &entry) == 0) {
            _setEventDisplayEntry(button, &entry, info);
        }
    } else {
        // A variable of another type has no entry to show and gives "---".
        _setEventDisplayEntry(button, nullptr, info);
    }
}

// The options from the button's record: the helper hands a callback the row
// that first registered anything for the window, which need not be this one.
const sEventDisplayInfo* infoOfButton(GUI_HWIN h) {
    sEventDisplayPrivate record{};
    if (h == 0 || BUTTON_GetUserData(h, &record, sizeof(record)) != sizeof(record)) {
        return nullptr;
    }
    return record.info;
}

void vmEventEntryCallback(uint8_t commandType, tDAP* dap, DataInfo* props, GUI_HWIN handle,
                          const void* widget, void* args, const sDataSourceInfo* source) {
    (void)commandType, (void)widget, (void)args, (void)source;
    const sEventDisplayInfo* info = infoOfButton(handle);
    if (info == nullptr) {
        return;
    }
    // A variable that is missing, inactive or not readable at the present access level shows
    // "---", so its last event does not stay on the button.
    if (dap == nullptr || props == nullptr ||
        vmh_hasPermission(props->Active, props->AccessLevelRead) == 0) {
        _setEventDisplayEntry(handle, nullptr, info);
        return;
    }
    showEntryOfType(handle, dap, *props, info);
}

} // namespace

GUI_HWIN createEventDisplay(const sQorWidget* widget, GUI_HWIN parent) {
    const sEventDisplayInfo* info = infoOf(widget);
    if (info == nullptr) {
        return 0;
    }
    GUI_HWIN h = createButtonCustom(widget, info->button, parent, sizeof(sEventDisplayPrivate));
    if (h == 0) {
        return 0;
    }
    setFonts(h, *info);
    // Gives the button a defined face until the first value arrives, and for good when the row has
    // no source.
    _updateEventDisplay(h, info, 0, kNoText, kNoText);
    // The record first: registering may deliver the current value at once.
    sEventDisplayPrivate record{info, nullptr};
    BUTTON_SetUserData(h, &record, sizeof(record));
    if (info->source != nullptr) {
        record.callback =
            vmh_registerManagedCallback(info->source, vmEventEntryCallback, widget, h, nullptr);
        // Written a second time because the callback handle is known only after registration.
        BUTTON_SetUserData(h, &record, sizeof(record));
    }
    return h;
}

GUI_HWIN deleteEventDisplay(const sQorWidget* widget, GUI_HWIN parent) {
    const sEventDisplayInfo* info = infoOf(widget);
    // Without a source nothing was registered, so there is nothing to release.
    if (info == nullptr || info->source == nullptr) {
        return 0;
    }
    GUI_HWIN h = WM_GetDialogItem(parent, widget->ID);
    sEventDisplayPrivate record{};
    if (h == 0 || BUTTON_GetUserData(h, &record, sizeof(record)) != sizeof(record)) {
        return 0;
    }
    // The row's own actions may have removed the window's callbacks already
    // (their remove call releases every callback of the window), so the
    // callback goes by its window and the source's reference on its own.
    vmh_unregisterAllWidgetCallbacks(h);
    if (record.callback != nullptr) {
        vmh_unregisterManagedDS(info->source);
    }
    // Clearing the stored handle keeps a second call from giving back the source's reference
    // twice.
    record.callback = nullptr;
    BUTTON_SetUserData(h, &record, sizeof(record));
    return 0;
}

void _setEventDisplayEntry(GUI_HWIN button, const tREPORT_ENTRY* entry,
                           const sEventDisplayInfo* info) {
    if (entry == nullptr) {
        _updateEventDisplay(button, info, 0, kNoText, kNoText);
        return;
    }
    // An empty slot or history entry is drawn empty: a level-0 face with its
    // mark and "---" would read as an event that is there.
    if (entry->ErrorTyp == kNoEvent) {
        _updateEventDisplay(button, info, 0, "", "");
        // Has to follow _updateEventDisplay, which has just set the level-0 bitmap that this
        // replaces.
        if (button != 0 && info != nullptr) {
            setButtonBmp(button, kNoBitmap, BUTTON_GetTextAlign(button), 0, 0);
        }
        return;
    }
    char mainText[EVENT_TEXT_SIZE] = "";
    char details[EVENT_TEXT_SIZE] = "";
    _getMainText(mainText, entry);
    // Without options the details line stays the empty text set above.
    if (info != nullptr) {
        _getDetailsTextEx(details, entry, info->numStrings, info->templateStringMap,
                          info->todayStringId);
    }
    const uint8_t level = getErrorLevel(entry->Source, entry->ErrorTyp);
    _updateEventDisplay(button, info, level, mainText, details);
}

void _updateEventDisplay(GUI_HWIN button, const sEventDisplayInfo* info, uint8_t level,
                         const char* mainText, const char* detailsText) {
    // Guards the three maps, which are indexed by level: 4 is the last valid one, and a higher
    // level leaves the button unchanged.
    if (button == 0 || info == nullptr || level >= EVENT_NUM_LEVELS) {
        return;
    }
    BUTTON_SetText(button, mainText);
    BUTTON_SetLowerText(button, detailsText);
    // The same number selects the button's colour slot and the skin's widget state, so the two
    // numberings have to agree.
    for (int state = 0; state < kNumColorStates; state++) {
        const auto s = static_cast<WidgetState>(state);
        BUTTON_SetTextColor(button, state, getSkinFontColorFp(info->fntcMainMap[level], s));
        BUTTON_SetLowerTextColor(button, state, getSkinFontColorFp(info->fntcDetailsMap[level], s));
    }
    const int x = info->button != nullptr ? info->button->imagePosX : 0;
    const int y = info->button != nullptr ? info->button->imagePosY : 0;
    // The present text alignment is handed back, so that only the bitmap and its position change
    // with the level.
    setButtonBmp(button, info->bmpMap[level], BUTTON_GetTextAlign(button), x, y);
}

void updateViaReport(GUI_HWIN button, const tDAP* dap, const sEventDisplayInfo* info) {
    // The read gets no buffer size, so the buffer must hold the complete history even though one
    // entry is shown. It comes from the heap, which keeps 50 entries off the UI task's stack.
    auto* report = static_cast<tREPORT_ENTRY*>(calloc(kHistoryEntries, sizeof(tREPORT_ENTRY)));
    // The checks run left to right, so nothing is read without a buffer; free accepts the null
    // pointer of a failed allocation.
    if (report == nullptr || info == nullptr || getVMValueDAP(dap, report) != 0) {
        free(report);
        _setEventDisplayEntry(button, nullptr, info);
        return;
    }
    // An index beyond the history (or a failed read, -1) has no entry.
    const int index = getScreenVar(info->svID);
    // The entry points into report, so it must be shown before the buffer is freed.
    _setEventDisplayEntry(button, index >= 0 && index < kHistoryEntries ? &report[index] : nullptr,
                          info);
    free(report);
}
