#pragma once
// Persistent settings: the local variables marked persistent keep their
// values in the user area of the board's storage. At start the stored image
// is read back into the variables (or rewritten with the defaults when it
// belongs to another application version); while the panel runs, the task
// "persistence" stores every changed value and serves the commands 30 and 31
// of the command variable (0,0,0,4045).
//
// Image in the user area (byte offsets from the area's start):
//   0-8    version text of the build that wrote it, no terminating 0, or the
//          reset marker "ABC999999"; only the first 6 characters decide
//   10-13  validBytes, u32 little-endian: bytes behind offset 64 that hold
//          valid slots
//   64+Addr  the slot of each row of PersistenceDefinition: the raw value
// Bytes 9 and 14-63 and the bytes between slots are never written.

#include <cstdint>

#include "vmInterface.h"

typedef uint32_t tValidBytes;

// Version characters stored in the image.
constexpr unsigned PERSISTENCE_VERSION_SIZE = 9;

// The image header as held in memory.
struct strPersistenceHeader {
    char version[PERSISTENCE_VERSION_SIZE];
    tValidBytes validBytes;
};

enum CMD : uint32_t {
    CMD_NOCMD = 0,
    CMD_SET = 1,          // store the value of dap (unit 0 only)
    CMD_CMDDAP = 2,       // the command variable dap changed
    CMD_RESET_HEADER = 3, // invalidate the image; restart when doReset is non-zero
    CMD_TEST_HEADER = 4,  // compare the image version, answer into the variable dap
};

// One request to the persistence task.
struct persistenceCommand {
    CMD command;
    union {
        tDAP dap;
        uint8_t doReset;
    } argument;
};

// Restores or initialises every persistent variable, creates the request
// queue and writes the header. 0 header written; non-zero otherwise.
int persistenceInit();

// The task entry (argument unused). Its address is also the sender of every
// write persistence makes.
void persistenceTask(void* argument);

// Starts the task "persistence" (initVM's hook).
void persistenceCreateTask();

// Asks the task to store the variable of unit 0. 0 queued, or nothing to do
// because the sender is persistenceTask; 1 the queue refused the request.
int persistenceStoreValue(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                          void* sender);

// The limits of the local variable were set by sender. A persistent
// variable whose limits are set while the panel runs was restored at start
// without a check: a value outside them now gets its default (reported as
// at start), which the task stores.
void persistenceLimitsSet(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                          void* sender);

// Invalidates the image and restarts the panel (the first-run check calls it).
void resetPersitence();
// Invalidates the image without a restart.
void resetPersitenceNoRestart();
// Asks the task to compare the image version and write the answer (2 valid,
// 1 invalid or unreadable) into the byte variable resultDap.
void testPersistenceHeader(const tDAP* resultDap);

// Serves one request as the task does.
void persistenceServe(const persistenceCommand* request);

// Waits until the task has stored every queued request, for at most 2 s,
// then names what is left unstored. Called by the board's reset before the
// process ends; returns at once on the thread that serves a request (its
// own reset) and when persistence has not started.
void persistenceFlush();

// Sets the variable manager's persistence entries to this module and makes
// a failed invariant store the queued settings first. The settings live in
// the board's user area, reached through the variable manager's board
// entries, which the start-up sets.
void vmPersistence_installHooks();

#ifdef QOR_TEST_BUILD
// Registers the command variable's callback as the task does at its start.
void persistence_testRegisterCallback();
// Serves every waiting request without waiting; the number served.
unsigned persistence_testServeWaiting();
// Removes the queue (persistenceInit creates a new one).
void persistence_testReset();
#endif
