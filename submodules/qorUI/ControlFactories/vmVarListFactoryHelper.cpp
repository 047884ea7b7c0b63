// Rows of the paged variable list.

#include "vmVarListFactoryHelper.h"

#include "buttonFactory.h"
#include "stringconversion.h"
#include "uiutils.h"
#include "vmHelper.h"
#include "vmProperties.h"
#include "vmUiHelper.h"
#include "vmlang.h"
#include "widgetProp.h"

#include <cstdio>
#include <cstring>

namespace {

// Size in bytes of every value text buffer. valueText and listText take a bare pointer and write
// up to this many bytes, so a caller must hand them a buffer of at least this size.
constexpr int kTextSize = 50;
constexpr int kNameSize = 150; // a variable's name
constexpr int kLatin1 = 0;     // convertASCIItoUTF8: bytes are ISO 8859-1 characters
constexpr uint16_t kNoVariable = 0xFFFF;
constexpr uint8_t kEmptyEntry = 0xFF; // tREPORT_ENTRY::ErrorTyp of an empty entry
// Write levels above this one lose the step buttons and list bitmap with
// VARLIST_FLAG_HIDE_HIGH_LEVEL.
constexpr uint8_t kHighestShownLevel = 6;
constexpr const char* kDashes = "---";
// The unnamed-entry text leaves room for a blank and a value of up to 3 digits.
constexpr int kUnnamedSize = kTextSize - 4;

// Row layouts by variable type, VMT_BOOL to VMT_LIST255.
constexpr eSimplifiedVMT kSimplified[VMT_NOTYPE] = {
    VART_BOOL,        VART_NUMBER,  VART_NUMBER,  VART_NUMBER,  VART_NUMBER, VART_NUMBER,  // 0-5
    VART_NUMBER,      VART_NUMBER,  VART_NUMBER,  VART_NUMBER,  VART_NUMBER, VART_NUMBER,  // 6-11
    VART_NUMBER,      VART_NUMBER,  VART_NUMBER,  VART_NUMBER,  VART_STRING, VART_UNKNOWN, // 12-17
    VART_REPORT,      VART_UNKNOWN, VART_UNKNOWN, VART_UNKNOWN, VART_NUMBER, VART_NUMBER,  // 18-23
    VART_REPORTENTRY, VART_UNKNOWN, VART_STRING,  VART_NUMBER,  VART_NUMBER,               // 24-28
    VART_LIST,        VART_LIST,                                                           // 29-30
};

// A handle of 0 is a control that was never created, because its row option is null or not an
// OBJ_BUTTON. Skipping it here, as setShown and setText also do, lets the fill and empty code
// treat every layout alike without checking which controls exist.
void setEnabled(GUI_HWIN h, bool enabled) {
    if (h == 0) {
        return;
    }
    if (enabled) {
        WM_EnableWindow(h);
    } else {
        WM_DisableWindow(h);
    }
}

void setShown(GUI_HWIN h, bool shown) {
    if (h == 0) {
        return;
    }
    if (shown) {
        WM_ShowWindow(h);
    } else {
        WM_HideWindow(h);
    }
}

void setText(GUI_HWIN h, const char* text) {
    if (h != 0) {
        (void)setWidgetTextEx(h, text);
    }
}

bool hideHighLevel(const sVMVarListPrivate* priv) {
    return (priv->varListOptions->flags & VARLIST_FLAG_HIDE_HIGH_LEVEL) != 0;
}

// The list control's bitmap on a LIST row: placed like a button's bitmap, or
// the whole face when the row has no button options; none for high levels.
void setListBitmap(const sVMVarListPrivate* priv, GUI_HWIN h, bool none) {
    const sQorWidget* row = priv->varListOptions->listWidgets[0];
    if (h == 0 || row == nullptr) {
        return;
    }
    // Bitmap 0 stands for no bitmap; otherwise the one from the row options is set again, so a
    // control that lost its bitmap can get it back on a later refresh.
    const BitmapID bitmap = none ? static_cast<BitmapID>(0) : row->bitmap;
    const auto* info = static_cast<const sButtonInfo*>(row->data);
    if (info == nullptr) {
        setButtonWidgetImage(h, bitmap);
    } else {
        setButtonBmp(h, bitmap, row->cFlags & 0x0F, info->imagePosX, info->imagePosY);
    }
}

void valueText(const tDAP& d, char* text, uint8_t addUnit) {
    // A failed read still leaves a valid string in text, so callers can display it without
    // checking anything.
    if (ui_getVMValueAsStringEx(d.UnitId, d.FunctionGroup, d.FunctionNr, d.VariableId, text, 0,
                                addUnit, 0, -1, 0, 0, 1, nullptr) != 0) {
        std::snprintf(text, kTextSize, "%s", kDashes);
    }
}

// The set text of a list value; without one the unnamed text and the value.
void listText(const sVMVarListPrivate* priv, const tDAP& d, char* text) {
    uint8_t value = 0;
    // Without a value there is no set text to look up, so the row shows the unnamed text followed
    // by dashes.
    if (getVMValueSized(d.UnitId, d.FunctionGroup, d.FunctionNr, d.VariableId, &value,
                        sizeof value) != 0) {
        char unnamed[kUnnamedSize];
        _getTxt(priv->varListOptions->unnamedListEntryStrId, unnamed, kUnnamedSize);
        std::snprintf(text, kTextSize, "%s %s", unnamed, kDashes);
        return;
    }
    char set[kTextSize] = {};
    // The tests run in this order so that only a non-empty text from a successful lookup is
    // converted. If any of the three fails, the code falls through to the unnamed text with the
    // number, so a value of 12 still shows as that text followed by 12.
    if (getVMSetStringByValue(d.UnitId, d.FunctionGroup, d.FunctionNr, d.VariableId, value, set) ==
            0 &&
        set[0] != '\0' && convertDataStr(set, kTextSize) == 0) {
        std::snprintf(text, kTextSize, "%s", set);
        return;
    }
    // At most 45 characters fit here besides the terminator. With the blank and three digits that
    // makes 49, so the number is never cut off in the 50 bytes of text.
    char unnamed[kUnnamedSize];
    _getTxt(priv->varListOptions->unnamedListEntryStrId, unnamed, kUnnamedSize);
    std::snprintf(text, kTextSize, "%s %u", unnamed, static_cast<unsigned>(value));
}

// An entry that cannot be read counts as absent, just like one marked empty.
bool entryPresent(const tDAP& d) {
    tREPORT_ENTRY entry{};
    return getVMValueSized(d.UnitId, d.FunctionGroup, d.FunctionNr, d.VariableId, &entry,
                           sizeof entry) == 0 &&
           entry.ErrorTyp < kEmptyEntry;
}

// Write permission decides whether the controls are enabled and read permission decides the text,
// independently of each other: a variable that may only be read shows its value on disabled
// controls.
void fillNumber(const sVMVarListPrivate* priv, const sVMVarListHandles& h, const tDAP& d,
                bool writable, bool readable, uint8_t writeLevel) {
    for (GUI_HWIN control : {h.varDec, h.varEdit, h.varInc}) {
        setEnabled(control, writable);
    }
    // Level 6 keeps the step buttons and level 7 loses them. Both outcomes are set on each fill,
    // so the buttons return when the level drops or after _emptyWidget hid them. Without the flag
    // their visibility is never touched.
    if (hideHighLevel(priv)) {
        setShown(h.varDec, writeLevel <= kHighestShownLevel);
        setShown(h.varInc, writeLevel <= kHighestShownLevel);
    }
    char text[kTextSize] = "---";
    if (readable) {
        valueText(d, text, 1);
    }
    setText(h.varEdit, text);
}

void fillBool(const sVMVarListHandles& h, const tDAP& d, bool writable, bool readable) {
    setEnabled(h.varInc, writable);
    setEnabled(h.varDec, writable);
    // A BOOL row has no text; its value is told by which of the two controls is visible. When the
    // value is not available both are hidden, so that neither state is claimed.
    uint8_t value = 0;
    if (!readable || getVMValueSized(d.UnitId, d.FunctionGroup, d.FunctionNr, d.VariableId, &value,
                                     sizeof value) != 0) {
        setShown(h.varInc, false);
        setShown(h.varDec, false);
        return;
    }
    // Exactly one of the two is shown, and any non-zero byte counts as true: 0 shows varDec, while
    // 1 or 2 shows varInc.
    setShown(h.varDec, value == 0);
    setShown(h.varInc, value != 0);
}

} // namespace

eSimplifiedVMT simplifyType(uint8_t type) {
    // The range check must come before the lookup, because the table has only VMT_NOTYPE entries.
    // Type 29 gives VART_LIST, 17 gives VART_UNKNOWN from the table, and 31 gives VART_UNKNOWN
    // without touching it.
    return type < VMT_NOTYPE ? kSimplified[type] : VART_UNKNOWN;
}

// The type is asked for on each call and not kept in the row record, so creating and updating a
// row both work from the current answer.
eSimplifiedVMT rowKind(const tDAP* dap) {
    return simplifyType(static_cast<uint8_t>(
        getVMVariableType(dap->UnitId, dap->FunctionGroup, dap->FunctionNr, dap->VariableId)));
}

void _getTxt(uint16_t stringId, char* text, int size) {
    if (ui_getLDString(getActLang(), stringId, text, size) != 0) {
        std::snprintf(text, static_cast<size_t>(size), "%s", kDashes);
    }
}

void _getDapName(const tDAP* dap, uint16_t unnamedStringId, char* name, int size) {
    char text[kNameSize] = {};
    // The name is fetched into a local buffer and converted there before it is copied, so name
    // receives either the finished text or the unnamed text, never a half-converted one. An empty
    // name is treated like a failed lookup.
    if (getVMNameByIdEx(dap->UnitId, dap->FunctionGroup, dap->FunctionNr, dap->VariableId, text,
                        kNameSize) != 0 ||
        text[0] == '\0' || convertASCIItoUTF8(text, kNameSize, kLatin1) != 0) {
        _getTxt(unnamedStringId, name, size);
        return;
    }
    // The copy is cut to the caller's size, which may be smaller than the local buffer.
    std::snprintf(name, static_cast<size_t>(size), "%s", text);
}

GUI_HWIN _createControl(const sQorWidget* widget, GUI_HWIN parent) {
    if (widget == nullptr || widget->type != OBJ_BUTTON) {
        return 0;
    }
    return createButton(widget, parent);
}

// Expects info to be filled already, which showValues ensures. Handles and shownDAPs are parallel
// arrays, so the same i must address the row in both.
void _fillWidget(eSimplifiedVMT kind, const sVMVarListPrivate* priv, int i, const DataInfo* info) {
    const sVMVarListHandles& h = priv->handles[i];
    const tDAP& d = priv->shownDAPs[i];
    const bool writable = vmh_hasPermission(info->Active, info->AccessLevelWrite) != 0;
    const bool readable = vmh_hasPermission(info->Active, info->AccessLevelRead) != 0;
    char text[kTextSize] = "---";
    switch (kind) {
    case VART_NUMBER:
        fillNumber(priv, h, d, writable, readable, info->AccessLevelWrite);
        break;
    case VART_BOOL:
        fillBool(h, d, writable, readable);
        break;
    case VART_STRING:
        setEnabled(h.varEdit, writable);
        if (readable) {
            valueText(d, text, 0);
        }
        setText(h.varEdit, text);
        break;
    case VART_LIST:
        setEnabled(h.varEdit, writable);
        if (hideHighLevel(priv)) {
            // The bitmap is set in both cases, not just removed, because _emptyWidget may have
            // taken it away earlier.
            setListBitmap(priv, h.varEdit, info->AccessLevelWrite > kHighestShownLevel);
        }
        if (readable) {
            listText(priv, d, text);
        }
        setText(h.varEdit, text);
        break;
    case VART_REPORT:
        // Report rows depend on read permission, not on write permission as the value rows do, and
        // their text is left as created.
        setEnabled(h.varEdit, readable);
        break;
    case VART_REPORTENTRY:
        // The entry is read from the VM only when reading is permitted.
        setEnabled(h.varEdit, readable && entryPresent(d));
        break;
    default:
        break;
    }
}

void _emptyWidget(eSimplifiedVMT kind, const sVMVarListPrivate* priv, int i) {
    const sVMVarListHandles& h = priv->handles[i];
    switch (kind) {
    case VART_NUMBER:
        for (GUI_HWIN control : {h.varDec, h.varEdit, h.varInc}) {
            setEnabled(control, false);
        }
        // Hiding is tied to the flag because fillNumber shows the buttons again only under the
        // same flag. Hidden without it, they would stay invisible after the value came back.
        if (hideHighLevel(priv)) {
            setShown(h.varDec, false);
            setShown(h.varInc, false);
        }
        setText(h.varEdit, kDashes);
        break;
    case VART_BOOL:
        // No flag is needed here, since fillBool sets the visibility of both controls on each
        // fill.
        for (GUI_HWIN control : {h.varInc, h.varDec}) {
            setEnabled(control, false);
            setShown(control, false);
        }
        break;
    case VART_STRING:
        setEnabled(h.varEdit, false);
        setText(h.varEdit, kDashes);
        break;
    case VART_LIST:
        setEnabled(h.varEdit, false);
        if (hideHighLevel(priv)) {
            setListBitmap(priv, h.varEdit, true);
        }
        setText(h.varEdit, kDashes);
        break;
    case VART_REPORT:
    case VART_REPORTENTRY:
        setEnabled(h.varEdit, false);
        break;
    default:
        break;
    }
}

namespace {

void createKindControls(eSimplifiedVMT kind, const sVarListOptions* o, GUI_HWIN row,
                        sVMVarListHandles* h) {
    switch (kind) {
    case VART_NUMBER:
        // The option array is ordered decrement, value, increment; the handles must follow that
        // order.
        h->varDec = _createControl(o->numericWidgets[0], row);
        h->varEdit = _createControl(o->numericWidgets[1], row);
        h->varInc = _createControl(o->numericWidgets[2], row);
        break;
    case VART_BOOL:
        // Index 0 is the control for true and goes to varInc, index 1 the one for false and goes
        // to varDec. fillBool relies on this pairing.
        h->varInc = _createControl(o->boolWidgets[0], row);
        h->varDec = _createControl(o->boolWidgets[1], row);
        break;
    case VART_STRING:
        h->varEdit = _createControl(o->textWidgets[0], row);
        break;
    case VART_LIST:
        h->varEdit = _createControl(o->listWidgets[0], row);
        break;
    case VART_REPORT:
        h->varEdit = _createControl(o->eventReportWidgets[0], row);
        break;
    case VART_REPORTENTRY:
        h->varEdit = _createControl(o->eventWidgets[0], row);
        break;
    // The text is set right here because _onCreateContentEvent does not call showValues for an
    // unknown kind.
    default: {
        char text[kTextSize];
        h->varEdit = _createControl(o->errorWidget[0], row);
        _getTxt(o->errorTypeUnknownStringId, text, kTextSize);
        setText(h->varEdit, text);
        break;
    }
    }
}

// Fills the row with its values, or empties it when they cannot be read.
void showValues(sVMVarListPrivate* priv, int i, eSimplifiedVMT kind) {
    const tDAP& d = priv->shownDAPs[i];
    DataInfo info{};
    // noValues is tested first, so such a row makes no property request. The mark stays in the
    // row's handles, and later updates keep emptying the row until it is re-created with noValues
    // 0.
    if (priv->handles[i].noValues == 0 && getVMInfo(d.UnitId, d.FunctionGroup, d.FunctionNr,
                                                    d.VariableId, AllProperties, &info) == 0) {
        _fillWidget(kind, priv, i, &info);
    } else {
        _emptyWidget(kind, priv, i);
    }
}

} // namespace

void _onCreateContentEvent(GUI_HWIN row, sVMVarListPrivate* priv, int i, uint8_t noValues) {
    // The row window is cleared before its handles are reset. Starting from zeroed handles means
    // that the early returns below leave isCreated at 0 and no handle of the previous variable
    // behind.
    clearWindow(row);
    sVMVarListHandles* h = &priv->handles[i];
    *h = sVMVarListHandles{};
    const tDAP& d = priv->shownDAPs[i];
    const sVarListOptions* o = priv->varListOptions;
    if (d.VariableId == kNoVariable) {
        return;
    }
    char text[kNameSize];
    // A variable that does not exist gets just the error control, without labels, and isCreated
    // stays 0.
    if (getVMVariableType(d.UnitId, d.FunctionGroup, d.FunctionNr, d.VariableId) == VMT_NOTYPE) {
        h->varEdit = _createControl(o->errorWidget[0], row);
        _getTxt(o->errorDapRequestStringId, text, kNameSize);
        setText(h->varEdit, text);
        return;
    }
    h->isCreated = 1;
    h->noValues = noValues;
    h->labelId = _createControl(o->labelIdWidget, row);
    // The id is split into thousands and remainder with leading zeros: 12034 becomes "12-034" and
    // 7 becomes "00-007".
    std::snprintf(text, sizeof text, "%02u-%03u", d.VariableId / 1000u, d.VariableId % 1000u);
    setText(h->labelId, text);
    h->labelName = _createControl(o->labelNameWidget, row);
    _getDapName(&d, o->unnamedDapStringId, text, kNameSize);
    setText(h->labelName, text);
    const eSimplifiedVMT kind = rowKind(&d);
    createKindControls(kind, o, row, h);
    // An unknown type already carries its error text from createKindControls and has no value to
    // fill in.
    if (kind != VART_UNKNOWN) {
        showValues(priv, i, kind);
    }
}

// Changes existing controls only and creates none, so a row whose variable is replaced needs
// _onCreateContentEvent instead.
void _onUpdateContentEvent(sVMVarListPrivate* priv, int i) {
    const tDAP& d = priv->shownDAPs[i];
    if (d.VariableId == kNoVariable) {
        return;
    }
    const eSimplifiedVMT kind = rowKind(&d);
    // VMT_NOTYPE also maps to VART_UNKNOWN, so the error row of a variable that still does not
    // exist keeps its text.
    if (kind != VART_UNKNOWN) {
        showValues(priv, i, kind);
    }
}
