#include "vmpersistence.h"

#include "bsp.h"
#include "posixOs.h"
#include "posixOsQueue.h"
#include "storage.h"
#include "vmCommand.h"
#include "vmDefTypes.h"
#include "vmHooks.h"
#include "vmProperties.h"
#include "vmTypes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Image layout in the user area.
constexpr uint32_t kVersionAt = 0;
constexpr uint32_t kValidBytesAt = 10;
constexpr uint32_t kValidBytesSize = sizeof(tValidBytes);
constexpr uint32_t kSlotsAt = 64;
// Characters of the version that decide whether an image is ours.
constexpr size_t kVersionCompared = 6;
// Written as the version to make the next start use the defaults.
constexpr char kResetMarker[PERSISTENCE_VERSION_SIZE + 1] = "ABC999999";

// Requests that may wait for the task.
constexpr unsigned long kQueueLength = 1000;
constexpr uint8_t kQueueTypeBase = 0;

// The task as the start-up table of the variable manager gives it.
constexpr const char* kTaskName = "persistence";
constexpr uint16_t kTaskStack = 512;
constexpr unsigned long kTaskPriority = 4;

// Answers of CMD_TEST_HEADER.
constexpr uint8_t kHeaderValid = 2;
constexpr uint8_t kHeaderInvalid = 1;

// getSizeOfType: the size of a value, not of a limit.
constexpr uint8_t kAsValue = 1;
// Slots up to this size use the static buffer.
constexpr uint16_t kStaticSlotSize = 50;

// A storage error code for a missing queue or buffer.
constexpr int kFailed = 1;

xQueueHandle persistenceQueue = nullptr;
char sValueBuffer[kStaticSlotSize];

void* ownSender() { return reinterpret_cast<void*>(&persistenceTask); }

// The buffer of one slot: sValueBuffer, or a heap block for a larger slot
// that is released with the object. Only the start-up thread and the task
// use it, one after the other.
class SlotBuffer {
  public:
    SlotBuffer(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId) {
        VariableType type = getVMVariableType(0, functionGroup, functionNr, variableId);
        if (type == VMT_NOTYPE) {
            return;
        }
        m_size = getSizeOfType(type, kAsValue);
        m_data = m_size <= kStaticSlotSize ? sValueBuffer : std::malloc(m_size);
        if (m_data != nullptr) {
            std::memset(m_data, 0, m_size);
        }
    }
    ~SlotBuffer() {
        if (m_data != sValueBuffer) {
            std::free(m_data);
        }
    }
    SlotBuffer(const SlotBuffer&) = delete;
    SlotBuffer& operator=(const SlotBuffer&) = delete;

    void* data() const { return m_data; }
    uint16_t size() const { return m_size; }

  private:
    void* m_data = nullptr;
    uint16_t m_size = 0;
};

void encodeLe32(tValidBytes value, uint8_t* bytes) {
    for (uint32_t i = 0; i < kValidBytesSize; ++i) {
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

tValidBytes decodeLe32(const uint8_t* bytes) {
    tValidBytes value = 0;
    for (uint32_t i = 0; i < kValidBytesSize; ++i) {
        value |= static_cast<tValidBytes>(bytes[i]) << (8 * i);
    }
    return value;
}

// 0 when both parts of the header were read.
int readHeader(strPersistenceHeader* header) {
    uint8_t valid[kValidBytesSize] = {};
    int result =
        STORAGE_ReadArea(STORAGE_USER, kVersionAt, PERSISTENCE_VERSION_SIZE, header->version);
    result |= STORAGE_ReadArea(STORAGE_USER, kValidBytesAt, kValidBytesSize, valid);
    header->validBytes = decodeLe32(valid);
    return result;
}

// Writes validBytes so that a power cut in the middle leaves a value no
// smaller than the lower of the stored and the new one: byte by byte, the
// most significant first when the value grows, the least significant first
// when it shrinks. An unchanged value is written in one piece.
int writeValidBytes(tValidBytes stored, tValidBytes value) {
    uint8_t bytes[kValidBytesSize];
    encodeLe32(value, bytes);
    if (value == stored) {
        return STORAGE_WriteArea(STORAGE_USER, kValidBytesAt, kValidBytesSize, bytes);
    }
    bool mostSignificantFirst = value > stored;
    int result = 0;
    for (uint32_t i = 0; i < kValidBytesSize; ++i) {
        uint32_t index = mostSignificantFirst ? kValidBytesSize - 1 - i : i;
        result |= STORAGE_WriteArea(STORAGE_USER, kValidBytesAt + index, 1, &bytes[index]);
    }
    return result;
}

// 0 when both parts of the header were written. stored is the validBytes
// the device holds now.
int writeHeader(const strPersistenceHeader& header, tValidBytes stored) {
    int result =
        STORAGE_WriteArea(STORAGE_USER, kVersionAt, PERSISTENCE_VERSION_SIZE, header.version);
    result |= writeValidBytes(stored, header.validBytes);
    return result;
}

// The application version of unit 0; null (and a note, once) when the
// definition has none.
const char* appVersion() {
    static bool reported = false;
    const char* version = getVMResAppVersion(0);
    if (version == nullptr && !reported) {
        reported = true;
        std::printf("persistence: no application version, stored settings are not used\n");
    }
    return version;
}

bool versionMatches(const char* stored, const char* app) {
    return app != nullptr && std::strncmp(stored, app, kVersionCompared) == 0;
}

// The version a start writes: the application's, or the reset marker when
// there is none (the image is then never taken as valid).
void setVersion(strPersistenceHeader* header, const char* app) {
    const char* version = app != nullptr ? app : kResetMarker;
    std::memset(header->version, 0, PERSISTENCE_VERSION_SIZE);
    std::memcpy(header->version, version, strnlen(version, PERSISTENCE_VERSION_SIZE));
}

uint32_t slotAt(const ST_PersistenceDefinition& row) { return kSlotsAt + row.Addr; }

void setFromSlot(const ST_PersistenceDefinition& row, const void* value) {
    (void)setVMValue(0, row.FunctionGroup, row.FunctionNr, row.VariableId, value, ownSender());
}

// Restores one row from its slot when the slot lies within valid, else
// writes the default into the slot and the variable. The end of the slot,
// or 0 for a row of an unknown variable.
uint32_t restoreRow(const ST_PersistenceDefinition& row, tValidBytes valid) {
    SlotBuffer buffer(row.FunctionGroup, row.FunctionNr, row.VariableId);
    if (buffer.data() == nullptr) {
        return 0;
    }
    uint32_t end = static_cast<uint32_t>(row.Addr) + buffer.size();
    if (end <= valid) {
        if (STORAGE_ReadArea(STORAGE_USER, slotAt(row), buffer.size(), buffer.data()) == 0) {
            setFromSlot(row, buffer.data());
        }
        return end;
    }
    if (getVMInfo(0, row.FunctionGroup, row.FunctionNr, row.VariableId, DefaultValue,
                  buffer.data()) == 0 &&
        STORAGE_WriteArea(STORAGE_USER, slotAt(row), buffer.size(), buffer.data()) == 0) {
        setFromSlot(row, buffer.data());
    }
    return end;
}

// Stores the current value of every row naming the variable.
void storeValue(const tDAP& dap) {
    for (uint16_t i = 0; i < PersistenceVariablesCnt; ++i) {
        const ST_PersistenceDefinition& row = PersistenceDefinition[i];
        if (row.FunctionGroup != dap.FunctionGroup || row.FunctionNr != dap.FunctionNr ||
            row.VariableId != dap.VariableId) {
            continue;
        }
        SlotBuffer buffer(row.FunctionGroup, row.FunctionNr, row.VariableId);
        if (buffer.data() != nullptr &&
            getVMValue(0, row.FunctionGroup, row.FunctionNr, row.VariableId, buffer.data()) == 0) {
            (void)STORAGE_WriteArea(STORAGE_USER, slotAt(row), buffer.size(), buffer.data());
        }
    }
}

// Marks the image invalid and restarts when reset is non-zero. 1 when the
// header could not be read (nothing done); else the header write's result.
int persistenceResetHeader(int8_t reset) {
    strPersistenceHeader header{};
    if (readHeader(&header) != 0) {
        return kFailed;
    }
    std::memcpy(header.version, kResetMarker, PERSISTENCE_VERSION_SIZE);
    int result = writeHeader(header, header.validBytes);
    if (reset != 0) {
        BSP_Ioctl(BSP_RESET, nullptr);
    }
    return result;
}

void serveCommandVariable(const tDAP& dap) {
    uint8_t command = 0;
    if (getVMValueSized(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, &command,
                        sizeof(command)) != 0) {
        return;
    }
    if (command == VM_CMD_RESET_SETTINGS) {
        (void)persistenceResetHeader(0);
    } else if (command == VM_CMD_RESET_SETTINGS_RESTART) {
        (void)persistenceResetHeader(1);
    }
}

void testHeader(const tDAP& resultDap) {
    const char* app = appVersion();
    strPersistenceHeader header{};
    int read = readHeader(&header);
    std::printf(
        "_checkHeaderVersion() appVersion: %s, readHeader returns %d, header.version %.9s\n",
        app != nullptr ? app : "", read, header.version);
    uint8_t result = kHeaderValid;
    if (readHeader(&header) != 0 || !versionMatches(header.version, app)) {
        result = kHeaderInvalid;
    }
    (void)setVMValue(resultDap.UnitId, resultDap.FunctionGroup, resultDap.FunctionNr,
                     resultDap.VariableId, &result, nullptr);
}

// 0 queued; 1 no queue or the queue refused.
int queueRequest(const persistenceCommand& request) {
    if (persistenceQueue == nullptr) {
        return kFailed;
    }
    return posixOs_queue_send(persistenceQueue, &request, portMAX_DELAY, queueSEND_TO_BACK) == 1
               ? 0
               : kFailed;
}

void queueReset(uint8_t doReset) {
    persistenceCommand request{};
    request.command = CMD_RESET_HEADER;
    request.argument.doReset = doReset;
    (void)queueRequest(request);
}

// A change of the command variable: the task reads the value when it serves
// the request.
void commandVarCb(const tDAP* dap, uint8_t addInfo, void* /*sender*/) {
    if (addInfo == 0 || tDAPcmp(dap, &VM_COMMAND_DAP) != 0) {
        return;
    }
    persistenceCommand request{};
    request.command = CMD_CMDDAP;
    request.argument.dap = *dap;
    (void)queueRequest(request);
}

} // namespace

int persistenceInit() {
    const char* app = appVersion();
    strPersistenceHeader header{};
    int read = readHeader(&header);
    tValidBytes stored = header.validBytes;
    tValidBytes valid = 0;
    if (read == 0 && versionMatches(header.version, app)) {
        valid = header.validBytes;
    } else {
        setVersion(&header, app);
    }
    uint32_t end = 0;
    for (uint16_t i = 0; i < PersistenceVariablesCnt; ++i) {
        end = std::max(end, restoreRow(PersistenceDefinition[i], valid));
    }
    header.validBytes = end;
    persistenceQueue =
        posixOs_queue_create(kQueueLength, sizeof(persistenceCommand), kQueueTypeBase);
    return writeHeader(header, read == 0 ? stored : header.validBytes);
}

void persistenceServe(const persistenceCommand* request) {
    switch (request->command) {
    case CMD_SET:
        if (request->argument.dap.UnitId == 0) {
            storeValue(request->argument.dap);
        }
        break;
    case CMD_CMDDAP:
        serveCommandVariable(request->argument.dap);
        break;
    case CMD_RESET_HEADER:
        (void)persistenceResetHeader(static_cast<int8_t>(request->argument.doReset));
        break;
    case CMD_TEST_HEADER:
        testHeader(request->argument.dap);
        break;
    default:
        break;
    }
}

void persistenceTask(void* /*argument*/) {
    (void)registerVarchangedCB(commandVarCb);
    if (persistenceQueue == nullptr) {
        return;
    }
    for (;;) {
        persistenceCommand request{};
        if (posixOs_queue_receive(persistenceQueue, &request, portMAX_DELAY, 0) == 1) {
            persistenceServe(&request);
        }
    }
}

void persistenceCreateTask() {
    (void)posixOs_task_create(persistenceTask, kTaskName, kTaskStack, nullptr, kTaskPriority,
                              nullptr);
}

int persistenceStoreValue(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                          void* sender) {
    if (sender == ownSender()) {
        return 0;
    }
    persistenceCommand request{};
    request.command = CMD_SET;
    request.argument.dap = {0, functionGroup, functionNr, variableId};
    return queueRequest(request);
}

void resetPersitence() { queueReset(1); }

void resetPersitenceNoRestart() { queueReset(0); }

void testPersistenceHeader(const tDAP* resultDap) {
    if (resultDap == nullptr) {
        return;
    }
    persistenceCommand request{};
    request.command = CMD_TEST_HEADER;
    request.argument.dap = *resultDap;
    (void)queueRequest(request);
}

void vmPersistence_installHooks() {
    g_vmHooks.persistenceInit = persistenceInit;
    g_vmHooks.persistenceCreateTask = persistenceCreateTask;
    g_vmHooks.persistenceStoreValue = persistenceStoreValue;
}

#ifdef QOR_TEST_BUILD
void persistence_testRegisterCallback() { (void)registerVarchangedCB(commandVarCb); }

unsigned persistence_testServeWaiting() {
    unsigned served = 0;
    persistenceCommand request{};
    while (persistenceQueue != nullptr &&
           posixOs_queue_receive(persistenceQueue, &request, 0, 0) == 1) {
        persistenceServe(&request);
        ++served;
    }
    return served;
}

void persistence_testReset() {
    posixOs_queue_delete(persistenceQueue);
    persistenceQueue = nullptr;
}
#endif
