/*
 * Opens storage devices through a file or I2C port, checks the region table at their start and
 * binds logical areas to those regions. STORAGE_Init runs first: it fills the shared state and
 * strStorages, which the later accesses depend on. An area access is checked against its binding,
 * shifted by the region offset and passed to the device access, which finds the port and its
 * context. The header code uses the same device calls, so a storage must be open before its header
 * can be read or written.
 */
#include "storage.h"

#include "bsp_common.h"
#include "crc.h"
#include "port-storageFile.h"
#include "port-storageI2C.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

// Indexed by area number. A zeroed entry has size 0, which turns away any access of one byte or
// more until the area is bound.
strStorageArea strStorages[_STORAGE_END];

namespace {

// Codes of STORAGE_Init, added to the index of the failing storage.
constexpr int kErrUnknownType = -1000;
// The index is added to the code, so storage 2 failing here returns 2 - 2000 = -1998.
constexpr int kErrPortInit = -2000;
constexpr int kErrConvert = -3000;
constexpr int kErrHeaderStillBad = -4000;
constexpr int kErrHeaderWrite = -5000;
constexpr int kErrUpgradeStillBad = -6000;
constexpr int kErrUpgradeWrite = -7000;
constexpr int kErrTooSmall = -8000;
constexpr int kErrArea = -2;
constexpr int kErrStorage = -100;

// Header layout: magic, CRC, body size, then the body (version, region
// count and address size, the regions).
constexpr uint32_t kMagicAt = 0;
constexpr uint32_t kCrcAt = 2;
// The size counts the body only, not the five fixed bytes before it.
constexpr uint32_t kSizeAt = 4;
constexpr uint32_t kBodyAt = 5;
constexpr uint32_t kBodyRegionsAt = 2; // within the body
// A region slot is a two-byte offset followed by a two-byte size, both low byte first.
constexpr uint32_t kRegionBytes = 4;
constexpr size_t kMaxBodySize = 255; // the body size is one byte

// The two tables are kept as pointers into the caller's configuration, so they must outlive every
// access. The vectors run in parallel and are indexed by storage id; a null context marks a
// storage whose port is not open.
struct StorageState {
    const strStorageDefinition* storages = nullptr;
    int numStorages = 0;
    const strAreaDefinition* areas = nullptr;
    int numAreas = 0;
    std::vector<void*> contexts;
    // The port that opened each context, to release it on the next init.
    std::vector<const strStorageFunctions*> openedBy;
#ifdef QOR_TEST_BUILD
    std::atomic<tStorageWriteSpy> writeSpy{nullptr};
#endif
};

StorageState& state() {
    // Allocated once and never deleted, so no destructor takes the state away while the process is
    // exiting.
    static StorageState* storage = new StorageState;
    return *storage;
}

const strStorageFunctions* portOf(const strStorageDefinition& definition) {
    switch (definition.type) {
    case eStorageTypeFile:
        return &storageFunctionsFile;
    case eStorageTypeI2Cdev:
        return &storageFunctionsI2C;
    default:
        return nullptr;
    }
}

// The storage of id with its port, or null.
const strStorageDefinition* storageOf(int id) {
    // A null context also covers storages that STORAGE_Init did not reach after an earlier one
    // failed, so they are refused instead of being passed to a port.
    const StorageState& s = state();
    if (id < 0 || id >= s.numStorages || static_cast<size_t>(id) >= s.contexts.size() ||
        s.contexts[id] == nullptr || portOf(s.storages[id]) == nullptr) {
        return nullptr;
    }
    return &s.storages[id];
}

// Low byte first: the bytes 0x34, 0x12 give 0x1234.
uint16_t readLe16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

void writeLe16(uint8_t* bytes, uint32_t value) {
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
}

// Both ranges exclude their end, so ranges that only touch do not overlap: address 10 with length
// 5 ends at 15 and misses a range starting at 15. The sums are 64 bits wide because start plus
// length can exceed 32 bits.
bool overlaps(uint32_t addr, uint32_t len, const strSoftwareWriteProtectArea& range) {
    uint64_t end = static_cast<uint64_t>(addr) + len;
    uint64_t rangeEnd = static_cast<uint64_t>(range.start) + range.len;
    return addr < rangeEnd && range.start < end;
}

bool isWriteProtected(const strStorageDefinition& definition, uint32_t addr, uint32_t len) {
    const strSoftwareWriteProtect* protect = definition.swWriteProtect;
    if (protect == nullptr) {
        return false;
    }
    for (int i = 0; i < protect->numOfAreas; ++i) {
        if (overlaps(addr, len, protect->areas[i])) {
            return true;
        }
    }
    return false;
}

// The device size the regions of a header must fit in.
uint64_t deviceSize(const strStorageDefinition& definition) {
    return portOf(definition)->size(state().contexts[definition.id]);
}

// The bytes the definition's regions need on the device.
uint64_t layoutNeeds(const strStorageDefinition& definition) {
    uint64_t needed = 0;
    for (int r = 0; r < definition.numberOfRegions; ++r) {
        const strRegionDefinition& region = definition.regions[r];
        // Takes the furthest region end, not the sum of sizes, so gaps count too. Regions at 256
        // with 100 bytes and at 512 with 64 bytes need 576 bytes.
        needed = std::max(needed, static_cast<uint64_t>(region.offset) + region.size);
    }
    return needed;
}

const char* deviceName(const strStorageDefinition& definition) {
    return definition.type == eStorageTypeI2Cdev ? definition.params.i2c.device
                                                 : definition.params.file.filename;
}

// True when the device holds the definition's layout; else says so. A
// short device is left as it is: writing a header would not make it fit.
bool holdsTheLayout(const strStorageDefinition& definition) {
    // A port that reports 0 for an unknown size fails here as soon as the layout needs any byte.
    uint64_t size = deviceSize(definition);
    uint64_t needed = layoutNeeds(definition);
    if (size >= needed) {
        return true;
    }
    std::printf("storage: %s holds %llu bytes, the layout needs %llu; settings will not be "
                "kept\n",
                deviceName(definition), static_cast<unsigned long long>(size),
                static_cast<unsigned long long>(needed));
    return false;
}

// A header is sound when its body matches the CRC and describes regions that
// exist on the device and cover every area row of this storage.
bool regionsAreSound(const strStorageDefinition& definition, const strStorageHeader& header) {
    uint64_t size = deviceSize(definition);
    for (int r = 0; r < header.numberOfRegions; ++r) {
        const strRegionDefinition& region = header.regions[r];
        if (static_cast<uint64_t>(region.offset) + region.size > size) {
            return false;
        }
    }
    const StorageState& s = state();
    // bindAreas later indexes the header's regions with these region ids unchecked, so an id
    // outside the table has to be rejected here.
    for (int a = 0; a < s.numAreas; ++a) {
        const strAreaDefinition& row = s.areas[a];
        if (row.storageId == definition.id &&
            (row.regionId < 0 || row.regionId >= header.numberOfRegions)) {
            return false;
        }
    }
    return true;
}

// 0 valid; -2 wrong magic; -1 wrong CRC or a body that makes no sense.
int readHeader(const strStorageDefinition& definition, strStorageHeader* header) {
    std::memset(header, 0, sizeof(*header));
    uint8_t fixed[kBodyAt] = {}; // a failed read shows as a bad magic or CRC
    (void)STORAGE_Read(definition.id, kMagicAt, sizeof(fixed), fixed);
    if (fixed[0] != STORAGE_MAGIC_0 || fixed[1] != STORAGE_MAGIC_1) {
        return -2;
    }
    std::memcpy(header->magic, fixed, sizeof(header->magic));
    header->crc = readLe16(fixed + kCrcAt);
    header->size = fixed[kSizeAt];
    if (header->size == 0) {
        return -1;
    }
    uint8_t body[kMaxBodySize] = {};
    (void)STORAGE_Read(definition.id, kBodyAt, header->size, body);
    // The CRC covers just the body, and is checked before any field of it is interpreted.
    if (CRC16_Calc(body, header->size) != header->crc) {
        return -1;
    }
    header->version = body[0];
    int regions = body[1] & 0x0F;
    header->regionsAddressSize = static_cast<uint8_t>(body[1] >> 4);
    // The size must match the region count exactly: 3 regions need 4 * 3 + 2 = 14 bytes. The count
    // comes from four bits, so it is at most 15 and fits the regions array.
    if (header->regionsAddressSize != STORAGE_REGION_ADDRESS_SIZE ||
        header->size != kRegionBytes * regions + 2) {
        return -1;
    }
    header->numberOfRegions = regions;
    for (int r = 0; r < regions; ++r) {
        const uint8_t* slot = body + kBodyRegionsAt + kRegionBytes * r;
        // The device stores no region id; the position of the slot is the id.
        header->regions[r] = {r, readLe16(slot), readLe16(slot + 2)};
    }
    return regionsAreSound(definition, *header) ? 0 : -1;
}

// Writes the header that the definition describes; areas stay untouched.
int writeHeader(const strStorageDefinition& definition) {
    int regions = definition.numberOfRegions;
    BSP_ASSERT(regions >= 0 && regions <= STORAGE_MAX_HEADER_REGIONS);
    BSP_ASSERT(definition.regionsAddressSize == STORAGE_REGION_ADDRESS_SIZE);
    uint8_t image[STORAGE_HEADER_SIZE];
    // The whole header area is written, so the bytes after the last region slot become 0xFF.
    std::memset(image, 0xFF, sizeof(image));
    image[0] = STORAGE_MAGIC_0;
    image[1] = STORAGE_MAGIC_1;
    uint8_t* body = image + kBodyAt;
    body[0] = definition.version;
    // The count goes in the low four bits and the address size in the high four: 3 regions with
    // 2-byte addresses give 0x23.
    body[1] = static_cast<uint8_t>((regions & 0x0F) | definition.regionsAddressSize << 4);
    for (int r = 0; r < regions; ++r) {
        const strRegionDefinition& region = definition.regions[r];
        BSP_ASSERT(region.regionId >= 0 && region.regionId < regions);
        BSP_ASSERT(region.offset <= 0xFFFF && region.size <= 0xFFFF);
        // The slot is chosen by region id, not by place in the table, because readHeader takes the
        // id from the slot position.
        uint8_t* slot = body + kBodyRegionsAt + kRegionBytes * region.regionId;
        writeLe16(slot, region.offset);
        writeLe16(slot + 2, region.size);
    }
    uint8_t size = static_cast<uint8_t>(kRegionBytes * regions + 2);
    image[kSizeAt] = size;
    writeLe16(image + kCrcAt, CRC16_Calc(body, size));
    // This passes the software write protection like any other write, so a protected range within
    // the header area makes it fail.
    return STORAGE_Write(definition.id, 0, sizeof(image), image);
}

// Rewrites the header when it is bad or older than the definition.
int settleHeader(const strStorageDefinition& definition, int index, strStorageHeader* header) {
    if (readHeader(definition, header) != 0) {
        if (writeHeader(definition) != 0) {
            return index + kErrHeaderWrite;
        }
        // Reading back proves that the device kept the header, and fills the copy that bindAreas
        // uses.
        if (readHeader(definition, header) != 0) {
            return index + kErrHeaderStillBad;
        }
    }
    // Only an older header is replaced. With version 3 on the device and 2 in the definition, the
    // device's header stays and its regions are used. Just the header is rewritten; area contents
    // are not moved to changed offsets.
    if (header->version < definition.version) {
        if (writeHeader(definition) != 0) {
            return index + kErrUpgradeWrite;
        }
        if (readHeader(definition, header) != 0) {
            return index + kErrUpgradeStillBad;
        }
    }
    return 0;
}

void bindAreas(const strStorageDefinition& definition, const strStorageHeader& header) {
    const StorageState& s = state();
    for (int a = 0; a < s.numAreas; ++a) {
        const strAreaDefinition& row = s.areas[a];
        if (row.storageId != definition.id) {
            continue;
        }
        // Offsets and sizes come from the header on the device, which may differ from the
        // definition when its version is the same or newer.
        const strRegionDefinition& region = header.regions[row.regionId];
        STORAGE_SetAreaDefinition(row.area, definition.id, region.offset, region.size);
    }
}

int initStorage(const strStorageDefinition& definition, int index) {
    const strStorageFunctions* port = portOf(definition);
    if (port == nullptr) {
        return index + kErrUnknownType;
    }
    // Contexts are stored by index but looked up by id, so the two must be equal.
    BSP_ASSERT(definition.id == index);
    BSP_ASSERT(definition.numberOfRegions <= STORAGE_MAX_REGIONS);
    BSP_ASSERT(definition.numberOfRegions <= STORAGE_MAX_HEADER_REGIONS);
    if (port->init(&definition, &state().contexts[index]) != 0) {
        return index + kErrPortInit;
    }
    // Recorded before the steps that can still fail, so the next STORAGE_Init can release this
    // port even then.
    state().openedBy[index] = port;
    // The hook runs once the port is open, so it can use the device calls with this id, and before
    // the header is judged or rewritten, so it still finds the old contents.
    if (definition.convert != nullptr && definition.convert(definition.id) != 0) {
        return index + kErrConvert;
    }
    if (!holdsTheLayout(definition)) {
        return index + kErrTooSmall;
    }
    strStorageHeader header;
    int result = settleHeader(definition, index, &header);
    if (result != 0) {
        return result;
    }
    bindAreas(definition, header);
    return 0;
}

// The area's binding when [addr, addr + len) lies within it, else null.
const strStorageArea* boundArea(int area, uint32_t addr, uint32_t len) {
    if (area < 0 || area >= _STORAGE_END) {
        return nullptr;
    }
    const strStorageArea& binding = strStorages[area];
    // An unbounded area skips the range check; the access is left to the device functions.
    if (binding.size == STORAGE_AREA_UNBOUNDED) {
        return &binding;
    }
    // Testing the length first keeps the subtraction from wrapping, and no sum of address and
    // length can overflow. With size 100 and length 20, address 80 is the last one accepted.
    if (len > binding.size || addr > binding.size - len) {
        return nullptr;
    }
    return &binding;
}

// Closes the ports a previous STORAGE_Init opened.
void releasePorts(StorageState* s) {
    for (size_t i = 0; i < s->contexts.size(); ++i) {
        if (s->contexts[i] != nullptr) {
            // Uses the port recorded at opening, since the definition table may have changed since
            // then.
            s->openedBy[i]->release(s->contexts[i]);
        }
    }
    s->contexts.clear();
    s->openedBy.clear();
}

} // namespace

int STORAGE_Init(const strStorageConfig* config) {
    BSP_ASSERT(config != nullptr);
    StorageState& s = state();
    // Must come before the vectors are refilled, or the open contexts would be lost.
    releasePorts(&s);
    s.storages = config->storages;
    s.numStorages = config->numStorages;
    s.areas = config->areas;
    s.numAreas = config->numAreas;
    s.contexts.assign(static_cast<size_t>(s.numStorages > 0 ? s.numStorages : 0), nullptr);
    s.openedBy.assign(s.contexts.size(), nullptr);
    std::memset(strStorages, 0, sizeof(strStorages));
    // The flag stays clear until every storage has come up.
    HARDWARE_STATUS &= ~HW_STATUS_STORAGE;
    for (int i = 0; i < s.numStorages; ++i) {
        int result = initStorage(s.storages[i], i);
        if (result != 0) {
            // Stops at the first failure. Storages before it stay open and bound, while later ones
            // have no context and answer -100.
            return result;
        }
    }
    HARDWARE_STATUS |= HW_STATUS_STORAGE;
    return 0;
}

int STORAGE_ReadArea(int area, uint32_t addr, uint32_t len, void* data) {
    const strStorageArea* binding = boundArea(area, addr, len);
    if (binding == nullptr) {
        return kErrArea;
    }
    // An area address becomes a device address here: address 4 in a region at 256 reads device
    // address 260.
    return STORAGE_Read(binding->storageIndex, binding->offset + addr, len, data);
}

int STORAGE_WriteArea(int area, uint32_t addr, uint32_t len, const void* data) {
    const strStorageArea* binding = boundArea(area, addr, len);
    if (binding == nullptr) {
        return kErrArea;
    }
    return STORAGE_Write(binding->storageIndex, binding->offset + addr, len, data);
}

int STORAGE_Read(int id, uint32_t addr, uint32_t len, void* data) {
    const strStorageDefinition* definition = storageOf(id);
    if (definition == nullptr) {
        return kErrStorage;
    }
    return portOf(*definition)->read(state().contexts[id], addr, len, data);
}

int STORAGE_Write(int id, uint32_t addr, uint32_t len, const void* data) {
    const strStorageDefinition* definition = storageOf(id);
    if (definition == nullptr) {
        return kErrStorage;
    }
    // A single protected byte refuses the entire write; nothing is written in part.
    if (isWriteProtected(*definition, addr, len)) {
        std::printf("storage.c: tried writing to write protected memory %d-%d\n",
                    static_cast<int>(addr), static_cast<int>(addr + len));
        return kErrStorage;
    }
#ifdef QOR_TEST_BUILD
    tStorageWriteSpy spy = state().writeSpy.load();
    if (spy != nullptr) {
        spy(id, addr, len);
    }
#endif
    return portOf(*definition)->write(state().contexts[id], addr, len, data);
}

int STORAGE_Erase(int id) {
    const strStorageDefinition* definition = storageOf(id);
    if (definition == nullptr) {
        return kErrStorage;
    }
    return portOf(*definition)->erase(state().contexts[id]);
}

void STORAGE_SetAreaDefinition(int area, int storageIndex, uint32_t offset, uint32_t size) {
    BSP_ASSERT(area >= 0 && area < _STORAGE_END);
    strStorages[area] = {storageIndex, offset, size};
    // Signals that the system values area has a binding, whether it was made by bindAreas or by
    // hand.
    if (area == STORAGE_SYSVAL) {
        HARDWARE_STATUS |= HW_STATUS_SYSVAL;
    }
}

#ifdef QOR_TEST_BUILD
void STORAGE_TestSetWriteSpy(tStorageWriteSpy spy) { state().writeSpy.store(spy); }
#endif
