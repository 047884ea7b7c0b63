/*
 * Starts the storage layer on image files under a temporary board root and compares return codes,
 * the region table in strStorages, the HARDWARE_STATUS bits and the bytes left in the file. A test
 * first picks an image variant, then calls useRoot so that the EEPROM path leads into that root,
 * and only then calls STORAGE_Init. FactoryStorage does these steps in SetUp for tests that need a
 * working device. Several loops run their start in a child process, so the module state of one
 * case does not reach the next, while the image file on disk is read back by the parent.
 */
#include "bsp.h"
#include "bspPath.h"
#include "crc.h"
#include "storage.h"

#include "ChildProcess.h"
#include "StorageImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class Storage : public ::testing::Test {
  protected:
    // Must run before STORAGE_Init. Setting the variable is not enough: bspPathReload makes the
    // path module take up the new root. HARDWARE_STATUS is global to the process, so bits left by
    // an earlier test would otherwise satisfy or upset later checks.
    void useRoot(const TestBoardRoot& root) {
        ASSERT_FALSE(root.path().empty());
        setenv("QOR_BOARD_ROOT", root.path().c_str(), 1);
        bspPathReload();
        HARDWARE_STATUS = 0;
    }

    // The image must hold at least kFactoryHeader.size() bytes. Cutting at that length lets the
    // result be compared directly with kFactoryHeader.
    static std::vector<uint8_t> headerOf(const std::vector<uint8_t>& image) {
        return {image.begin(), image.begin() + static_cast<long>(kFactoryHeader.size())};
    }

    static void expectArea(int area, uint32_t offset, uint32_t size) {
        SCOPED_TRACE(area);
        EXPECT_EQ(0, strStorages[area].storageIndex);
        EXPECT_EQ(offset, strStorages[area].offset);
        EXPECT_EQ(size, strStorages[area].size);
    }
};

TEST_F(Storage, BlankDeviceGetsTheHeaderOfTheDefinition) {
    TestBoardRoot root("blank");
    useRoot(root);
    ASSERT_EQ(0, STORAGE_Init(&storageDefinition));
    std::vector<uint8_t> image = readEeprom(root);
    // The user area ends at 0x800 + 0x1800 = 0x2000, which is 8192 and so the end of the device.
    ASSERT_EQ(8192u, image.size());
    EXPECT_EQ(kFactoryHeader, headerOf(image));
    for (size_t i = kFactoryHeader.size(); i < image.size(); ++i) {
        ASSERT_EQ(0xFF, image[i]) << i; // the rest of the header and the areas untouched
    }
    expectArea(STORAGE_SYSVAL, 0x400, 0x400);
    expectArea(STORAGE_USER, 0x800, 0x1800);
    // Comparing the whole word works because useRoot cleared it; any further bit set by the start
    // would fail here.
    EXPECT_EQ(HW_STATUS_STORAGE | HW_STATUS_SYSVAL, HARDWARE_STATUS);
}

TEST_F(Storage, DamagedHeaderIsRewrittenWithoutTouchingTheAreas) {
    TestBoardRoot root("bad-header-crc");
    useRoot(root);
    std::vector<uint8_t> before = readEeprom(root);
    ASSERT_EQ(0, STORAGE_Init(&storageDefinition));
    std::vector<uint8_t> after = readEeprom(root);
    EXPECT_EQ(kFactoryHeader, headerOf(after));
    // The comparison begins at 0x400, where the first area starts, because the header before it is
    // expected to change.
    EXPECT_TRUE(std::equal(before.begin() + 0x400, before.end(), after.begin() + 0x400));
}

// One stored image and what a start must make of it: the version byte left in the header, and the
// place and size of the user area.
struct LayoutCase {
    const char* variant;
    uint8_t versionAfter;
    uint32_t userOffset;
    uint32_t userSize;
};

TEST_F(Storage, StoredLayoutVersionDecidesTheRegions) {
    const LayoutCase cases[] = {
        {"layout-v2", 2, 0x0C00, 0x1400}, // newer layout: kept as stored
        {"layout-v0", 1, 0x0800, 0x1800}, // older layout: upgraded to the definition
        {"factory", 1, 0x0800, 0x1800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        TestBoardRoot root(c.variant);
        useRoot(root);
        std::vector<uint8_t> before = readEeprom(root);
        // Each variant starts in its own child, so strStorages cannot still hold the regions of
        // the variant before it.
        ChildResult child = testRunInChild([&] {
            ASSERT_EQ(0, STORAGE_Init(&storageDefinition));
            expectArea(STORAGE_USER, c.userOffset, c.userSize);
        });
        EXPECT_EQ(0, child.status) << child.output;
        std::vector<uint8_t> after = readEeprom(root);
        // Byte 5 is the first byte of the header body, after two fixed bytes, two CRC bytes and
        // the size byte; the layout version is stored there.
        EXPECT_EQ(c.versionAfter, after[5]);
        // When the stored version was already the expected one, the start has to leave the whole
        // image as it was, not just the areas.
        if (c.versionAfter == before[5]) {
            EXPECT_EQ(before, after);
        }
    }
}

// A header with a valid CRC over whatever body the case gives.
std::vector<uint8_t> headerWithBody(uint8_t size, const std::vector<uint8_t>& body) {
    // The two zeros hold the place of the CRC, which can only be filled in once the body has been
    // appended.
    std::vector<uint8_t> header = {0xEC, 0x11, 0, 0, size};
    header.insert(header.end(), body.begin(), body.end());
    // The CRC covers the body alone, from byte 5 on. The given size is also the number of bytes
    // read, so it must not exceed the body's length.
    uint16_t crc = CRC16_Calc(header.data() + 5, size);
    // The CRC is stored low byte first: 0x1234 would become 0x34, 0x12.
    header[2] = static_cast<uint8_t>(crc);
    header[3] = static_cast<uint8_t>(crc >> 8);
    return header;
}

// The size has to match the number of body bytes, because headerWithBody computes the CRC over
// that many. The CRC is then right and only the content of the header can be the reason for a
// rewrite.
struct NonsenseCase {
    const char* what;
    uint8_t size;
    std::vector<uint8_t> body;
};

TEST_F(Storage, HeadersThatPassTheCrcButMakeNoSenseAreRewritten) {
    const NonsenseCase cases[] = {
        {"size 14 with two regions",
         14,
         {0x01, 0x22, 0x00, 0x04, 0x00, 0x04, 0x00, 0x08, 0x00, 0x18, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"region beyond the device",
         10,
         {0x01, 0x22, 0x00, 0x04, 0x00, 0x04, 0x00, 0x1F, 0x00, 0x04}},
        {"address size 3", 10, {0x01, 0x32, 0x00, 0x04, 0x00, 0x04, 0x00, 0x08, 0x00, 0x18}},
        {"user area names a missing region", 6, {0x01, 0x21, 0x00, 0x04, 0x00, 0x04}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestBoardRoot root("factory");
        useRoot(root);
        std::vector<uint8_t> image = readEeprom(root);
        std::vector<uint8_t> header = headerWithBody(c.size, c.body);
        // Only the start of the factory image is replaced, so the device keeps its full length and
        // its areas. With size 14 this covers 5 + 14 = 19 bytes.
        std::copy(header.begin(), header.end(), image.begin());
        writeEeprom(root, image);
        ChildResult child = testRunInChild([] {
            ASSERT_EQ(0, STORAGE_Init(&storageDefinition));
            expectArea(STORAGE_USER, 0x800, 0x1800);
        });
        EXPECT_EQ(0, child.status) << child.output;
        EXPECT_EQ(kFactoryHeader, headerOf(readEeprom(root)));
    }
}

// Gives each test its own started factory device. m_root is a member, so it exists before SetUp
// runs and the image stays in place until the test is over.
class FactoryStorage : public Storage {
  protected:
    void SetUp() override {
        useRoot(m_root);
        ASSERT_EQ(0, STORAGE_Init(&storageDefinition));
    }
    TestBoardRoot m_root{"factory"};
};

TEST_F(FactoryStorage, UnknownAndUnboundAreasAreRefused) {
    uint8_t byte = 0;
    // The indexes cover both values outside the table, such as -1 and 1000, and a named area that
    // this definition binds to no region. Both kinds must give the same -2.
    for (int area : {5, static_cast<int>(STORAGE_BME_STATE), -1, 1000}) {
        SCOPED_TRACE(area);
        EXPECT_EQ(-2, STORAGE_ReadArea(area, 0, 1, &byte));
        EXPECT_EQ(-2, STORAGE_WriteArea(area, 0, 1, &byte));
    }
}

// An access relative to the start of the area, with the result that both the write and the read
// must return.
struct BoundCase {
    uint32_t addr;
    uint32_t len;
    int result;
};

TEST_F(FactoryStorage, AreaAccessesStayWithinTheArea) {
    // The area is 0x400 bytes long. 0x3F0 + 0x10 = 0x400 just fits, while 0x3F8 + 0x10 = 0x408
    // does not. 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32 bits, so a check of the plain sum would
    // wrongly accept it.
    const BoundCase cases[] = {
        {0x3F0, 0x0F, 0},       {0x3F8, 0x10, -2},
        {0x3F0, 0x10, 0}, // ends exactly at the area's end
        {0xFFFFFFF0, 0x20, -2}, {0, 0x401, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.addr);
        // The cases share one image and earlier writes stay in it, so the reference is read again
        // for each case.
        std::vector<uint8_t> before = readEeprom(m_root);
        std::vector<uint8_t> data(c.len, 0x5A);
        EXPECT_EQ(c.result, STORAGE_WriteArea(STORAGE_SYSVAL, c.addr, c.len, data.data()));
        // The expected image is the old one plus the accepted bytes, so a refused write must
        // change nothing and an accepted one nothing outside its range. Address 0x3F0 of the area
        // is device address 0x400 + 0x3F0 = 0x7F0.
        std::vector<uint8_t> expected = before;
        if (c.result == 0) {
            std::fill_n(expected.begin() + 0x400 + c.addr, c.len, 0x5A);
        }
        EXPECT_EQ(expected, readEeprom(m_root));
        std::vector<uint8_t> back(c.len);
        EXPECT_EQ(c.result, STORAGE_ReadArea(STORAGE_SYSVAL, c.addr, c.len, back.data()));
        if (c.result == 0) {
            EXPECT_EQ(data, back);
        }
    }
}

// An unknown storage number gives -100, whereas a known storage with a range past its end gives
// -1: 8190 + 4 = 8194 exceeds 8192.
TEST_F(FactoryStorage, DeviceAccessesNeedAKnownStorage) {
    uint8_t byte = 0;
    EXPECT_EQ(-100, STORAGE_Read(1, 0, 1, &byte));
    EXPECT_EQ(-100, STORAGE_Write(-1, 0, 1, &byte));
    EXPECT_EQ(-100, STORAGE_Erase(1));
    // Device address 0x400 is the first byte of the SYSVAL area, so this bypasses the area table
    // but reaches the same data.
    EXPECT_EQ(0, STORAGE_Read(0, 0x400, 1, &byte));
    EXPECT_EQ(0x18, byte);
    uint8_t tail[4];
    EXPECT_EQ(-1, STORAGE_Read(0, 8190, sizeof(tail), tail)); // beyond the end of the device
}

// Erasing does not spare the header: all 8192 bytes are compared.
TEST_F(FactoryStorage, EraseSetsTheWholeDeviceToFF) {
    EXPECT_EQ(0, STORAGE_Erase(0));
    EXPECT_EQ(std::vector<uint8_t>(8192, 0xFF), readEeprom(m_root));
}

// The range is a start and a length, so it protects 0x100 up to and including 0x10F.
const strSoftwareWriteProtectArea kProtectedRanges[] = {{0x100, 0x10}};
const strSoftwareWriteProtect kProtection = {kProtectedRanges, 1};
const strRegionDefinition kRegions[] = {{0, 0x400, 0x400}, {1, 0x800, 0x1800}};
const strStorageDefinition kProtectedStorage[] = {{
    .id = 0,
    .version = 1,
    .type = eStorageTypeFile,
    .params = {.file = {"/sys/bus/i2c/devices/0-0050/eeprom", eStorageFileType_EEPROM, 0xFF}},
    .swWriteProtect = &kProtection,
    .convert = nullptr,
    .regions = kRegions,
    .numberOfRegions = 2,
    .regionsAddressSize = 2,
}};
const strStorageConfig kProtectedConfig = {kProtectedStorage, 1, nullptr, 0};

struct ProtectCase {
    uint32_t addr;
    uint32_t len;
    int result;
    const char* printed;
};

TEST_F(Storage, WritesIntoProtectedRangesAreRefused) {
    TestBoardRoot root("factory");
    useRoot(root);
    ASSERT_EQ(0, STORAGE_Init(&kProtectedConfig));
    // 0xF0 + 0x11 = 0x101 reaches one byte into the protected range, while 0xF0 + 0x10 = 0x100
    // ends just before it. The message gives start and end in decimal with the end exclusive, so
    // the single byte at 0x10F is printed as 271-272.
    const ProtectCase cases[] = {
        {0xF0, 0x11, -100, "storage.c: tried writing to write protected memory 240-257\n"},
        {0x10F, 1, -100, "storage.c: tried writing to write protected memory 271-272\n"},
        {0xF0, 0x10, 0, ""},
        {0x110, 4, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.addr);
        std::vector<uint8_t> data(c.len, 0);
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(c.result, STORAGE_Write(0, c.addr, c.len, data.data()));
        // An accepted write has to be silent, so the empty string is compared as well.
        EXPECT_EQ(c.printed, ::testing::internal::GetCapturedStdout());
    }
}

TEST_F(Storage, MissingDeviceLeavesEveryAreaUnbound) {
    TestBoardRoot root("factory");
    useRoot(root);
    ASSERT_EQ(0, unlink(root.file(kEepromPath).c_str()));
    EXPECT_EQ(-2000, STORAGE_Init(&storageDefinition));
    EXPECT_EQ(0u, HARDWARE_STATUS & HW_STATUS_STORAGE);
    uint8_t byte = 0;
    for (int area = 0; area < _STORAGE_END; ++area) {
        EXPECT_EQ(-2, STORAGE_ReadArea(area, 0, 1, &byte));
        EXPECT_EQ(-2, STORAGE_WriteArea(area, 0, 1, &byte));
    }
    // Storage 0 is known after a good start; after a failed one it is refused like any unknown
    // number.
    EXPECT_EQ(-100, STORAGE_Read(0, 0, 1, &byte));
}

// A way to spoil the device and the message it must lead to. The preparation gets the path inside
// the board root, while the message names the path as the real board has it.
struct UnusableDeviceCase {
    const char* what;
    void (*prepare)(const std::string& path);
    const char* message; // after "storage: "
};

void truncateTo(const std::string& path, off_t size) { ASSERT_EQ(0, truncate(path.c_str(), size)); }

// The EEPROM file's bytes; empty when it is no regular file.
std::vector<uint8_t> imageOf(const TestBoardRoot& root) {
    // The missing file and the directory both yield an empty vector, so the comparison before and
    // after the start also works for cases without a readable image.
    struct stat info {};
    bool regular = stat(root.file(kEepromPath).c_str(), &info) == 0 && S_ISREG(info.st_mode);
    return regular ? readEeprom(root) : std::vector<uint8_t>{};
}

// The two short images of 2304 and 4096 bytes end inside the user area, which starts at 2048.
// Header and SYSVAL are therefore complete, and the device must still be refused as a whole.
const UnusableDeviceCase kUnusableDevices[] = {
    {"missing", [](const std::string& path) { ASSERT_EQ(0, unlink(path.c_str())); },
     "cannot open /sys/bus/i2c/devices/0-0050/eeprom: No such file or directory"},
    {"a directory",
     [](const std::string& path) {
         ASSERT_EQ(0, unlink(path.c_str()));
         ASSERT_EQ(0, mkdir(path.c_str(), 0755));
     },
     "cannot open /sys/bus/i2c/devices/0-0050/eeprom: Is a directory"},
    {"not writable", [](const std::string& path) { ASSERT_EQ(0, chmod(path.c_str(), 0444)); },
     "cannot open /sys/bus/i2c/devices/0-0050/eeprom: Permission denied"},
    {"empty", [](const std::string& path) { truncateTo(path, 0); },
     "/sys/bus/i2c/devices/0-0050/eeprom holds 0 bytes, the layout needs 8192"},
    {"2304 bytes", [](const std::string& path) { truncateTo(path, 2304); },
     "/sys/bus/i2c/devices/0-0050/eeprom holds 2304 bytes, the layout needs 8192"},
    {"4096 bytes", [](const std::string& path) { truncateTo(path, 4096); },
     "/sys/bus/i2c/devices/0-0050/eeprom holds 4096 bytes, the layout needs 8192"},
};

// One message names the device and what is wrong; a short image is left as
// it was, and no area is bound.
TEST_F(Storage, AnUnusableDeviceIsReportedAndLeftAlone) {
    for (const UnusableDeviceCase& c : kUnusableDevices) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "not writable" && geteuid() == 0) {
            continue; // permissions do not hold root back
        }
        TestBoardRoot root("factory");
        useRoot(root);
        c.prepare(root.file(kEepromPath));
        // Taken after the preparation, so that a difference found later can only come from the
        // start.
        std::vector<uint8_t> before = imageOf(root);
        ChildResult child = testRunInChild([] {
            // Any negative result will do here, because the cases fail in different ways.
            EXPECT_GT(0, STORAGE_Init(&storageDefinition));
            EXPECT_EQ(0u, HARDWARE_STATUS & (HW_STATUS_STORAGE | HW_STATUS_SYSVAL));
        });
        EXPECT_EQ(0, child.status);
        // The whole output is compared, so a second message would fail the test too.
        EXPECT_EQ(std::string("storage: ") + c.message + "; settings will not be kept\n",
                  child.output);
        EXPECT_EQ(before, imageOf(root));
    }
}

// Descriptors this process holds open.
int openDescriptors() {
    DIR* dir = opendir("/proc/self/fd");
    int count = 0;
    // The count includes the entries "." and ".." and the descriptor opendir itself uses. It is
    // therefore too high by a constant and is only fit for comparison with another count.
    while (dir != nullptr && readdir(dir) != nullptr) {
        ++count;
    }
    if (dir != nullptr) {
        closedir(dir);
    }
    return count;
}

TEST_F(FactoryStorage, AnotherInitReleasesThePortsOfTheFirst) {
    // SetUp has already started the storage once, so this count includes the files a running
    // storage holds.
    int afterFirst = openDescriptors();
    for (int again = 0; again < 3; ++again) {
        ASSERT_EQ(0, STORAGE_Init(&storageDefinition));
    }
    // The leak checker covers the contexts and locks; this covers the files.
    EXPECT_EQ(afterFirst, openDescriptors());
    uint8_t byte = 0;
    // The last start must also leave a working storage, not merely the right number of
    // descriptors.
    EXPECT_EQ(0, STORAGE_ReadArea(STORAGE_SYSVAL, 0, 1, &byte));
    EXPECT_EQ(0x18, byte);
}

// The spy is a plain function pointer that carries no context, so its counter has to live outside
// the test.
int spiedWrites = 0;
void countWrite(int, uint32_t, uint32_t) { ++spiedWrites; }

TEST_F(FactoryStorage, WriteSpySeesEveryDeviceWrite) {
    spiedWrites = 0;
    STORAGE_TestSetWriteSpy(countWrite);
    uint8_t byte = 1;
    EXPECT_EQ(0, STORAGE_WriteArea(STORAGE_USER, 0, 1, &byte));
    // The user area is 0x1800 bytes long, so this offset is the first one past it. The write is
    // refused before it reaches the device and must not be counted.
    EXPECT_EQ(-2, STORAGE_WriteArea(STORAGE_USER, 0x1800, 1, &byte));
    // Without a spy the next write still succeeds but is not counted, which is why the total stays
    // at 1. Removing it also keeps it out of later tests.
    STORAGE_TestSetWriteSpy(nullptr);
    EXPECT_EQ(0, STORAGE_WriteArea(STORAGE_USER, 0, 1, &byte));
    EXPECT_EQ(1, spiedWrites);
}

} // namespace
