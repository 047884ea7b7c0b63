// The glue task on a definition without the sensor group.

#include "GlueWatcher.h"
#include "cr.h"

#include <gtest/gtest.h>

namespace {

TEST(GlueWithoutSensors, PassWritesNothing) {
    startGlueRecording();
    syncModbusDaps();
    EXPECT_TRUE(glueChanges().empty());
    uint16_t target = 1;
    ASSERT_EQ(0, getVMValueSized(0, 1, 1, 20, &target, sizeof(target)));
    EXPECT_EQ(0, target);
}

} // namespace
