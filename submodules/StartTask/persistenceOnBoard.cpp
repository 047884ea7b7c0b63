/*
 * Thin adapters fix the storage area to STORAGE_USER, so the variable manager passes just address,
 * length and buffer, and the result of the storage call goes back to it unchanged.
 */
#include "persistenceOnBoard.h"

#include "bsp.h"
#include "vmHooks.h"
#include "vmpersistence.h"

namespace {

int readUserArea(uint32_t addr, uint32_t len, void* data) {
    return STORAGE_ReadArea(STORAGE_USER, addr, len, data);
}

int writeUserArea(uint32_t addr, uint32_t len, const void* data) {
    return STORAGE_WriteArea(STORAGE_USER, addr, len, data);
}

void restart() { (void)BSP_Ioctl(BSP_RESET, nullptr); }

} // namespace

void StartTask_installPersistence(void) {
    vmPersistence_installHooks();
    g_vmHooks.board.readUserArea = readUserArea;
    g_vmHooks.board.writeUserArea = writeUserArea;
    g_vmHooks.board.restart = restart;
    BSP_SetResetFlush(persistenceFlush);
}
