// The input action: a value entered on the dialog its type calls for, or a report shown.

#include "vmActions.h"

#include "actionDialogs.h"
#include "checkedWrite.h"
#include "numDLG.h"
#include "posixOs.h"
#include "txtDLG.h"
#include "vmActionHelper.h"
#include "vmActionRecord.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace vmactions;

namespace {

// The input action's rule: reports need reading, other values reading and
// writing.
Decision inputDecision(const tDAP* dap, const DataInfo* info) {
    if (dap == nullptr || info == nullptr) {
        return Decision::Disable;
    }
    const auto type = static_cast<VariableType>(info->Type);
    if (type == VMT_REPORT || type == VMT_REPORT_ENTRY) {
        return mayRead(*info) ? Decision::Enable : Decision::Disable;
    }
    return mayRead(*info) && mayWrite(*info) ? Decision::Enable : Decision::Disable;
}

void checkPerm(uint8_t, tDAP* dap, DataInfo* info, GUI_HWIN handle, const void*, void*,
               const sDataSourceInfo*) {
    if (handle != 0) {
        applyDecision(handle, inputDecision(dap, info));
    }
}

// The value as the dialogs' starting text; empty when it reads "---".
void startText(const tDAP& dap, int8_t decimals, char* text) {
    if (ui_getVMValueAsString(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, text,
                              0, 0, 0, decimals) != 0 ||
        std::strcmp(text, "---") == 0) {
        text[0] = '\0';
    }
}

bool isKeypadType(VariableType type) {
    return (type >= VMT_BYTE && type <= VMT_ULINT) || type == VMT_ALARM || type == VMT_IPV4 ||
           type == VMT_VERSION;
}

// Writes the text after the dialog: the permission may have changed while
// it was open (the automatic logout waits for the dialog, an update may not).
int writeEnteredText(const sActionPrivate& record, const char* text) {
    DataInfo info{};
    if (!readInfo(record.dap, &info) || inputDecision(&record.dap, &info) == Decision::Disable) {
        return -1;
    }
    return ui_checkedWriteText(record.dap, text, true) == 0 ? 1 : -1;
}

int inputOnKeypad(sActionPrivate& record, VariableType type) {
    const DataInfo& info = record.info;
    // The keypad's whole-degree reading of a half-degree value needs one decimal.
    const uint8_t decimals = type == VMT_WPTEMP ? 1 : info.decimalDigit;
    char text[UI_VALUE_TEXT_SIZE] = {};
    startText(record.dap, static_cast<int8_t>(decimals), text);
    if (CreateNumDialog(record.name, type, info.Min, info.Max, info.Step, text, nullptr, decimals,
                        NUMDLG_NORMAL) != 0) {
        return -1;
    }
    return writeEnteredText(record, text);
}

// A text length limit: the low byte of the limit text read as a C number
// (0x.. hexadecimal, 0.. octal); a missing limit reads as 0.
uint8_t textLengthLimit(const void* limit) {
    if (limit == nullptr) {
        return 0;
    }
    char text[UI_VALUE_TEXT_SIZE] = {};
    std::memcpy(text, limit, sizeof(text) - 1);
    return static_cast<uint8_t>(std::strtol(text, nullptr, 0));
}

// The variable's text as the dialog starts editing it: empty where it has
// none to show ("---").
void readEditedText(const sActionPrivate& record, char (&text)[UI_VALUE_TEXT_SIZE]) {
    const tDAP& dap = record.dap;
    if (getVMValueAsString(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, text) !=
            0 ||
        std::strcmp(text, "---") == 0) {
        text[0] = '\0';
    }
}

int inputOnKeyboard(sActionPrivate& record) {
    // The keyboard takes 8-bit text, the variable's own form.
    char text[UI_VALUE_TEXT_SIZE] = {};
    readEditedText(record, text);
    char start[UI_VALUE_TEXT_SIZE] = {};
    std::memcpy(start, text, sizeof(start));
    if (CreateTxtDialog(record.name, textLengthLimit(record.info.Min),
                        textLengthLimit(record.info.Max), text) != 0) {
        return -1;
    }
    // OK on the unchanged text writes nothing.
    return std::strcmp(start, text) == 0 ? 1 : writeEnteredText(record, text);
}

bool isTimeType(VariableType type) {
    return type == VMT_DATE || type == VMT_TOD || type == VMT_DT || type == VMT_WPTIME ||
           type == VMT_TEMTIME;
}

// The picker works on the type's decimal text, the variable's own text form.
int inputOnTimePicker(sActionPrivate& record, VariableType type) {
    char text[UI_VALUE_TEXT_SIZE] = {};
    readEditedText(record, text);
    // Any answer but OK (the picker's "back" is 1) leaves the value alone; so
    // does OK on an unused point that opened unset and got no time.
    if (actionDialogs.time(record.name, type, record.info.Min, record.info.Max, text, nullptr) !=
        0) {
        return -1;
    }
    return text[0] == '\0' ? 1 : writeEnteredText(record, text);
}

// Choices a VMT_LIST mask can allow (bits 0..31).
constexpr int kMaskBits = 32;
// A selection is written as one byte.
constexpr int kLargestSelection = 255;

// The value's position among the allowed choices of a VMT_LIST (the value
// itself for a VMT_LIST255).
int selectionPosition(const DataInfo& info, VariableType type, uint8_t value) {
    if (type != VMT_LIST || info.Min == nullptr) {
        return value;
    }
    uint32_t mask = 0;
    std::memcpy(&mask, info.Min, sizeof(mask));
    int position = value;
    for (int entry = 0; entry < value && entry < kMaskBits; ++entry) {
        if ((mask & (uint32_t{1} << entry)) == 0) {
            --position;
        }
    }
    return position;
}

int inputOnSelection(sActionPrivate& record, VariableType type) {
    uint8_t value = 0;
    if (!readValue(record.dap, type, &value)) {
        value = 0; // an unreadable value starts at the first choice
    }
    int selected = 0;
    if (actionDialogs.listSelection(&record.dap, &selected,
                                    selectionPosition(record.info, type, value),
                                    record.name) != 0 ||
        selected < 0 || selected > kLargestSelection) {
        return -1;
    }
    // The position goes back onto the allowed choices.
    uint8_t choice = static_cast<uint8_t>(selected);
    if (!toWrittenValue(record.info, &choice)) {
        return -1;
    }
    return ui_checkedWrite(record.dap, &choice, true, posixOs_task_getCurrentTaskHandle()) == 0
               ? 1
               : -1;
}

int showReportEntry(const sActionPrivate& record) {
    tREPORT_ENTRY entry{};
    const tDAP& dap = record.dap;
    if (getVMValueSized(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, &entry,
                        sizeof(entry)) != 0 ||
        actionDialogs.event(entry) == -1) {
        return -1;
    }
    return 1;
}

} // namespace

int ca_inputvmval_prepare(const void* arg, int, const sQorWidget* widget, WM_MESSAGE*, void** stat,
                          GUI_HWIN) {
    const auto* ds = static_cast<const sDataSourceInfo*>(arg);
    if (ds == nullptr || widget == nullptr) {
        return -1;
    }
    sActionPrivate* record = newPrivate(stat);
    if (record == nullptr || !resolveWithInfo(ds, &record->dap, &record->info) ||
        inputDecision(&record->dap, &record->info) == Decision::Disable) {
        return -1;
    }
    const tDAP& dap = record->dap;
    if (getVMNameByIdEx(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, record->name,
                        kNameBytes) != 0) {
        record->name[0] = '\0';
    }
    return 0;
}

int ca_inputvmval_exec(const void*, int, const sQorWidget*, WM_MESSAGE*, void** stat, GUI_HWIN) {
    sActionPrivate* record = privateOf(stat);
    if (record == nullptr) {
        return -1;
    }
    const auto type = static_cast<VariableType>(record->info.Type);
    if (type == VMT_BOOL) {
        uint8_t value = 0;
        if (!readValue(record->dap, type, &value)) {
            return -1;
        }
        char text[4] = {};
        std::snprintf(text, sizeof(text), "%u", value == 0 ? 1u : 0u);
        return writeEnteredText(*record, text);
    }
    if (isKeypadType(type) || type == VMT_WPTEMP) {
        return inputOnKeypad(*record, type);
    }
    if (type == VMT_STRING) {
        return inputOnKeyboard(*record);
    }
    if (isTimeType(type)) {
        return inputOnTimePicker(*record, type);
    }
    if (type == VMT_LIST || type == VMT_LIST255) {
        return inputOnSelection(*record, type);
    }
    if (type == VMT_REPORT) {
        return actionDialogs.eventOverview(&record->dap) == -1 ? -1 : 1;
    }
    if (type == VMT_REPORT_ENTRY) {
        return showReportEntry(*record);
    }
    return -1;
}

int ca_inputvmval_end(const void*, int, const sQorWidget*, WM_MESSAGE*, void** stat, GUI_HWIN) {
    return endAction(stat);
}

int ca_inputvmval_init(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE*, void**,
                       GUI_HWIN handle) {
    if (widget == nullptr) {
        return 0;
    }
    return bindWidget(call, widget, handle, static_cast<const sDataSourceInfo*>(arg), nullptr,
                      checkPerm);
}
