#pragma once
// The value actions' private record and the reads, checks and bindings they share.

#include "hotlinkHelper.h"
#include "vmActions.h"
#include "vmUiHelper.h"

#include <cstddef>
#include <cstdint>

namespace vmactions {

// Room for a value of any type these actions write (texts take 50 bytes).
constexpr size_t kValueBytes = 64;
// Entries of a VMT_LIST mask that stepping considers, and all of them.
constexpr int kListEntries = 31;
constexpr int kMaskEntries = 32;
constexpr int kUp = 1;
constexpr int kDown = -1;

// The variable's name as the input dialog's title.
constexpr uint16_t kNameBytes = 150;

enum class Decision { Keep, Enable, Disable };

struct alignas(8) ValueBuffer {
    uint8_t bytes[kValueBytes];
};

// The private record of every action of this module; what an action does
// not need stays empty.
struct sActionPrivate {
    tDAP dap{};
    DataInfo info{};
    ValueBuffer value{};
    const void* writeFrom = nullptr; // the value exec writes (value, default or argument)
    tDAP* daps = nullptr;            // CA_SETVMVAL over a list (heap, freed by end)
    int numDAPs = 0;
    char text[UI_VALUE_TEXT_SIZE] = {};
    char name[kNameBytes] = {}; // CA_INPUTVMVAL: the dialog's title
    bool checkLevel = true;     // the write needs the operator's level
};

// A new record in *stat; null when stat is null or memory is short.
sActionPrivate* newPrivate(void** stat);
sActionPrivate* privateOf(void** stat);
// Frees the record in *stat; returns 0.
int endAction(void** stat);
// The data source as a DAP: 0, or -1 when it does not resolve.
int resolveDap(const sDataSourceInfo* ds, tDAP* dap);
bool readInfo(const tDAP& dap, DataInfo* info);
// The value in its type's size; false when it does not fit kValueBytes.
bool readValue(const tDAP& dap, VariableType type, void* value);
// Resolves the source and reads its properties.
bool resolveWithInfo(const sDataSourceInfo* ds, tDAP* dap, DataInfo* info);
bool mayWrite(const DataInfo& info);
bool mayRead(const DataInfo& info);
// Enables or disables the window (0: none); Keep leaves it alone.
void applyDecision(GUI_HWIN handle, Decision decision);
// An operator's touch needs his write level, unless the control is meant to
// write at any level (flag bit 0, e.g. "Log out"); lists no operator started
// (VM events, timers) run at the level the screen was built for.
bool needsLevel(const sVMValInfo* args, const sQorWidget* widget, int call);
// 0 when the record's variable may take value, else -1.
int judged(const sActionPrivate& record, const void* value);
// Binds the control to source with an enable callback (null: source only).
// A new control takes its look from the variable at once: a variable that is
// shown already sends no first report to it.
int bindWidget(int call, const sQorWidget* widget, GUI_HWIN handle, const sDataSourceInfo* ds,
               const void* args, managedCb cb);
// The value a step or a choice writes: a list position becomes the allowed
// entry at that position; other values are held within Min and Max.
bool toWrittenValue(const DataInfo& info, uint8_t* value);

} // namespace vmactions
