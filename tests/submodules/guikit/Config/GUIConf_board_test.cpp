// The kit's memory on the real board layer: without it the panel cannot
// start, and the board's reset request ends the process with status 1.

#include "GUIConf.h"

#include "ChildProcess.h"
#include "GUI_X.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GuiConfigOnTheBoard, EndsTheProcessWhenTheKitsMemoryIsMissing) {
    ChildResult result = testRunInChild([] {
        GUIConf_TestSetAllocator([](size_t) -> void* { return nullptr; });
        GUI_X_Config();
    });
    EXPECT_EQ(1, result.status);
    EXPECT_NE(std::string::npos, result.output.find("GUI_X_Config: cannot allocate GUI memory\n"));
}

} // namespace
