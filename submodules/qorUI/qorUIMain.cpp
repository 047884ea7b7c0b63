#include "qorUIMain.h"

#include "posixOs.h"

#include <cstdint>

void qorUIMain(void* /*param*/) {
    // Until the task's work is built it waits on a queue of its own, idle.
    xQueueHandle queue = posixOs_queue_create(1, sizeof(uint8_t), 0);
    uint8_t item = 0;
    for (;;) {
        (void)posixOs_queue_receive(queue, &item, portMAX_DELAY, 0);
    }
}
