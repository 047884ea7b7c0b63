/*
 * Fills an action table with functions that log their calls, so tests can compare what the engine
 * ran, and in which order, as text. A table cell is a bare function pointer without room for
 * context, so code and step are compiled into each function as template arguments and the log is
 * reached through one global pointer. The constructor sets that pointer before it installs the
 * table and the sound hook; the destructor takes them down in reverse.
 */
#include "RecordingActions.h"

#include "PiezoCounter.h"

#include <utility>

namespace {

ActionRecorder* g_recorder = nullptr;

// Indexed by step column, so the order must match the CA_STEP constants.
constexpr char kStepLetters[CA_NUM_STEPS] = {'E', 'P', 'N', 'F', 'I'};

template <int Code, int Step>
int recordingCell(const void*, int call, const sQorWidget*, WM_MESSAGE*, void** stat,
                  GUI_HWIN handle) {
    std::string text =
        std::string(1, kStepLetters[Step]) + std::to_string(Code) + "/" + std::to_string(call);
    // The init column gets no slot, hence the null check before reading it.
    g_recorder->calls.push_back({text, stat, stat != nullptr ? *stat : nullptr, handle});
    return g_recorder->answer[Code][Step];
}

template <int Code, size_t... Steps>
void fillRow(clickActionFp* row, std::index_sequence<Steps...>) {
    ((row[Steps] = recordingCell<Code, static_cast<int>(Steps)>), ...);
}

// Rows from kRecordedCodes upwards stay null.
template <size_t... Codes>
void fillTable(clickActionFp (*table)[CA_NUM_STEPS], std::index_sequence<Codes...>) {
    (fillRow<static_cast<int>(Codes)>(table[Codes], std::make_index_sequence<CA_NUM_STEPS>{}), ...);
}

// The sounds, recorded into the same log.
void recordSound(PiezoSound sound) {
    if (g_recorder != nullptr) {
        g_recorder->calls.push_back(
            {sound == PiezoSound::Click ? "click" : "scream", nullptr, nullptr, 0});
    }
}

} // namespace

ActionRecorder::ActionRecorder() {
    g_recorder = this;
    fillTable(table, std::make_index_sequence<kRecordedCodes>{});
    uiaction_setTableForTest(table);
    piezoCounterInstall(recordSound);
}

ActionRecorder::~ActionRecorder() {
    piezoCounterUninstall();
    uiaction_setTableForTest(nullptr);
    g_recorder = nullptr;
}

std::vector<std::string> ActionRecorder::texts() const {
    std::vector<std::string> out;
    for (const CellCall& c : calls) {
        out.push_back(c.text);
    }
    return out;
}

std::vector<CellCall> ActionRecorder::callsOf(const std::string& prefix) const {
    std::vector<CellCall> out;
    for (const CellCall& c : calls) {
        // Searching backwards from position 0 can match at the very start only.
        if (c.text.rfind(prefix, 0) == 0) {
            out.push_back(c);
        }
    }
    return out;
}

ActionRecorder* currentRecorder() { return g_recorder; }
