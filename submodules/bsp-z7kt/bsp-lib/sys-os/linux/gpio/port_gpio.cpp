/*
 * Drives a pin through its sysfs files, either by direct calls or through the function table. Init
 * works out the kernel number, exports the pin, sets direction and edge and opens the value file,
 * whose descriptor then serves reads, writes and interrupt waits. The direction is read back from
 * the kernel on each use, so no copy in the context can go stale. Reads, writes and direction
 * changes take the context's mutex, which keeps a direction check and the value access after it
 * together. Close gives the pin back, and release then frees the memory.
 */
#include "port_gpio.h"

#include "bspLock.h"
#include "bspPath.h"
#include "bsp_utils.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/epoll.h>
#include <unistd.h>

namespace {

constexpr const char* kGpioBase = "/sys/class/gpio";
constexpr const char* kExport = "/sys/class/gpio/export";
constexpr const char* kUnexport = "/sys/class/gpio/unexport";
constexpr uint32_t kPinsPerPort = 32;
// The kernel takes the edge text as one block of this size, padded with zeros.
constexpr size_t kEdgeBlockSize = 256;
// Each output direction text is written as 4 bytes: "high" has no newline.
constexpr size_t kOutDirectionLength = 4;

constexpr const char kDirectionIn[] = "in\n";
constexpr const char kDirectionOut[] = "out\n";
// writeEdge indexes this with the interrupt type, so the order of the texts has to follow that
// enum's values.
const char* const kEdgeTexts[] = {"none\n", "falling\n", "rising\n", "both\n"};

// Sysfs files take their writes at any offset; appending keeps every write
// visible when the files are plain files of a simulated board.
constexpr int kWriteFlags = O_WRONLY | O_APPEND | O_CLOEXEC;

strPortGpioFileCtx* portCtx(void* ctx) { return static_cast<strPortGpioFileCtx*>(ctx); }

// "/sys/class/gpio/gpioN" followed by suffix.
std::string gpioPath(uint32_t gpioId, const char* suffix) {
    char path[BSP_TEXT_BUFFER_SIZE];
    std::snprintf(path, sizeof path, "%s/gpio%u%s", kGpioBase, static_cast<unsigned>(gpioId),
                  suffix);
    return path;
}

// Writes len bytes of text to the board file at path. true when all went.
bool writeFile(const std::string& path, const void* text, size_t len) {
    int fd = bsp_open(path.c_str(), kWriteFlags);
    if (fd < 0) {
        return false;
    }
    // A partial write counts as a failure, since sysfs would have acted on a cut-off text.
    bool ok = write_secure(fd, text, len) == static_cast<int>(len);
    close(fd);
    return ok;
}

// Writes the kernel GPIO number to "export" or "unexport".
bool writeNumber(const char* path, uint32_t gpioId) {
    char text[BSP_TEXT_BUFFER_SIZE];
    int len = std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(gpioId));
    return writeFile(path, text, static_cast<size_t>(len));
}

// The direction as the kernel shows it. false when unreadable or unknown.
bool readDirection(uint32_t gpioId, eGPIODirection* direction) {
    int fd = bsp_open(gpioPath(gpioId, "/direction").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    char text[BSP_TEXT_BUFFER_SIZE];
    bool ok = readFd(fd, text) == 0;
    close(fd);
    // The comparison includes the line end, so "in" without its newline counts as unknown. On
    // failure the caller's direction is left as it was.
    if (ok && std::strncmp(text, kDirectionIn, sizeof kDirectionIn - 1) == 0) {
        *direction = DIR_GPIO_IN;
    } else if (ok && std::strncmp(text, kDirectionOut, sizeof kDirectionOut - 1) == 0) {
        *direction = DIR_GPIO_OUT;
    } else {
        ok = false;
    }
    return ok;
}

// Any direction but DIR_GPIO_OUT makes the pin an input. For an output, "high" and "low" set
// direction and level in one write, so the pin does not first drive the other level; an init_level
// that is neither falls back to plain "out".
bool writeInitialDirection(uint32_t gpioId, const strGpioDetailDefinition& def) {
    std::string path = gpioPath(gpioId, "/direction");
    if (def.direction != DIR_GPIO_OUT) {
        return writeFile(path, kDirectionIn, sizeof kDirectionIn - 1);
    }
    const char* text = def.init_level == HIGH  ? "high"
                       : def.init_level == LOW ? "low\n"
                                               : kDirectionOut;
    return writeFile(path, text, kOutDirectionLength);
}

bool writeEdge(uint32_t gpioId, eGPIOInterruptType type) {
    // The range check protects the table lookup below, because the type can come straight from an
    // ioctl caller.
    if (type < INT_GPIO_EDGE_NONE || type > INT_GPIO_EDGE_BOTH) {
        return false;
    }
    // "both\n" gives 5 characters followed by 251 zeros; the whole block is written, not just the
    // text.
    char block[kEdgeBlockSize] = {};
    std::strncpy(block, kEdgeTexts[type], sizeof block - 1);
    return writeFile(gpioPath(gpioId, "/edge"), block, sizeof block);
}

// Ports are capital letters only. The highest pin accepted is Z31, kernel number 25 x 32 + 31 =
// 831.
bool validPin(const strGpioDetailDefinition& def) {
    return def.port >= 'A' && def.port <= 'Z' && def.pin < kPinsPerPort;
}

// Exports the pin unless its folder exists, sets its direction and edge.
bsp_err_t preparePin(strPortGpioFileCtx* port, const strGpioDetailDefinition& def) {
    // The kernel refuses to export a pin twice, so an existing folder is taken as already
    // exported. This step comes first because the direction, edge and value files appear only with
    // the export.
    if (bsp_access(gpioPath(port->gpioId, "").c_str(), F_OK) != 0 &&
        !writeNumber(kExport, port->gpioId)) {
        return BSP_ERR_INIT;
    }
    // Set for a pin that was found exported as well, so GPIO_portClose unexports it in both cases.
    port->exported = true;
    if (!writeInitialDirection(port->gpioId, def)) {
        return BSP_ERR_INIT;
    }
    // Without isInterrupt the edge file is not touched and keeps whatever setting it had.
    if (def.isInterrupt != 0 && !writeEdge(port->gpioId, def.interrupt_type)) {
        return BSP_ERR_INIT;
    }
    port->gpioValueFd =
        bsp_open(gpioPath(port->gpioId, "/value").c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
    return port->gpioValueFd < 0 ? BSP_ERR_INIT : BSP_OK;
}

} // namespace

// The entries are positional and must keep the order of strGpioFunctions; the null one is the
// callback slot.
const strGpioFunctions gpioFileFunctions = {
    GPIO_portInit,  GPIO_portRead, GPIO_portWrite,           GPIO_portSetDirection,
    GPIO_portIoctl, nullptr,       GPIO_portGetDefinitionId, GPIO_portWaitForInterrupt,
    GPIO_portClose,
};

// Hands the context over through ctx only when every step succeeded. On failure ctx is not
// written, and the descriptor and memory taken here are given back.
bsp_err_t GPIO_portInit(const strGpioDefinition* def, void** ctx) {
    if (def == nullptr || ctx == nullptr || def->interface != eInterfaceFile ||
        !validPin(def->gpioDef)) {
        return BSP_ERR_INIT;
    }
    auto* port = new (std::nothrow) strPortGpioFileCtx{};
    if (port == nullptr) {
        return BSP_ERR_NOMEM;
    }
    // Port 'B', pin 5 gives 1 x 32 + 5 = 37.
    port->gpioId = static_cast<uint32_t>(def->gpioDef.port - 'A') * kPinsPerPort + def->gpioDef.pin;
    // The zeroed context would hold descriptor 0, which is a valid one; -1 keeps the cleanup below
    // from closing a file this port never opened.
    port->gpioValueFd = -1;
    port->int_param.fd = -1;
    // With -1 epoll_wait blocks without a limit, until eGpioCtlSetInterruptParameter stores
    // another timeout.
    port->int_param.timeout_ms = -1;
    bsp_err_t result = preparePin(port, def->gpioDef);
    if (result == BSP_OK) {
        // Created last, so after an earlier failure the pointer is still null and GPIO_portRelease
        // can delete it without harm.
        port->mutex = BSP_MutexCreate();
        result = port->mutex == nullptr ? BSP_ERR_INIT : BSP_OK;
    }
    if (result != BSP_OK) {
        // A pin found or exported here stays exported, as a failed start left it.
        if (port->gpioValueFd >= 0) {
            close(port->gpioValueFd);
        }
        GPIO_portRelease(port);
        return result;
    }
    *ctx = port;
    return BSP_OK;
}

bsp_err_t GPIO_portRead(void* ctx, uint8_t* value) {
    strPortGpioFileCtx* port = portCtx(ctx);
    if (port == nullptr || value == nullptr) {
        return BSP_ERR_ID;
    }
    BSP_MutexTake(port->mutex);
    eGPIODirection direction = DIR_GPIO_IN;
    unsigned long number = 0;
    bsp_err_t result = BSP_ERR_ID;
    // The direction only has to be readable; its value is not used, so an output can be read back
    // like an input. The caller's value is written only when both reads succeed.
    if (readDirection(port->gpioId, &direction) &&
        readUnsignedFromFdString(port->gpioValueFd, &number) == 0) {
        *value = static_cast<uint8_t>(number);
        result = BSP_OK;
    }
    BSP_MutexGive(port->mutex);
    return result;
}

bsp_err_t GPIO_portWrite(void* ctx, uint8_t value) {
    strPortGpioFileCtx* port = portCtx(ctx);
    if (port == nullptr) {
        return BSP_ERR_WRITE;
    }
    BSP_MutexTake(port->mutex);
    eGPIODirection direction = DIR_GPIO_IN;
    // This result stands for an input pin and also when the direction cannot be read.
    bsp_err_t result = BSP_ERR_DIRECTION;
    if (readDirection(port->gpioId, &direction) && direction == DIR_GPIO_OUT) {
        result = writeToFdAsString(port->gpioValueFd, value) == 0 ? BSP_OK : BSP_ERR_WRITE;
    }
    BSP_MutexGive(port->mutex);
    return result;
}

bsp_err_t GPIO_portSetDirection(void* ctx, eGPIODirection direction) {
    strPortGpioFileCtx* port = portCtx(ctx);
    if (port == nullptr || (direction != DIR_GPIO_IN && direction != DIR_GPIO_OUT)) {
        return BSP_ERR_WRITE;
    }
    const char* text = direction == DIR_GPIO_IN ? kDirectionIn : kDirectionOut;
    BSP_MutexTake(port->mutex);
    // An output gets plain "out" here; the init_level of the definition is not applied again.
    bool ok = writeFile(gpioPath(port->gpioId, "/direction"), text, std::strlen(text));
    BSP_MutexGive(port->mutex);
    return ok ? BSP_OK : BSP_ERR_WRITE;
}

bsp_err_t GPIO_portIoctl(void* ctx, eGpioIoctl ioctl, void* data) {
    strPortGpioFileCtx* port = portCtx(ctx);
    if (port == nullptr) {
        return BSP_ERR_NOMEM;
    }
    if (data == nullptr) {
        return BSP_ERR_ARG;
    }
    // The type behind data depends on the request, and the caller must match it: the two get
    // requests write an eGPIODirection or a uint8_t, the two set requests read an
    // eGPIOInterruptType or a strGpioInterruptParameter.
    switch (ioctl) {
    case eGpioCtlGetDirection:
        return readDirection(port->gpioId, static_cast<eGPIODirection*>(data)) ? BSP_OK
                                                                               : BSP_ERR_ID;
    // Reports whether this context counts the pin as exported, not the pin's level.
    case eGpioCtlGetActiveState:
        *static_cast<uint8_t*>(data) = port->exported ? 1 : 0;
        return BSP_OK;
    case eGpioSetInterruptType:
        return writeEdge(port->gpioId, *static_cast<eGPIOInterruptType*>(data)) ? BSP_OK : -1;
    // Only stored here: the next GPIO_portWaitForInterrupt picks up the mask and the timeout,
    // while a wait already running keeps its own.
    case eGpioCtlSetInterruptParameter: {
        const auto* parameter = static_cast<const strGpioInterruptParameter*>(data);
        port->int_param.events = parameter->events;
        port->int_param.timeout_ms = parameter->timeout_ms;
        return BSP_OK;
    }
    default:
        return BSP_ERR_NOFUNC;
    }
}

bsp_err_t GPIO_portGetDefinitionId(void* ctx, uint32_t* gpioNumber) {
    strPortGpioFileCtx* port = portCtx(ctx);
    if (port == nullptr || gpioNumber == nullptr) {
        return BSP_ERR_ID;
    }
    *gpioNumber = port->gpioId;
    return BSP_OK;
}

// Builds an epoll instance for this one wait and closes it again on every path. The mutex is not
// taken, so a blocked wait does not hold up reads and writes. The instance's descriptor sits in
// the context, so a context has room for one wait at a time.
bsp_err_t GPIO_portWaitForInterrupt(void* ctx, int* events) {
    strPortGpioFileCtx* port = portCtx(ctx);
    if (port == nullptr) {
        return -1;
    }
    port->int_param.fd = epoll_create1(EPOLL_CLOEXEC);
    if (port->int_param.fd < 0) {
        std::perror("Error epoll_create");
        return -1;
    }
    epoll_event event{};
    // The mask is 0 until eGpioCtlSetInterruptParameter sets it; epoll reports EPOLLERR and
    // EPOLLHUP whatever the mask says.
    event.events = port->int_param.events;
    event.data.fd = port->gpioValueFd;
    bsp_err_t result = -1;
    if (epoll_ctl(port->int_param.fd, EPOLL_CTL_ADD, port->gpioValueFd, &event) != 0) {
        std::perror("Error EPOLL_CTL_ADD");
    } else {
        epoll_event happened{};
        int count = epoll_wait(port->int_param.fd, &happened, 1, port->int_param.timeout_ms);
        // A timeout is a success with 0 events, so the caller must look at events to tell it from
        // an interrupt, which gives 1. A wait broken off by a signal returns -1 from epoll_wait
        // and ends as an error.
        if (count >= 0) {
            if (events != nullptr) {
                *events = count;
            }
            result = BSP_OK;
        }
        epoll_ctl(port->int_param.fd, EPOLL_CTL_DEL, port->gpioValueFd, nullptr);
    }
    close(port->int_param.fd);
    port->int_param.fd = -1;
    return result;
}

// Can be called again: the flag and the descriptor are reset, so a second call does nothing and
// returns BSP_OK. The context itself stays allocated until GPIO_portRelease.
bsp_err_t GPIO_portClose(void* ctx) {
    strPortGpioFileCtx* port = portCtx(ctx);
    if (port == nullptr) {
        return -1;
    }
    bsp_err_t result = BSP_OK;
    if (port->exported) {
        result = writeNumber(kUnexport, port->gpioId) ? BSP_OK : -1;
        // Cleared even when the unexport failed, so it is not tried again; the value file is
        // closed in that case too.
        port->exported = false;
    }
    if (port->gpioValueFd >= 0) {
        close(port->gpioValueFd);
        port->gpioValueFd = -1;
    }
    return result;
}

// Frees memory only. An open value descriptor has to be closed before, as its number is lost with
// the context. Null is accepted.
void GPIO_portRelease(void* ctx) {
    strPortGpioFileCtx* port = portCtx(ctx);
    if (port != nullptr) {
        delete port->mutex;
        delete port;
    }
}
