// Power cuts during header writes: for every cut point the next start finds
// a usable device.

#include "bsp.h"
#include "bspPath.h"
#include "storage.h"

#include "ChildProcess.h"
#include "StorageImage.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

long bytesWritten = 0;
void countBytes(int, uint32_t, uint32_t len) { bytesWritten += len; }

// Bytes a start writes to the device from the image as it is now.
long bytesOfOneStart() {
    long total = -1;
    FILE* count = std::tmpfile();
    ChildResult child = testRunInChild([&] {
        STORAGE_TestSetWriteSpy(countBytes);
        EXPECT_EQ(0, STORAGE_Init(&storageDefinition));
        std::fprintf(count, "%ld", bytesWritten);
        std::fflush(count);
    });
    std::rewind(count);
    EXPECT_EQ(0, child.status) << child.output;
    EXPECT_EQ(1, std::fscanf(count, "%ld", &total));
    std::fclose(count);
    return total;
}

// Starts again on the image a cut left and checks that the device is usable.
// The start runs in this process: STORAGE_Init sets up all of the storage's
// state afresh, and the sweep runs in a child that ends without clean-up.
void expectUsableAfterRestart(const TestBoardRoot& root, const std::vector<uint8_t>& original) {
    EXPECT_EQ(0, STORAGE_Init(&storageDefinition));
    EXPECT_EQ(0x400u, strStorages[STORAGE_SYSVAL].offset);
    EXPECT_EQ(0x400u, strStorages[STORAGE_SYSVAL].size);
    EXPECT_EQ(0x800u, strStorages[STORAGE_USER].offset);
    EXPECT_EQ(0x1800u, strStorages[STORAGE_USER].size);
    std::vector<uint8_t> image = readEeprom(root);
    ASSERT_EQ(original.size(), image.size());
    EXPECT_TRUE(std::equal(kFactoryHeader.begin(), kFactoryHeader.end(), image.begin()));
    EXPECT_TRUE(std::equal(original.begin() + STORAGE_HEADER_SIZE, original.end(),
                           image.begin() + STORAGE_HEADER_SIZE));
}

void sweepCutPoints(const TestBoardRoot& root, const std::vector<uint8_t>& original, long total) {
    for (long cut = 0; cut <= total && !::testing::Test::HasFailure(); ++cut) {
        SCOPED_TRACE(cut);
        writeEeprom(root, original);
        ChildResult interrupted = testRunInChild([cut] {
            STORAGE_TestSetPowerCut(cut);
            (void)STORAGE_Init(&storageDefinition);
        });
        ASSERT_EQ(0, interrupted.status) << interrupted.output;
        expectUsableAfterRestart(root, original);
    }
}

class PowerCut : public ::testing::TestWithParam<const char*> {};

TEST_P(PowerCut, HeaderRewriteLeavesAUsableDevice) {
    TestBoardRoot root(GetParam());
    ASSERT_FALSE(root.path().empty());
    setenv("QOR_BOARD_ROOT", root.path().c_str(), 1);
    bspPathReload();
    const std::vector<uint8_t> original = readEeprom(root);
    long total = bytesOfOneStart();
    ASSERT_EQ(static_cast<long>(STORAGE_HEADER_SIZE), total);
    ChildResult sweep = testRunInChild([&] { sweepCutPoints(root, original, total); });
    EXPECT_EQ(0, sweep.status) << sweep.output;
}

INSTANTIATE_TEST_SUITE_P(Variants, PowerCut,
                         ::testing::Values("blank", "bad-header-crc", "layout-v0"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             std::string name = param.param;
                             std::erase(name, '-');
                             return name;
                         });

} // namespace
