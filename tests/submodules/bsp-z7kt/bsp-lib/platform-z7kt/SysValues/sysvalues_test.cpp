/*
 * Runs the system values on top of the real storage layer, with a board's EEPROM image as the
 * backing file. bringUp() lays out the board, patches the image, points the path lookup at it and
 * starts storage and then the system values. Tests read and write through BSP_GetSysValue and
 * BSP_SetSysValue, then compare the image file and the device writes gathered in g_writes. The
 * last test checks the double CRC format by itself.
 */
#include "SysValues.h"

#include "bsp.h"
#include "bspPath.h"
#include "bsp_common.h"
#include "doubleCrc.h"
#include "storage.h"

#include "BoardRoot.h"
#include "qorRevision.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

namespace {

constexpr const char* kEeprom = "/sys/bus/i2c/devices/0-0050/eeprom";
constexpr const char* kKeyFolder = "/proc/device-tree/qor/sysval/";

typedef std::vector<uint8_t> Bytes;

// Device writes seen by the storage layer since the last clear.
std::vector<std::pair<uint32_t, uint32_t>> g_writes;
void recordWrite(int, uint32_t addr, uint32_t len) { g_writes.emplace_back(addr, len); }

class SysValues : public ::testing::Test {
  protected:
    // The spy is a plain function pointer kept outside the fixture, so it is taken out after each
    // test.
    void TearDown() override { STORAGE_TestSetWriteSpy(nullptr); }

    // Lays out a board with the EEPROM variant, edits its image, and brings
    // up storage and the system values; the spy then records writes.
    int bringUp(const std::string& variant,
                const std::vector<std::pair<uint32_t, Bytes>>& edits = {}) {
        // The new root must be in the environment and reloaded before STORAGE_Init, which would
        // otherwise come up on the board used before.
        m_root = std::make_unique<TestBoardRoot>(variant);
        EXPECT_FALSE(m_root->path().empty());
        setenv("QOR_BOARD_ROOT", m_root->path().c_str(), 1);
        bspPathReload();
        for (const auto& [address, bytes] : edits) {
            // Opening with both in and out keeps the rest of the image; out alone would truncate
            // it to nothing.
            std::fstream file(m_root->file(kEeprom),
                              std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(address);
            file.write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
        // Cleared first, so a HW_STATUS_SYSVAL bit seen afterwards was set by this bring-up.
        HARDWARE_STATUS = 0;
        EXPECT_EQ(0, STORAGE_Init(&storageDefinition));
        // Cleared after STORAGE_Init but before SYSVAL_Init, so repairs and defaults written while
        // the system values start are counted.
        g_writes.clear();
        STORAGE_TestSetWriteSpy(recordWrite);
        return SYSVAL_Init(&sysvaluesDefinition);
    }

    // Reads the backing file directly, past the driver, to show what really reached the device.
    // The range must lie inside the image, as the iterators are not checked.
    Bytes eeprom(uint32_t address, size_t len) const {
        std::ifstream in(m_root->file(kEeprom), std::ios::binary);
        Bytes all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        return Bytes(all.begin() + address, all.begin() + static_cast<long>(address + len));
    }

    // The buffer starts as 0xAA, so a caller can tell whether a refused read left it alone. Calls
    // that drop the returned bytes check only the result code.
    static Bytes get(eSysValue type, int id, size_t len, int expectedResult = 0) {
        Bytes out(len, 0xAA);
        EXPECT_EQ(expectedResult, BSP_GetSysValue(type, id, out.data()));
        return out;
    }

    std::unique_ptr<TestBoardRoot> m_root;
};

const Bytes kUniqueId = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
// The bytes spell the serial string: 0x07E6 is 2022, then 0x0C, 0x1F, 0x0A and 0x0B give 12, 31,
// 10 and 11, and 0x002A gives 0042.
const Bytes kSerial = {0x07, 0xE6, 0x0C, 0x1F, 0x0A, 0x0B, 0x00, 0x2A};

TEST_F(SysValues, BlankAreaGetsOnlyItsHeader) {
    ASSERT_EQ(0, bringUp("blank"));
    EXPECT_EQ((Bytes{0x18, 0x03, 0x00, 0x00}), eeprom(0x400, 4));
    EXPECT_NE(0u, HARDWARE_STATUS & HW_STATUS_SYSVAL);
    get(SYSVAL_SERIAL, 0, 8, -2);
    get(SYSVAL_SERIAL_STR, 0, 17, -1);
    // Unlike the serial number, the touch offset is read without a check, so blank bytes come back
    // as a success.
    EXPECT_EQ((Bytes{0xFF, 0xFF}), get(SYSVAL_TOUCH_OFFSET, 0, 2));
    // Every write has to stay within the four header bytes, 0x400 to 0x403; the rest up to 0x7FF
    // must still be blank.
    for (const auto& [address, len] : g_writes) {
        EXPECT_GE(address, 0x400u);
        EXPECT_LE(address + len, 0x404u);
    }
    EXPECT_EQ(Bytes(0x400 - 4, 0xFF), eeprom(0x404, 0x400 - 4));
}

// The fixed seed gives the same bytes on every run, so a failure can be repeated.
Bytes randomBytes(size_t count) {
    std::mt19937 generator(36);
    Bytes bytes(count);
    for (uint8_t& byte : bytes) {
        byte = static_cast<uint8_t>(generator());
    }
    return bytes;
}

struct LostValuesCase {
    const char* what;
    std::string variant;
    std::vector<std::pair<uint32_t, Bytes>> edits;
    bool lost; // unique id, serial number and production data fail their check
};

TEST_F(SysValues, FactoryValuesThatFailTheirCheckAreReported) {
    constexpr size_t kEepromSize = 8192;
    const LostValuesCase cases[] = {
        {"filled with 0x00", "factory", {{0, Bytes(kEepromSize, 0)}}, true},
        {"random bytes", "factory", {{0, randomBytes(kEepromSize)}}, true},
        {"factory", "factory", {}, false},
        {"one copy damaged", "sysval-copy-b-damaged", {}, false},
    };
    for (const LostValuesCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Capturing starts before bringUp() because the report is printed during the start. The
        // start itself still returns 0 when values are lost, and a single damaged copy prints
        // nothing.
        testing::internal::CaptureStdout();
        EXPECT_EQ(0, bringUp(c.variant, c.edits));
        EXPECT_EQ(c.lost ? "sysvalues: factory value 3/0 fails its check and is lost\n"
                           "sysvalues: factory value 1/0 fails its check and is lost\n"
                           "sysvalues: factory value 9/0 fails its check and is lost\n"
                         : "",
                  testing::internal::GetCapturedStdout());
    }
}

TEST_F(SysValues, UnwrittenLayoutGetsEveryDefault) {
    ASSERT_EQ(0, bringUp("sysval-unwritten"));
    EXPECT_EQ((Bytes{0x18, 0x03, 0x00, 0x00}), eeprom(0x400, 4));
    EXPECT_EQ(Bytes(6, 0), eeprom(0x444, 6));   // hardware version, temperature offsets
    // Five touch offsets of two bytes take 10 of the 18; the other 8 are the production data, two
    // copies of 2 data and 2 CRC bytes.
    EXPECT_EQ(Bytes(18, 0), eeprom(0x47C, 18)); // touch offsets, production data
    EXPECT_EQ(kSerial, eeprom(0x430, 8));       // no default: kept
}

TEST_F(SysValues, ReadsTheFactoryImage) {
    ASSERT_EQ(0, bringUp("factory"));
    char serial[SYSVAL_SERIAL_STR_SIZE] = {};
    ASSERT_EQ(0, BSP_GetSysValue(SYSVAL_SERIAL_STR, 0, serial));
    EXPECT_STREQ("2022123110110042", serial);

    uint32_t date = 0;
    ASSERT_EQ(0, BSP_GetSysValue(SYSVAL_PRODUCTION_DATE, 0, &date));
    // This is midnight UTC of the day in the serial number; its hour and minute, 10 and 11, are
    // not included.
    EXPECT_EQ(1672444800u, date);
    EXPECT_EQ(kUniqueId, get(SYSVAL_UNIQUEID, 0, 16));
    EXPECT_EQ((Bytes{1, 0}), get(SYSVAL_PRODUCTION_DATA, 0, 2));

    struct Case {
        eSysValue type;
        int id;
        int16_t value;
    };
    const Case kCases[] = {{SYSVAL_HW_VERSION, 0, 3},     {SYSVAL_TEMP_OFFSET, 0, 0},
                           {SYSVAL_TEMP_OFFSET, 1, 150},  {SYSVAL_TOUCH_OFFSET, 0, 30},
                           {SYSVAL_TOUCH_OFFSET, 1, 450}, {SYSVAL_TOUCH_OFFSET, 2, 30},
                           {SYSVAL_TOUCH_OFFSET, 3, 242}, {SYSVAL_TOUCH_OFFSET, 4, 1}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.id);
        int16_t value = -1;
        ASSERT_EQ(0, BSP_GetSysValue(c.type, c.id, &value));
        EXPECT_EQ(c.value, value);
    }
    // Covers the start as well as the reads: an intact image is not rewritten.
    EXPECT_TRUE(g_writes.empty());
}

TEST_F(SysValues, RepairsADamagedCopyFromTheOther) {
    ASSERT_EQ(0, bringUp("sysval-copy-b-damaged"));
    EXPECT_EQ(kSerial, get(SYSVAL_SERIAL, 0, 8));
    // A copy of the serial number is 8 data bytes and 2 CRC bytes, so copy B starts at 0x430 + 10
    // = 0x43A.
    EXPECT_EQ(eeprom(0x430, 10), eeprom(0x43A, 10));
}

// One bring-up per test: the storage layer keeps its ports for the process.
TEST_F(SysValues, RepairsADamagedCopyAFromCopyB) {
    ASSERT_EQ(0, bringUp("uid-copy-a-damaged"));
    EXPECT_EQ(kUniqueId, get(SYSVAL_UNIQUEID, 0, 16));
    Bytes copyA = kUniqueId;
    // With its two CRC bytes a copy is 18 long, which puts copy B at 0x40C + 18 = 0x41E.
    copyA.insert(copyA.end(), {0x9D, 0x9C});
    EXPECT_EQ(copyA, eeprom(0x40C, 18));
    EXPECT_EQ(copyA, eeprom(0x41E, 18));
}

TEST_F(SysValues, RefusesCopiesThatCannotBeTold) {
    // Changes the first byte of both copies from 0x07 to 0x06 and leaves the CRCs, so neither copy
    // can vouch for the other. The read fails with -2, leaves the buffer as it was and repairs
    // nothing.
    ASSERT_EQ(0, bringUp("factory", {{0x430, {0x06}}, {0x43A, {0x06}}}));
    Bytes untouched = get(SYSVAL_SERIAL, 0, 8, -2);
    EXPECT_EQ(Bytes(8, 0xAA), untouched);
    EXPECT_TRUE(g_writes.empty());
}

TEST_F(SysValues, RefusesValidCopiesThatDiffer) {
    // Copy B holds another serial with a valid CRC of its own.
    Bytes other = kSerial;
    other[7] = 0x2B;
    // Room for two copies of 8 + 2 bytes. Only the first 10 go into the image, over copy B, while
    // copy A keeps the factory serial.
    Bytes copies(20);
    ASSERT_EQ(0, dataToDoubleCRC(other.data(), 8, copies.data(), 20));
    ASSERT_EQ(0, bringUp("factory", {{0x43A, Bytes(copies.begin(), copies.begin() + 10)}}));
    testing::internal::CaptureStdout();
    get(SYSVAL_SERIAL, 0, 8, -2);
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find(
                                     "OH OH. the CRCs of the data lines match, but the data lines "
                                     "themself don't - what is going on here?!?\n"));
}

TEST_F(SysValues, WritesOnlyTheTouchCalibration) {
    ASSERT_EQ(0, bringUp("factory"));
    const uint16_t value = 0x0102;
    EXPECT_EQ(0, BSP_SetSysValue(SYSVAL_TOUCH_OFFSET, 2, &value));
    // Offset 2 lies at 0x47C + 2 * 2 = 0x480 and is stored low byte first, so 0x0102 becomes 02
    // 01.
    EXPECT_EQ((Bytes{0x02, 0x01}), eeprom(0x480, 2));
    g_writes.clear();
    EXPECT_EQ(-1, BSP_SetSysValue(SYSVAL_TEMP_OFFSET, 0, &value));
    EXPECT_EQ(-1, BSP_SetSysValue(SYSVAL_ADDRESS, 0, &value));
    EXPECT_TRUE(g_writes.empty());
}

TEST_F(SysValues, RefusesEveryReadAndWriteWhenNotUsable) {
    ASSERT_EQ(0, bringUp("factory"));
    // Takes the bit away after a good start. Even the software version and commit hash, which
    // other tests read without any EEPROM content, are then refused.
    HARDWARE_STATUS &= ~HW_STATUS_SYSVAL;
    uint8_t out[64] = {};
    for (eSysValue type :
         {SYSVAL_SERIAL, SYSVAL_HW_VERSION, SYSVAL_SW_VERSION, SYSVAL_SW_COMMIT_HASH}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(-1, BSP_GetSysValue(type, 0, out));
    }
    const Bytes before = eeprom(0x47C, 2);
    const uint8_t touch[2] = {0x12, 0x34};
    EXPECT_EQ(-1, BSP_SetSysValue(SYSVAL_TOUCH_OFFSET, 0, touch));
    EXPECT_TRUE(g_writes.empty());
    EXPECT_EQ(before, eeprom(0x47C, 2));
}

TEST_F(SysValues, DerivesTheSoftwareValues) {
    ASSERT_EQ(0, bringUp("factory"));
    uint32_t version = 0;
    ASSERT_EQ(0, BSP_GetSysValue(SYSVAL_SW_VERSION, 0, &version));
    EXPECT_EQ(0x00030000u, version);
    for (int id : {0, 5}) { // the revision answers every id
        char hash[SYSVAL_COMMIT_HASH_SIZE];
        // Filled with a visible character so that the comparison fails if the call does not write
        // the terminator.
        std::memset(hash, 'x', sizeof hash);
        ASSERT_EQ(0, BSP_GetSysValue(SYSVAL_SW_COMMIT_HASH, id, hash));
        EXPECT_STREQ(QOR_REVISION, hash);
    }
    get(SYSVAL_DEVICE_INFO, 0, 4, -1);
}

TEST_F(SysValues, ReadsDeviceTreeKeysInsideTheirFolder) {
    ASSERT_EQ(0, bringUp("factory"));
    // The temporary stream creates the file and closes it at once, leaving a key that exists but
    // holds no bytes.
    std::ofstream(m_root->file(std::string(kKeyFolder) + "empty"));
    struct Case {
        const char* key;
        int valueSize;
        const char* expected;
        int result;
    };
    // A size of 8 leaves room for seven characters and the terminator. A key that climbs out of
    // the folder, an empty key and a size of 0 are refused with the value left empty.
    const Case kCases[] = {
        {"serial", 50, "2022123110110042", 0},
        {"serial", 8, "2022123", 0}, // cut, but terminated
        {"missing", 50, "", -1},
        {"empty", 50, "", -1},
        {"../serial", 50, "", -1},
        {"", 50, "", -1},
        {"serial", 0, "", -1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.valueSize);
        char value[64] = {};
        strSysValueKeyValue entry = {c.key, value, c.valueSize};
        EXPECT_EQ(c.result, BSP_GetSysValue(SYSVAL_KEY_VALUE, 0, &entry));
        EXPECT_STREQ(c.expected, value);
    }
}

TEST(DoubleCrc, RoundTripsAndChecksLengths) {
    const Bytes data = {0x01, 0x00};
    Bytes copies(8);
    ASSERT_EQ(0, dataToDoubleCRC(data.data(), 2, copies.data(), 8));
    // Each copy is the 2 data bytes followed by their 2 CRC bytes, so the output needs 2 * (2 + 2)
    // = 8 bytes.
    EXPECT_EQ((Bytes{0x01, 0x00, 0xA6, 0xCA, 0x01, 0x00, 0xA6, 0xCA}), copies);
    Bytes out(2);
    EXPECT_EQ(0, doubleCRCToData(copies.data(), 8, out.data(), 2));
    EXPECT_EQ(data, out);
    // Lengths must fit that formula: 7 is too small for two copies, and 8 bytes of copies hold 2
    // data bytes, not 3.
    EXPECT_EQ(-1, dataToDoubleCRC(data.data(), 2, copies.data(), 7));
    EXPECT_EQ(-1, doubleCRCToData(copies.data(), 8, out.data(), 3));
}

} // namespace
