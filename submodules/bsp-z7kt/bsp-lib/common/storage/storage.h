#pragma once
// Non-volatile memory as numbered logical areas. A storage device begins with
// a checksummed header holding a table of regions; at start-up each logical
// area is bound to one region of one device, and every area access is
// bounded by that region.

#include <cstdint>

// Logical areas.
enum eStorageArea {
    STORAGE_TEMPCOMP_RUNTIME = 0,
    STORAGE_SYSVAL = 1, // factory system values
    STORAGE_USER = 2,   // persistent variables
    STORAGE_BME_STATE = 3,
    STORAGE_SC1232AR3_MOTION_CALIB = 4,
    _STORAGE_END = 5, // the number of areas
};

// Layout version of a storage header.
typedef uint8_t tStorageVersion;

enum eStorageType {
    eStorageTypeNone = 0,
    eStorageTypeFile = 1,
    eStorageTypeI2Cdev = 2,
};

enum eStorageFileType {
    eStorageFileType_EEPROM = 0, // an existing EEPROM file, written synchronously
    eStorageFileType_FILE = 1,   // a plain file, created when missing
};

// Size of the device path buffers of the definitions.
constexpr unsigned STORAGE_PATH_SIZE = 255;
// The most regions a definition may give (the header stores the count in 4 bits).
constexpr int STORAGE_MAX_REGIONS = 20;
constexpr int STORAGE_MAX_HEADER_REGIONS = 15;
// Bytes per region offset and size in the header.
constexpr uint8_t STORAGE_REGION_ADDRESS_SIZE = 2;
// GPIO number meaning "no write-protect pin".
constexpr uint8_t STORAGE_NO_WRITE_PROTECT_GPIO = 0xFF;

struct strStorageParamsFile {
    char filename[STORAGE_PATH_SIZE];
    eStorageFileType type;
    uint8_t writeProtectGPIO;
};

struct strStorageParamsI2Cdev {
    char device[STORAGE_PATH_SIZE]; // the i2c-dev path
    uint8_t address;                // 7-bit bus address
    char bit8;                      // non-zero: one address byte, else two (high byte first)
    unsigned pagesize;              // bytes per page, a power of two
    unsigned size;                  // bytes of the device
};

union uStorageParams {
    strStorageParamsFile file;
    strStorageParamsI2Cdev i2c;
};

struct strSoftwareWriteProtectArea {
    uint32_t start;
    uint32_t len;
};

struct strSoftwareWriteProtect {
    const strSoftwareWriteProtectArea* areas;
    int numOfAreas;
};

struct strRegionDefinition {
    int regionId;
    uint32_t offset;
    uint32_t size;
};

struct strStorageDefinition {
    int id; // index into the storage table
    tStorageVersion version;
    eStorageType type;
    uStorageParams params;
    const strSoftwareWriteProtect* swWriteProtect; // null: none
    int (*convert)(int id);                        // run after the port opened; non-zero fails
    const strRegionDefinition* regions;
    int numberOfRegions;
    uint8_t regionsAddressSize;
};

struct strAreaDefinition {
    eStorageArea area;
    int storageId;
    int regionId;
};

struct strStorageConfig {
    const strStorageDefinition* storages;
    int numStorages;
    const strAreaDefinition* areas;
    int numAreas;
};

// Binding of one logical area; size 0 refuses every access, 0xFFFFFFFF is unbounded.
struct strStorageArea {
    int storageIndex;
    uint32_t offset;
    uint32_t size;
};
constexpr uint32_t STORAGE_AREA_UNBOUNDED = 0xFFFFFFFF;

// A storage header as read from a device.
struct strStorageHeader {
    char magic[2];
    uint16_t crc;
    uint8_t version;
    uint8_t size;
    strRegionDefinition regions[STORAGE_MAX_REGIONS];
    int numberOfRegions;
    uint8_t regionsAddressSize;
};

// A storage port: 0 on success from each function.
struct strStorageFunctions {
    int (*init)(const strStorageDefinition* definition, void** context);
    int (*read)(void* context, uint32_t addr, uint32_t len, void* data);
    int (*write)(void* context, uint32_t addr, uint32_t len, const void* data);
    int (*erase)(void* context);
    uint64_t (*size)(void* context); // bytes of the device; 0 when unknown
    void (*release)(void* context);  // closes the device and frees the context
};

// The area bindings; read-only after STORAGE_Init.
extern strStorageArea strStorages[_STORAGE_END];

// Brings the storages of config up and binds their areas; the ports of an
// earlier call are released first. 0, or a negative
// code naming the storage i that failed: i - 1000 unknown type, i - 2000 port,
// i - 3000 convert hook, i - 5000 / i - 4000 header write / still bad,
// i - 7000 / i - 6000 upgrade write / still bad, i - 8000 device smaller
// than the definition's regions (nothing written). A device that cannot be
// opened or is too small is reported on standard output.
int STORAGE_Init(const strStorageConfig* config);

// Area accesses, addr relative to the area. 0; -2 for an unknown or unbound
// area or an access outside it; else as STORAGE_Read / STORAGE_Write.
int STORAGE_ReadArea(int area, uint32_t addr, uint32_t len, void* data);
int STORAGE_WriteArea(int area, uint32_t addr, uint32_t len, const void* data);

// Device accesses. 0; -100 for an unknown storage or a write touching a
// write-protected range; else the port's code.
int STORAGE_Read(int id, uint32_t addr, uint32_t len, void* data);
int STORAGE_Write(int id, uint32_t addr, uint32_t len, const void* data);
// Sets the whole device to 0xFF. 0, -100, or the port's code.
int STORAGE_Erase(int id);

// Binds one area by hand.
void STORAGE_SetAreaDefinition(int area, int storageIndex, uint32_t offset, uint32_t size);

#ifdef QOR_TEST_BUILD
// Test seams. The write spy sees every device write that reaches a port
// (null: none).
typedef void (*tStorageWriteSpy)(int id, uint32_t addr, uint32_t len);
void STORAGE_TestSetWriteSpy(tStorageWriteSpy spy);
// Simulates a power cut: once bytes more bytes have reached a file device,
// the port writes only that prefix of the current write and ends the process
// with status 0, as a power loss would. -1 disarms it.
void STORAGE_TestSetPowerCut(long bytes);
#endif

// Header format, used to build and check device images.
constexpr uint32_t STORAGE_HEADER_SIZE = 254;
constexpr uint8_t STORAGE_MAGIC_0 = 0xEC;
constexpr uint8_t STORAGE_MAGIC_1 = 0x11;
