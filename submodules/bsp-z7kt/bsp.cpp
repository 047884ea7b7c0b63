/*
 * Brings the board up and answers its control calls, with the tables that describe the hardware
 * kept here as constants. BSP_Init hands those tables to the modules in a fixed order and drops
 * each result, so a module that fails does not stop the ones after it. BSP_Ioctl passes most
 * requests to a small helper that checks the untyped argument and copies the answer through it. A
 * reset runs in steps: print the reason, run the registered flush, empty stdout, then call the
 * hook that ends the process. Hook and flush are atomics, so they can be replaced while other
 * threads run.
 */
#include "bsp.h"

#include "SysValues.h"
#include "backlight.h"
#include "bspPath.h"
#include "gpio.h"
#include "i2c.h"
#include "led.h"
#include "spi.h"
#include "touch.h"
#include "bsp_utils.h"
#include "sensor.h"
#include "watchdog.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// Software version of the application data.
extern const uint32_t SoftwareVersion;

namespace {

constexpr const char* kHostnameFile = "/etc/hostname";
constexpr const char* kBacklightPath = "/sys/class/backlight/backlight";
constexpr int kBacklightLevels = 10;
constexpr int kLedRows = 2;
constexpr tStorageVersion kEepromLayoutVersion = 1;

// Regions of the EEPROM behind its header: system values, then the user area.
const strRegionDefinition regionsEeprom[] = {
    {0, 0x400, 0x400},
    {1, 0x800, 0x1800},
};

// numberOfRegions is written by hand and must follow regionsEeprom. The regions adjoin: the first
// ends at 0x400 + 0x400 = 0x800, where the second begins.
const strStorageDefinition s_storages[] = {
    {
        .id = 0,
        .version = kEepromLayoutVersion,
        .type = eStorageTypeFile,
        .params = {.file = {"/sys/bus/i2c/devices/0-0050/eeprom", eStorageFileType_EEPROM,
                            STORAGE_NO_WRITE_PROTECT_GPIO}},
        .swWriteProtect = nullptr,
        .convert = nullptr,
        .regions = regionsEeprom,
        .numberOfRegions = 2,
        .regionsAddressSize = STORAGE_REGION_ADDRESS_SIZE,
    },
};

// The last column picks the region, 0 for system values and 1 for the user area, so reordering
// regionsEeprom would swap the two.
const strAreaDefinition s_areas[] = {
    {STORAGE_SYSVAL, 0, 0},
    {STORAGE_USER, 0, 1},
};

[[noreturn]] void defaultResetHook(const char*) {
    // _exit: safe from any thread, and no static destructor runs under live tasks.
    _exit(1);
}

// Never null, because BSP_SetResetHook turns null into the default; reset therefore calls it
// unchecked.
std::atomic<tBspResetHook> resetHook{defaultResetHook};
// May be null, unlike the hook. reset loads it once into a local, so the test and the call see the
// same value.
std::atomic<tBspResetFlush> resetFlush{nullptr};
#ifdef QOR_TEST_BUILD
std::atomic<tBspGethostname> gethostnameQuery{gethostname};
// One slot for each value of a uint8_t, so any command is a valid index, known or not.
std::array<std::atomic<int>, 256> callCounts{};
// The start-up reason BSP_GET_STARTUP_REASON reports; -1: none (no answer).
std::atomic<int> testStartupReason{STARTUP_SW_RESET};

int queryHostname(char* name, size_t len) { return gethostnameQuery.load()(name, len); }
#else
int queryHostname(char* name, size_t len) { return gethostname(name, len); }
#endif

int reset(const char* reason) {
    if (reason != nullptr) {
        std::printf("Exiting because of %s.\n", reason);
    }
    tBspResetFlush flush = resetFlush.load();
    if (flush != nullptr) {
        // Runs on the calling thread while the process is still whole, so it must return for the
        // reset to go on.
        flush();
    }
    // _exit does not write out stdio buffers; without this the reason could be lost when stdout is
    // a file or a pipe.
    std::fflush(stdout);
    resetHook.load()(reason);
    return 0; // only reached through a test hook
}

int storeSoftwareVersion(void* args) {
    if (args == nullptr) {
        return 1;
    }
    // memcpy puts no alignment demand on args; the caller provides four bytes.
    std::memcpy(args, &SoftwareVersion, sizeof(uint32_t));
    return 0;
}

// Stores a pointer, not the text: args must point to a const char*. The string is static, so it
// stays valid and must not be freed.
int storeCpuName(void* args) {
    if (args == nullptr) {
        return 1;
    }
    const char* name = cpu_z7kt;
    std::memcpy(args, &name, sizeof(name));
    return 0;
}

// Changes only the file. BSP_GETHOSTNAME asks the running system instead, so it does not report
// the new name merely because this call succeeded.
int setHostname(const char* name) {
    if (name == nullptr) {
        return 1;
    }
    // O_TRUNC drops the old name first, so a shorter new name leaves no tail of the old one.
    int fd = bsp_open(kHostnameFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return -1;
    }
    size_t length = std::strlen(name);
    int written = write_secure(fd, name, length);
    close(fd);
    // A short write counts as a failure, not only an error result.
    return written == static_cast<int>(length) ? 0 : -1;
}

// The caller's buffer needs the full BSP_HOSTNAME_SIZE bytes: the last one is written even when
// the query fails.
int getHostname(char* name) {
    if (name == nullptr) {
        return 1;
    }
    int result = queryHostname(name, BSP_HOSTNAME_SIZE);
    name[BSP_HOSTNAME_SIZE - 1] = '\0'; // a name that fills the buffer comes back unterminated
    return result;
}

int storeStartupReason(void* args) {
    if (args == nullptr) {
        return 1;
    }
#ifdef QOR_TEST_BUILD
    // A negative test value gives the same 1 as a null argument and leaves args unwritten.
    if (testStartupReason.load() < 0) {
        return 1;
    }
    const uint32_t reason = static_cast<uint32_t>(testStartupReason.load());
#else
    const uint32_t reason = STARTUP_SW_RESET; // this board cannot tell the real reason
#endif
    std::memcpy(args, &reason, sizeof(reason));
    return 0;
}

} // namespace

// The counts 1 and 2 are written by hand: a row added to s_storages or s_areas is not seen until
// they are raised. The extern declaration in bsp.h gives this const object and the tables below
// external linkage.
const strStorageConfig storageDefinition = {s_storages, 1, s_areas, 2};
const char cpu_z7kt[] = "Z7KT";

// The front LEDs, neither inverted.
const sLEDDescriptor leds[] = {
    {"/sys/class/leds/front_green", 0, 0, 0},
    {"/sys/class/leds/front_red", 1, 0, 0},
};

// The touch framework keeps pointers to these rows, so the table needs static storage.
const strTouchDefinition touch[] = {
    {eTouchIdLocalDisplay, "Local Display", eTouchTypeLibInputResistive},
};

namespace {
// The LM90's hwmon folders at its two possible addresses.
constexpr const char* kLm90At4c = "/sys/bus/i2c/devices/0-004c/hwmon/hwmon0";
// A file row carries both folders at once, while the I2C rows carry one address each; that is why
// each LM90 id has one file row and two I2C rows.
constexpr const char* kLm90At4d = "/sys/bus/i2c/devices/0-004d/hwmon/hwmon0";
constexpr strI2CDefinition kLm90I2c4c = {0, 0x4C};
constexpr strI2CDefinition kLm90I2c4d = {0, 0x4D};
} // namespace

// The on-board sensors; rows of one id are fall-backs in this order.
const strSensorDefinition sensors[] = {
    {SENSOR_HDC1080, "HDC1080", eSensorTypeHDC1080, eInterfaceFile,
     "/sys/bus/i2c/devices/0-0040/iio:device0", nullptr, nullptr},
    {SENSOR_LM90_EXT, "LM90Ext", eSensorTypeLM90External, eInterfaceFile, kLm90At4c, kLm90At4d,
     nullptr},
    {SENSOR_LM90_EXT, "LM90Ext", eSensorTypeLM90External, eInterfaceI2C, &kLm90I2c4c, nullptr,
     nullptr},
    {SENSOR_LM90_EXT, "LM90Ext", eSensorTypeLM90External, eInterfaceI2C, &kLm90I2c4d, nullptr,
     nullptr},
    {SENSOR_LM90_INT, "LM90Int", eSensorTypeLM90Internal, eInterfaceFile, kLm90At4c, kLm90At4d,
     nullptr},
    {SENSOR_LM90_INT, "LM90Int", eSensorTypeLM90Internal, eInterfaceI2C, &kLm90I2c4c, nullptr,
     nullptr},
    {SENSOR_LM90_INT, "LM90Int", eSensorTypeLM90Internal, eInterfaceI2C, &kLm90I2c4d, nullptr,
     nullptr},
};
// Derived from the array, so adding a sensor row needs no change here.
const int numSensors = sizeof(sensors) / sizeof(sensors[0]);

namespace {
// Default of the rows that start at zero: the longest is the production data.
const uint8_t kZeroDefault[8] = {};
// Positions and sizes of the system values behind their header.
const strSysValue mySysvalues[] = {
    {0, 0, 4, SYSVAL_PRODUCTION_DATE, 0, 0, nullptr},
    {0, 4, 36, SYSVAL_UNIQUEID, 0, 1, nullptr},
    {0, 40, 20, SYSVAL_SERIAL, 0, 1, nullptr},
    {0, 60, 2, SYSVAL_HW_VERSION, 0, 0, kZeroDefault},
    {0, 62, 2, SYSVAL_TEMP_OFFSET, 0, 0, kZeroDefault},
    {0, 64, 2, SYSVAL_TEMP_OFFSET, 1, 0, kZeroDefault},
    {0, 66, 50, SYSVAL_DEVICE_NAME, 0, 0, nullptr},
    {0, 116, 2, SYSVAL_TOUCH_OFFSET, 0, 0, kZeroDefault},
    {0, 118, 2, SYSVAL_TOUCH_OFFSET, 1, 0, kZeroDefault},
    {0, 120, 2, SYSVAL_TOUCH_OFFSET, 2, 0, kZeroDefault},
    {0, 122, 2, SYSVAL_TOUCH_OFFSET, 3, 0, kZeroDefault},
    {0, 124, 2, SYSVAL_TOUCH_OFFSET, 4, 0, kZeroDefault},
    {0, 126, 8, SYSVAL_PRODUCTION_DATA, 0, 1, kZeroDefault},
};
} // namespace

// The rows of mySysvalues lie without gaps: the serial starts at 4 + 36 = 40 and the last row ends
// at 126 + 8 = 134. Resizing a row means moving all later ones, and values already stored at the
// old positions would then be read wrongly.
const strSysValueDefinition sysvaluesDefinition = {
    0, mySysvalues, static_cast<int>(sizeof(mySysvalues) / sizeof(mySysvalues[0])), 0, 8};

// GPIO, SPI and I2C are given no rows on this board. The result is 0 whatever the modules answer,
// so callers cannot detect a failed module from it.
int BSP_Init() {
    // Storage first: the system values live in a storage area, and the
    // sensors read their production offsets from the system values.
    (void)STORAGE_Init(&storageDefinition);
    (void)SYSVAL_Init(&sysvaluesDefinition);
    (void)GPIO_Init(nullptr, 0);
    (void)SPI_Init(nullptr, 0);
    (void)I2C_Init(nullptr, 0);
    (void)SENSOR_Init(sensors, numSensors);
    (void)BACKLIGHT_Init(kBacklightPath, kBacklightLevels);
    (void)LED_Init(kLedRows, leds);
    (void)TOUCH_Init(touch, static_cast<int>(sizeof(touch) / sizeof(touch[0])));
    std::printf("BSP_Init: enabled hardware=%x\n", HARDWARE_STATUS);
    return 0;
}

int BSP_Ioctl(uint8_t command, void* args) {
#ifdef QOR_TEST_BUILD
    // Counted before the dispatch, so unknown and failing requests count too.
    ++callCounts[command];
#endif
    switch (command) {
    case BSP_RESET:
        // The reason is optional: null prints no message and reaches the hook as null.
        return reset(static_cast<const char*>(args));
    case BSP_GETSOFTWAREVERSION:
        return storeSoftwareVersion(args);
    case BSP_GETCPUNAME:
        return storeCpuName(args);
    case BSP_WDHEARTBEAT:
        (void)WDOG_Refresh(); // without an enabled watchdog the heartbeat does nothing
        return 0;
    case BSP_WDENABLE:
        // Unlike the heartbeat, enabling passes the watchdog's own result to the caller.
        return WDOG_Init();
    case BSP_SETHOSTNAME:
        return setHostname(static_cast<const char*>(args));
    case BSP_GETHOSTNAME:
        return getHostname(static_cast<char*>(args));
    case BSP_GET_STARTUP_REASON:
        return storeStartupReason(args);
    default:
        return -1;
    }
}

int PIEZO_Ioctl(uint8_t, uint32_t) { return 1; }

int8_t storeTemp(uint8_t) { return -1; }

int8_t startTempConversion(uint8_t) { return -1; }

void BSP_SetResetHook(tBspResetHook hook) {
    // Null restores the default instead of being stored, which keeps the hook callable at any
    // time.
    resetHook.store(hook != nullptr ? hook : defaultResetHook);
}

void BSP_SetResetFlush(tBspResetFlush flush) { resetFlush.store(flush); }

#ifdef QOR_TEST_BUILD
int BSP_TestCallCount(uint8_t request) { return callCounts[request].load(); }

void BSP_TestResetCallCounts() {
    // The counters are cleared one by one, not in one step, so a call made meanwhile may stay
    // counted.
    for (auto& count : callCounts) {
        count.store(0);
    }
}

void BSP_TestSetGethostname(tBspGethostname query) {
    // Null falls back to the system call, so queryHostname needs no null check.
    gethostnameQuery.store(query != nullptr ? query : gethostname);
}

void BSP_TestSetStartupReason(int reason) { testStartupReason.store(reason); }
#endif
