// The UI update queue and its producers.

#include "uiQueue.h"

#include "posixOsQueue.h"

// Carries work to the UI task as items copied into one queue, without ever waiting for room. Most
// producers build an updateCommand and go through uiQueue_post, which counts refusals; window
// messages and wake-ups send directly and are not counted. Beside the queue, a flag holds a
// pending refresh and a counter tells whether a modal loop is handling a batch.
xQueueHandle vmQueue = nullptr;
std::atomic<uint32_t> uiQueueOverflow{0};

namespace {

// Screen-saver states posted by the standby timer and the unused producer.
constexpr int32_t SCREENSAVER_STANDBY = 1;
constexpr int32_t SCREENSAVER_STANDBY_RESTART = 2;

// Nesting of the batches handled from modal loops.
std::atomic<int> nestedBatches{0};
std::atomic<uint8_t> refreshRequested{0};

bool postToQueue(xQueueHandle queue, const updateCommand& command) {
    return posixOs_queue_send(queue, &command, 0, queueSEND_TO_BACK) == 1;
}

void postScreenSaverStatus(int32_t status) {
    updateCommand command{};
    command.commandType = UPDATE_SCREENSAVER;
    command.arguments.msg.message = status;
    uiQueue_post(command);
}

} // namespace

void uiQueue_post(const updateCommand& command) {
    // One copy of the handle serves both the null check and the send, so the two cannot disagree.
    xQueueHandle queue = vmQueue;
    if (queue != nullptr && !postToQueue(queue, command)) {
        uiQueueOverflow.fetch_add(1);
    }
}

void sendDAPCbToQueue(const tDAP* tdap, uint8_t cbt, uint8_t /*force*/) {
    if (tdap == nullptr || vmQueue == nullptr) {
        return;
    }
    updateCommand command{};
    // The reader picks the union member by this type, so cbt must be one that carries dap: 0 or 1.
    command.commandType = cbt;
    command.arguments.dap = *tdap;
    uiQueue_post(command);
}

void screensaverCBToQueue(xTimerHandle /*timer*/) { postScreenSaverStatus(SCREENSAVER_STANDBY); }

void screensaver2CBToQueue(void) { postScreenSaverStatus(SCREENSAVER_STANDBY_RESTART); }

void sendWMMessageFromExtern(int32_t sourceID, int32_t targetID, int32_t message,
                             int32_t arguments) {
    updateCommand command{};
    command.commandType = UPDATE_WINDOW_MESSAGE;
    // The struct starts with the target, the parameter list with the source: the swapped order
    // here is needed.
    command.arguments.msg = {targetID, sourceID, message, arguments};
    xQueueHandle queue = vmQueue;
    if (queue != nullptr) {
        (void)postToQueue(queue, command); // a refused window message is not counted
    }
}

void qorUI_wake(void) {
    xQueueHandle queue = vmQueue;
    if (queue != nullptr) {
        updateCommand command{};
        command.commandType = UPDATE_WAKE;
        // A full queue wakes the loop anyway: a refusal is no loss.
        (void)postToQueue(queue, command);
    }
}

void qorUI_requestRefresh(void) {
    // Set before the wake, so that the pass it starts already finds the request.
    refreshRequested.store(1);
    qorUI_wake();
}

// Reads and clears in one step: two requests before a pass yield one refresh, and one that comes
// after the exchange is kept for the next.
int uiQueue_takeRefreshRequest(void) { return refreshRequested.exchange(0) != 0 ? 1 : 0; }

// A count, not a flag, since modal loops can nest: after two begins and one end it is still 1.
// Each begin needs its end.
void uiQueue_beginNestedBatch(void) { nestedBatches.fetch_add(1); }

void uiQueue_endNestedBatch(void) { nestedBatches.fetch_sub(1); }

int qorUI_inNestedBatch(void) { return nestedBatches.load() > 0 ? 1 : 0; }

#ifdef QOR_TEST_BUILD
void uiQueue_testReset(void) {
    if (vmQueue != nullptr) {
        xQueueHandle queue = vmQueue;
        vmQueue = nullptr;
        posixOs_queue_delete(queue);
    }
    uiQueueOverflow.store(0);
    nestedBatches.store(0);
    refreshRequested.store(0);
}
#endif
