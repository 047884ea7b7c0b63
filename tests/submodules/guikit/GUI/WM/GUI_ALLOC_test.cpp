// Kit heap: exhaustion, text storage, stale handles.

#include "GUI_ALLOC.h"
#include "WMRecorder.h"

#include <cstring>

namespace {

// Small enough to run out quickly: fewer than 41 blocks of 100 bytes can fit.
constexpr U32 kBudget = 4096;
alignas(16) U8 s_aSmallHeap[kBudget];

// Each case runs on this small static buffer instead of the usual heap, and the teardown resets
// the heap so that later tests do not inherit it.
class HeapTest : public ::testing::Test {
  protected:
    void SetUp() override { GUI_ALLOC_AssignMemory(s_aSmallHeap, sizeof(s_aSmallHeap)); }
    void TearDown() override { GUI_ALLOC__Reset(); }
};

TEST_F(HeapTest, AllocatesUntilExhaustedThenReturnsZero) {
    std::vector<GUI_HMEM> handles;
    for (int i = 0; i < 1000; i++) {
        GUI_HMEM h = GUI_ALLOC_AllocZero(100);
        if (h == 0) {
            break;
        }
        EXPECT_GT(h, 0);
        U8* p = static_cast<U8*>(GUI_ALLOC_LockH(h));
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(0, p[0]);
        std::memset(p, 0xAB, 100); // the whole block is usable (sanitizer checks)
        handles.push_back(h);
    }
    EXPECT_FALSE(handles.empty());
    EXPECT_LT(handles.size(), 1000u);
    EXPECT_EQ(0, GUI_ALLOC_AllocNoInit(100));
    // Freeing makes room again, and neighbours merge into larger blocks.
    for (GUI_HMEM h : handles) {
        GUI_ALLOC_Free(h);
    }
    // The total of all freed blocks is requested as one block, which can only succeed if the
    // neighbours were joined.
    EXPECT_NE(0, GUI_ALLOC_AllocZero(static_cast<I32>(handles.size()) * 100));
}

TEST_F(HeapTest, SetTextReportsEqualNewAndExhausted) {
    GUI_HMEM hText = 0;
    EXPECT_EQ(1, GUI__SetText(&hText, "fan"));
    EXPECT_EQ(0, GUI__SetText(&hText, "fan"));
    EXPECT_EQ(1, GUI__SetText(&hText, "damper"));
    // Leaves about 64 bytes, too few for the 200 characters below. The failed call must keep the
    // old text and its handle.
    GUI_HMEM hFill = GUI_ALLOC_AllocNoInit(GUI_ALLOC_GetNumFreeBytes() - 64);
    ASSERT_NE(0, hFill);
    std::string big(200, 'x');
    EXPECT_EQ(-1, GUI__SetText(&hText, big.c_str()));
    EXPECT_STREQ("damper", static_cast<const char*>(GUI_ALLOC_LockH(hText)));
    EXPECT_EQ(1, GUI__SetText(&hText, nullptr));
    EXPECT_EQ(0, hText);
}

TEST_F(HeapTest, FreedHandlesAreInvalidAndSlotsComeBackWithNewGenerations) {
    GUI_HMEM h = GUI_ALLOC_AllocZero(8);
    // FreePtr clears the variable it is given, so the old value is kept here to test it as a stale
    // handle.
    GUI_HMEM hCopy = h;
    GUI_ALLOC_FreePtr(&h);
    EXPECT_EQ(0, h);
    EXPECT_EQ(nullptr, GUI_ALLOC_LockH(hCopy));
    EXPECT_EQ(0, GUI_ALLOC_GetSize(hCopy));
    GUI_ALLOC_Free(hCopy); // a second free does nothing
    for (GUI_HMEM bad : {0, -1, 0x7FFFFFFF}) {
        EXPECT_EQ(nullptr, GUI_ALLOC_LockH(bad));
    }
    // Many cycles never hand out the freed handle again.
    for (int i = 0; i < 5000; i++) {
        GUI_HMEM n = GUI_ALLOC_AllocZero(8);
        ASSERT_NE(hCopy, n);
        GUI_ALLOC_Free(n);
    }
}

TEST_F(HeapTest, ReallocKeepsContentsAndHandle) {
    GUI_HMEM h = GUI_ALLOC_AllocZero(4);
    // Four bytes, so the terminator is copied too.
    std::memcpy(GUI_ALLOC_LockH(h), "abc", 4);
    EXPECT_EQ(h, GUI_ALLOC_Realloc(h, 64));
    EXPECT_STREQ("abc", static_cast<const char*>(GUI_ALLOC_LockH(h)));
    EXPECT_EQ(64, GUI_ALLOC_GetSize(h));
    // More than the whole heap. Failure returns 0 but leaves the old block valid, so a caller must
    // not overwrite its only handle with the result.
    EXPECT_EQ(0, GUI_ALLOC_Realloc(h, 100000));
    EXPECT_STREQ("abc", static_cast<const char*>(GUI_ALLOC_LockH(h)));
}

} // namespace
