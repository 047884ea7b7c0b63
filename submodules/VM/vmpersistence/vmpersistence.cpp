#include "vmpersistence.h"

#include "posixOs.h"
#include "posixOsQueue.h"
#include "vmAssert.h"
#include "vmCommand.h"
#include "vmDefTypes.h"
#include "vmHooks.h"
#include "vmProperties.h"
#include "vmTypes.h"

#include <algorithm>
#include <atomic>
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

// getSizeOfType: the size of a value, or of a limit.
constexpr uint8_t kAsValue = 1;
constexpr uint8_t kAsLimit = 0;
// Room for a limit of every numeric type.
constexpr uint16_t kLimitSize = 8;
// Choices a list's mask can allow.
constexpr uint8_t kListChoices = 32;
// Slots up to this size use the static buffer.
constexpr uint16_t kStaticSlotSize = 50;

// A storage error code for a missing queue or buffer.
constexpr int kFailed = 1;

// How long a reset waits for the queued requests to be stored, and how
// often it looks whether they are.
constexpr portTickType kFlushLimitMs = 2000;
constexpr portTickType kFlushPollMs = 5;

xQueueHandle persistenceQueue = nullptr;
// Requests queued and not yet completely served; a reset waits for them.
std::atomic<unsigned> g_unserved{0};
// True on the thread while it serves a request: a reset it causes must not
// wait for that request.
thread_local bool t_serving = false;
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
        g_vmHooks.board.readUserArea(kVersionAt, PERSISTENCE_VERSION_SIZE, header->version);
    result |= g_vmHooks.board.readUserArea(kValidBytesAt, kValidBytesSize, valid);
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
        return g_vmHooks.board.writeUserArea(kValidBytesAt, kValidBytesSize, bytes);
    }
    bool mostSignificantFirst = value > stored;
    int result = 0;
    for (uint32_t i = 0; i < kValidBytesSize; ++i) {
        uint32_t index = mostSignificantFirst ? kValidBytesSize - 1 - i : i;
        result |= g_vmHooks.board.writeUserArea(kValidBytesAt + index, 1, &bytes[index]);
    }
    return result;
}

// 0 when both parts of the header were written. stored is the validBytes
// the device holds now.
int writeHeader(const strPersistenceHeader& header, tValidBytes stored) {
    int result =
        g_vmHooks.board.writeUserArea(kVersionAt, PERSISTENCE_VERSION_SIZE, header.version);
    result |= writeValidBytes(stored, header.validBytes);
    return result;
}

// As writeHeader, but writes only the parts that differ from stored, the
// header read from the device (EEPROM cells wear out).
int updateHeader(const strPersistenceHeader& header, const strPersistenceHeader& stored) {
    int result = 0;
    if (std::memcmp(header.version, stored.version, PERSISTENCE_VERSION_SIZE) != 0) {
        result |=
            g_vmHooks.board.writeUserArea(kVersionAt, PERSISTENCE_VERSION_SIZE, header.version);
    }
    if (header.validBytes != stored.validBytes) {
        result |= writeValidBytes(stored.validBytes, header.validBytes);
    }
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

// True when the variable's limits are set while the panel runs (the
// languages the UI offers, the Modbus role and protocol): its stored value is
// checked when they are set, not at start.
bool limitsSetWhileRunning(const ST_PersistenceDefinition& row) {
    return hasVMAdjustablePropLimits(0, row.FunctionGroup, row.FunctionNr, row.VariableId) > 0;
}

// True when value lies within the variable's current limits: a list index
// among the choices its mask allows, a number between its minimum and
// maximum. A variable without limits, or of a type without an order, takes
// any value.
bool withinLimits(const ST_PersistenceDefinition& row, const void* value) {
    VariableType type = getVMVariableType(0, row.FunctionGroup, row.FunctionNr, row.VariableId);
    if (type == VMT_STRING || getSizeOfType(type, kAsLimit) > kLimitSize) {
        return true;
    }
    uint8_t min[kLimitSize] = {};
    uint8_t max[kLimitSize] = {};
    bool hasMin = getVMInfo(0, row.FunctionGroup, row.FunctionNr, row.VariableId, Min, min) == 0;
    bool hasMax = getVMInfo(0, row.FunctionGroup, row.FunctionNr, row.VariableId, Max, max) == 0;
    if (type == VMT_LIST) {
        uint8_t index = *static_cast<const uint8_t*>(value);
        return !hasMin || (index < kListChoices && ((decodeLe32(min) >> index) & 1U) != 0);
    }
    return (!hasMin || compareValues(type, value, min, VMCMP_GTE, nullptr) != 0) &&
           (!hasMax || compareValues(type, value, max, VMCMP_LTE, nullptr) != 0);
}

void reportOutsideLimits(const ST_PersistenceDefinition& row) {
    std::printf("persistence: stored value of %u/%u/%u outside its limits, default used\n",
                row.FunctionGroup, row.FunctionNr, row.VariableId);
}

void setFromSlot(const ST_PersistenceDefinition& row, const void* value) {
    (void)setVMValue(0, row.FunctionGroup, row.FunctionNr, row.VariableId, value, ownSender());
}

// Restores one row from its slot when the slot lies within valid and its
// value within the variable's limits, else writes the default into the slot
// and the variable. The end of the slot, or 0 for a row of an unknown
// variable.
uint32_t restoreRow(const ST_PersistenceDefinition& row, tValidBytes valid) {
    SlotBuffer buffer(row.FunctionGroup, row.FunctionNr, row.VariableId);
    if (buffer.data() == nullptr) {
        return 0;
    }
    uint32_t end = static_cast<uint32_t>(row.Addr) + buffer.size();
    if (end <= valid) {
        if (g_vmHooks.board.readUserArea(slotAt(row), buffer.size(), buffer.data()) != 0) {
            return end;
        }
        if (limitsSetWhileRunning(row) || withinLimits(row, buffer.data())) {
            setFromSlot(row, buffer.data());
            return end;
        }
        reportOutsideLimits(row);
    }
    if (getVMInfo(0, row.FunctionGroup, row.FunctionNr, row.VariableId, DefaultValue,
                  buffer.data()) == 0 &&
        g_vmHooks.board.writeUserArea(slotAt(row), buffer.size(), buffer.data()) == 0) {
        setFromSlot(row, buffer.data());
    }
    return end;
}

// The check of restoreRow for a variable whose limits have just been set:
// a value outside them is replaced by the default, written by sender, so
// that the write path stores it. Runs on the setter's thread: it uses a
// buffer of its own, and the persistence task stores the value.
void checkRestoredValue(const ST_PersistenceDefinition& row, void* sender) {
    VariableType type = getVMVariableType(0, row.FunctionGroup, row.FunctionNr, row.VariableId);
    uint8_t value[kLimitSize] = {};
    if (type == VMT_NOTYPE || getSizeOfType(type, kAsValue) > kLimitSize ||
        getVMValue(0, row.FunctionGroup, row.FunctionNr, row.VariableId, value) != 0 ||
        withinLimits(row, value)) {
        return;
    }
    reportOutsideLimits(row);
    if (getVMInfo(0, row.FunctionGroup, row.FunctionNr, row.VariableId, DefaultValue, value) == 0) {
        (void)setVMValue(0, row.FunctionGroup, row.FunctionNr, row.VariableId, value, sender);
    }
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
        if (buffer.data() != nullptr && getVMValueNoBlock(0, row.FunctionGroup, row.FunctionNr,
                                                          row.VariableId, buffer.data()) == 0) {
            (void)g_vmHooks.board.writeUserArea(slotAt(row), buffer.size(), buffer.data());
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
        g_vmHooks.board.restart();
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
    ++g_unserved; // before the send: the task may serve it at once
    if (posixOs_queue_send(persistenceQueue, &request, portMAX_DELAY, queueSEND_TO_BACK) != 1) {
        --g_unserved;
        return kFailed;
    }
    return 0;
}

// Takes the next request off the queue (waiting at most wait ms) and serves
// it. True when one was served.
bool serveNext(portTickType wait) {
    persistenceCommand request{};
    if (persistenceQueue == nullptr ||
        posixOs_queue_receive(persistenceQueue, &request, wait, 0) != 1) {
        return false;
    }
    t_serving = true;
    persistenceServe(&request);
    t_serving = false;
    --g_unserved;
    return true;
}

// Names what a reset leaves unstored: the settings still queued (taken off
// the queue, the process ends anyway) and a write still in progress.
void reportUnserved() {
    persistenceCommand request{};
    unsigned named = 0;
    while (posixOs_queue_receive(persistenceQueue, &request, 0, 0) == 1) {
        ++named;
        if (request.command == CMD_SET) {
            std::printf("persistence: setting %u/%u/%u not stored before the reset\n",
                        request.argument.dap.FunctionGroup, request.argument.dap.FunctionNr,
                        request.argument.dap.VariableId);
        }
    }
    if (g_unserved.load() > named) {
        std::printf("persistence: a write still in progress at the reset\n");
    }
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
    const strPersistenceHeader stored = header;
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
    g_unserved = 0;
    return read == 0 ? updateHeader(header, stored) : writeHeader(header, header.validBytes);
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
        (void)serveNext(portMAX_DELAY);
    }
}

void persistenceCreateTask() {
    (void)posixOs_task_create(persistenceTask, kTaskName, kTaskStack, nullptr, kTaskPriority,
                              nullptr);
}

void persistenceLimitsSet(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                          void* sender) {
    for (uint16_t i = 0; i < PersistenceVariablesCnt; ++i) {
        const ST_PersistenceDefinition& row = PersistenceDefinition[i];
        if (row.FunctionGroup == functionGroup && row.FunctionNr == functionNr &&
            row.VariableId == variableId) {
            if (limitsSetWhileRunning(row)) {
                checkRestoredValue(row, sender);
            }
            return;
        }
    }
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

void persistenceFlush() {
    if (t_serving || persistenceQueue == nullptr) {
        return;
    }
    const portTickType start = xTaskGetTickCount();
    while (g_unserved.load() != 0 && xTaskGetTickCount() - start < kFlushLimitMs) {
        vTaskDelay(kFlushPollMs);
    }
    if (g_unserved.load() != 0) {
        reportUnserved();
    }
}

void vmPersistence_installHooks() {
    g_vmHooks.persistenceInit = persistenceInit;
    g_vmHooks.persistenceCreateTask = persistenceCreateTask;
    g_vmHooks.persistenceStoreValue = persistenceStoreValue;
    g_vmHooks.persistenceLimitsSet = persistenceLimitsSet;
    vmAssertSetFlush(persistenceFlush);
}

#ifdef QOR_TEST_BUILD
void persistence_testRegisterCallback() { (void)registerVarchangedCB(commandVarCb); }

unsigned persistence_testServeWaiting() {
    unsigned served = 0;
    while (serveNext(0)) {
        ++served;
    }
    return served;
}

void persistence_testReset() {
    posixOs_queue_delete(persistenceQueue);
    persistenceQueue = nullptr;
    g_unserved = 0;
}
#endif
