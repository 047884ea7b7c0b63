#include "SysValues.h"

#include "bsp.h"
#include "bspPath.h"
#include "bsp_common.h"
#include "doubleCrc.h"
#include "storage.h"
#include "version.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// Magic of the system-value header.
constexpr uint8_t _sysvalMagic[2] = {0x18, 0x03};
constexpr unsigned kMagicSize = 2;
constexpr unsigned kVersionOffset = 2;
constexpr unsigned kMinHeaderSize = 4;
// Stored version of an area that was never written.
constexpr tSysvalVersion kVersionUnwritten = 0xFFFF;
// Bytes of one CRC, and of the copies' CRCs together.
constexpr unsigned kCrcSize = 2;
// Largest stored row, for the double-CRC buffer.
constexpr unsigned kMaxRowSize = 256;
constexpr unsigned kSerialSize = 8;
constexpr const char* kKeyValueFolder = "/proc/device-tree/qor/sysval/";

const strSysValueDefinition* sysValueDefinition = nullptr;

unsigned dataStart() { return sysValueDefinition->headerStart + sysValueDefinition->headerSize; }

int readArea(unsigned addr, unsigned len, void* data) {
    return STORAGE_ReadArea(STORAGE_SYSVAL, addr, len, data);
}

int writeArea(unsigned addr, unsigned len, const void* data) {
    return STORAGE_WriteArea(STORAGE_SYSVAL, addr, len, data);
}

// True with *version set when the header holds the magic and a version.
bool readHeader(tSysvalVersion* version) {
    unsigned start = sysValueDefinition->headerStart;
    uint8_t magic[kMagicSize] = {};
    if (readArea(start, kMagicSize, magic) != 0 ||
        std::memcmp(magic, _sysvalMagic, kMagicSize) != 0) {
        return false;
    }
    return readArea(start + kVersionOffset, sizeof(*version), version) == 0;
}

bool writeHeader() {
    unsigned start = sysValueDefinition->headerStart;
    tSysvalVersion version = sysValueDefinition->actualVersion;
    return writeArea(start, kMagicSize, _sysvalMagic) == 0 &&
           writeArea(start + kVersionOffset, sizeof(version), &version) == 0;
}

// Writes the defaults of rows the stored layout does not know yet.
bool writeDefaults(tSysvalVersion stored) {
    for (int i = 0; i < sysValueDefinition->numberOfSysvalues; ++i) {
        const strSysValue& row = sysValueDefinition->sysvalues[i];
        bool isNew = stored == kVersionUnwritten || row.firstVersion > stored;
        if (isNew && row.defaultValue != nullptr &&
            writeArea(dataStart() + row.pos, row.len, row.defaultValue) != 0) {
            return false;
        }
    }
    return true;
}

const strSysValue* findRow(eSysValue type, int id) {
    if (sysValueDefinition == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < sysValueDefinition->numberOfSysvalues; ++i) {
        const strSysValue& row = sysValueDefinition->sysvalues[i];
        if (row.type == type && row.id == id) {
            return &row;
        }
    }
    return nullptr;
}

// Bytes of both copies of a double-CRC row, and of the data in one copy.
unsigned copiesSize(const strSysValue& row) { return row.len & ~1u; }
unsigned dataSize(const strSysValue& row) { return copiesSize(row) / 2 - kCrcSize; }

int readDoubleCrc(const strSysValue& row, void* out) {
    uint8_t copies[kMaxRowSize];
    unsigned size = copiesSize(row);
    unsigned addr = dataStart() + row.pos;
    if (size > sizeof(copies) || readArea(addr, size, copies) != 0) {
        return -1;
    }
    switch (doubleCRCToData(copies, size, out, dataSize(row))) {
    case 0:
        return 0;
    case 1: // copy B damaged: rewrite it from copy A
        return writeArea(addr + size / 2, size / 2, copies) == 0 ? 0 : -2;
    case 2: // copy A damaged: rewrite it from copy B
        return writeArea(addr, size / 2, copies + size / 2) == 0 ? 0 : -2;
    default:
        return -2;
    }
}

// True when at least one copy of a double-CRC row passes its check; reads
// only (a read through BSP_GetSysValue repairs the other copy).
bool hasAGoodCopy(const strSysValue& row) {
    uint8_t copies[kMaxRowSize];
    uint8_t data[kMaxRowSize];
    unsigned size = copiesSize(row);
    return size <= sizeof(copies) && readArea(dataStart() + row.pos, size, copies) == 0 &&
           doubleCRCToData(copies, size, data, dataSize(row)) >= 0;
}

// Names every factory value whose copies both fail their check: it is lost.
void reportLostValues() {
    for (int i = 0; i < sysValueDefinition->numberOfSysvalues; ++i) {
        const strSysValue& row = sysValueDefinition->sysvalues[i];
        if (row.crc && !hasAGoodCopy(row)) {
            std::printf("sysvalues: factory value %d/%d fails its check and is lost\n",
                        static_cast<int>(row.type), row.id);
        }
    }
}

// Writes len bytes at addr unless the area holds them already (EEPROM
// cells wear out). The area's result.
int writeIfChanged(unsigned addr, unsigned len, const void* data) {
    uint8_t stored[kMaxRowSize];
    if (len <= sizeof(stored) && readArea(addr, len, stored) == 0 &&
        std::memcmp(stored, data, len) == 0) {
        return 0;
    }
    return writeArea(addr, len, data);
}

int readRow(const strSysValue& row, void* out) {
    if (row.crc) {
        return readDoubleCrc(row, out);
    }
    return readArea(dataStart() + row.pos, row.len, out);
}

// The serial number as 16 digits: year, month, day, hour, minute, number.
int serialText(char* out) {
    uint8_t b[kSerialSize] = {};
    if (BSP_GetSysValue(SYSVAL_SERIAL, 0, b) != 0) {
        return -1;
    }
    char text[64];
    int length = std::snprintf(text, sizeof(text), "%04u%02u%02u%02u%02u%04u", b[0] * 256u + b[1],
                               unsigned{b[2]}, unsigned{b[3]}, unsigned{b[4]}, unsigned{b[5]},
                               b[6] * 256u + b[7]);
    if (length != static_cast<int>(SYSVAL_SERIAL_STR_SIZE - 1)) {
        return -1; // out-of-range bytes would overrun the caller's 17 bytes
    }
    std::memcpy(out, text, SYSVAL_SERIAL_STR_SIZE);
    return 0;
}

// A key names one file of the device-tree folder: no separator, not empty.
bool keyIsPlain(const char* key) {
    return key != nullptr && key[0] != '\0' && std::strchr(key, '/') == nullptr;
}

int keyValue(strSysValueKeyValue* entry) {
    if (!keyIsPlain(entry->key) || entry->value == nullptr || entry->valueSize < 1) {
        return -1;
    }
    std::string path = std::string(kKeyValueFolder) + entry->key;
    int fd = bsp_open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    ssize_t count = read(fd, entry->value, static_cast<size_t>(entry->valueSize) - 1);
    close(fd);
    if (count <= 0) {
        return -1;
    }
    entry->value[count] = '\0';
    return 0;
}

// The program's revision without its branch, cut to fit and terminated.
int commitHash(char* out) {
    const char* revision = QORSW_GetRevisionNoBranch();
    size_t length = strnlen(revision, SYSVAL_COMMIT_HASH_SIZE - 1);
    std::memcpy(out, revision, length);
    out[length] = '\0';
    return length > 0 ? 0 : -1;
}

int derivedValue(eSysValue type, int id, void* out) {
    switch (type) {
    case SYSVAL_SERIAL_STR:
        return id == 0 ? serialText(static_cast<char*>(out)) : -1;
    case SYSVAL_SW_VERSION:
        return id == 0 ? BSP_Ioctl(BSP_GETSOFTWAREVERSION, out) : -1;
    case SYSVAL_KEY_VALUE:
        return keyValue(static_cast<strSysValueKeyValue*>(out));
    case SYSVAL_SW_COMMIT_HASH:
        return commitHash(static_cast<char*>(out));
    default:
        return -1;
    }
}

} // namespace

int SYSVAL_Init(const strSysValueDefinition* definition) {
    BSP_ASSERT(definition != nullptr && definition->headerSize >= kMinHeaderSize);
    sysValueDefinition = definition;
    HARDWARE_STATUS &= ~HW_STATUS_SYSVAL;
    tSysvalVersion stored = 0;
    if (!readHeader(&stored)) {
        if (!writeHeader() || !readHeader(&stored)) {
            return -1;
        }
    }
    if (!writeDefaults(stored)) {
        return -1;
    }
    if (stored == kVersionUnwritten || definition->actualVersion > stored) {
        (void)writeArea(definition->headerStart + kVersionOffset, sizeof(definition->actualVersion),
                        &definition->actualVersion);
    }
    reportLostValues();
    HARDWARE_STATUS |= HW_STATUS_SYSVAL;
    return 0;
}

int BSP_GetSysValue(eSysValue type, int id, void* out) {
    if ((HARDWARE_STATUS & HW_STATUS_SYSVAL) == 0 || out == nullptr) {
        return -1;
    }
    const strSysValue* row = findRow(type, id);
    return row != nullptr ? readRow(*row, out) : derivedValue(type, id, out);
}

int BSP_SetSysValue(eSysValue type, int id, const void* value) {
    if ((HARDWARE_STATUS & HW_STATUS_SYSVAL) == 0 ||
        (type != SYSVAL_TOUCH_OFFSET && type != SYSVAL_ADDRESS) || value == nullptr) {
        return -1;
    }
    const strSysValue* row = findRow(type, id);
    if (row == nullptr) {
        return -1;
    }
    unsigned addr = dataStart() + row->pos;
    if (!row->crc) {
        return writeIfChanged(addr, row->len, value);
    }
    uint8_t copies[kMaxRowSize];
    unsigned size = copiesSize(*row);
    if (size > sizeof(copies) || dataToDoubleCRC(value, dataSize(*row), copies, size) != 0) {
        return -1;
    }
    return writeIfChanged(addr, size, copies);
}
