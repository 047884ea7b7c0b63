/*
 * Checks that getDialogData turns each dialog base into its own record of the current Application,
 * and any other number tried into null. Distinct array elements serve as records, so comparing
 * addresses reveals swapped slots.
 */
#include "systemscreens.h"

#include "qorUIMain.h"

#include <gtest/gtest.h>

namespace {

TEST(DialogFrame, BasesMapToTheirSlotsAndNothingElse) {
    static const sDialog records[8] = {};
    sQorApp app{};
    app.dialogs = {&records[0], &records[1], &records[2], &records[3],
                   &records[4], &records[5], &records[6], &records[7]};
    const struct {
        int base;
        const sDialog* expected;
    } cases[] = {
        {DLG_BASE_NUM, &records[0]},
        {DLG_BASE_TEXT, &records[1]},
        {DLG_BASE_TIME, &records[2]},
        {DLG_BASE_SELECTION, &records[3]},
        {DLG_BASE_GEO, &records[4]},
        {DLG_BASE_EVENT_OVERVIEW, &records[5]},
        {DLG_BASE_EVENT, &records[6]},
        {DLG_BASE_HELP, &records[7]},
        {DLG_BASE_NUM + 1, nullptr},
        {0, nullptr},
        {-1, nullptr},
    };
    const sQorApp* saved = Application;
    Application = &app;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(c.expected, getDialogData(c.base));
    }
    // Without an application even a valid base must give null. The saved pointer goes back
    // afterwards because Application is global.
    Application = nullptr;
    EXPECT_EQ(nullptr, getDialogData(DLG_BASE_NUM));
    Application = saved;
}

} // namespace
