/*
 * Keeps one list of traced drawing calls and one snapshot of the button defaults, each a
 * function-local static shared by the whole program. While a TraceRecorder lives, its hook appends
 * a copy of each drawing record to the list, which Of and All read. The fixture fills the snapshot
 * before a test and writes it back afterwards, because a changed default would otherwise carry
 * over into the next test.
 */
#include "ButtonTest.h"

namespace {

std::vector<TraceCall>& trace() {
    static std::vector<TraceCall> s;
    return s;
}

void onTrace(const GUI_TRACE_RECORD* r) {
    // A call without text is stored with an empty string, since a std::string must not be built
    // from a null pointer.
    trace().push_back(TraceCall{r->pName, std::vector<int>(r->aArg, r->aArg + r->NumArgs), r->Color,
                                r->pText != nullptr ? r->pText : ""});
}

struct SavedDefaults {
    BUTTON_SKINFLEX_PROPS flex[BUTTON_SKINFLEX_NUM_STATES];
    GUI_COLOR text[BUTTON_CI_NUM];
    GUI_COLOR bk[BUTTON_CI_NUM];
    const GUI_FONT* pFont;
};

SavedDefaults& saved() {
    static SavedDefaults s;
    return s;
}

} // namespace

// Use one recorder at a time: a second one empties the shared list, and whichever is destroyed
// first removes the hook for both.
TraceRecorder::TraceRecorder() {
    trace().clear();
    GUI_TRACE_SetHook(onTrace);
}

TraceRecorder::~TraceRecorder() { GUI_TRACE_SetHook(nullptr); }

std::vector<TraceCall> TraceRecorder::Of(const std::string& Name) const {
    std::vector<TraceCall> out;
    for (const TraceCall& c : trace()) {
        if (c.Name == Name) {
            out.push_back(c);
        }
    }
    return out;
}

const std::vector<TraceCall>& TraceRecorder::All() const { return trace(); }

void ButtonTest::SetUp() {
    WMTest::SetUp();
    SavedDefaults& s = saved();
    for (int i = 0; i < BUTTON_SKINFLEX_NUM_STATES; i++) {
        BUTTON_GetSkinFlexProps(&s.flex[i], i);
    }
    for (unsigned i = 0; i < BUTTON_CI_NUM; i++) {
        s.text[i] = BUTTON_GetDefaultTextColor(i);
        s.bk[i] = BUTTON_GetDefaultBkColor(i);
    }
    s.pFont = BUTTON_GetDefaultFont();
    m_hParent = WMRecorder_Create(0, 0, kTestXSize, kTestYSize, 0);
}

void ButtonTest::TearDown() {
    WM_DeleteWindow(m_hParent); // buttons free their own memory only when deleted
    const SavedDefaults& s = saved();
    for (int i = 0; i < BUTTON_SKINFLEX_NUM_STATES; i++) {
        BUTTON_SetSkinFlexProps(&s.flex[i], i);
    }
    for (unsigned i = 0; i < BUTTON_CI_NUM; i++) {
        BUTTON_SetDefaultTextColor(s.text[i], i);
        BUTTON_SetDefaultBkColor(s.bk[i], i);
    }
    BUTTON_SetDefaultFont(s.pFont);
    BUTTON_SetDefaultSkin(nullptr); // no painter, and new buttons classic again
    BUTTON_SetDefaultSkinClassic();
    WMTest::TearDown();
}

BUTTON_Handle ButtonTest::CreateButton(int ExFlags, int xSize, int ySize) {
    return BUTTON_CreateEx(0, 0, xSize, ySize, m_hParent, WM_CF_SHOW, ExFlags, 42);
}
