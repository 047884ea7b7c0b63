// Test port of the GUI kit.

#include "GUITestPort.h"

#include <atomic>
#include <mutex>

namespace {

constexpr int kIdleStepMs = 1; // GUI_X_ExecIdle advances the fake clock by this

// One instance of this holds what tests set and what the kit's hooks report, so both sides see the
// same clock, touch values and command list. Only the warnings have a lock of their own for calls
// from several threads; the clock, the counters and the commands are read and written without one.
struct PortState {
    GUITestDisplay display{GUIDRV_Lin_32_API, LCD_API_ColorConv_M8888, 0, 0};
    std::vector<U8> framebuffer;
    std::vector<unsigned> commands;
    U32 time = 0;
    std::function<void()> idleHook;
    int idleCalls = 0;
    int delayCalls = 0;
    int rawX = -1, rawY = -1;
    std::mutex kitLock; // GUI_X_Lock: a real lock, as the board's
    std::mutex warningsLock;
    std::vector<std::string> warnings;
};

// The state is built on first use, so a call made during static initialisation already finds it
// ready, and C++ makes that first construction thread-safe.
PortState& port() {
    static PortState s;
    return s;
}

} // namespace

void GUITestPort_SetDisplay(const GUITestDisplay& Display) { port().display = Display; }

// The order matters: the new display is stored before GUI_Init needs it, and the commands are
// cleared after GUI_Exit, so what is recorded afterwards comes from the new start alone.
int GUITestPort_Start(const GUITestDisplay& Display) {
    GUI_Exit();
    GUITestPort_SetDisplay(Display);
    port().commands.clear();
    return GUI_Init();
}

int GUITestPort_Start32(int xSize, int ySize) {
    return GUITestPort_Start(
        GUITestDisplay{GUIDRV_Lin_32_API, LCD_API_ColorConv_M8888, xSize, ySize});
}

std::vector<U8>& GUITestPort_Framebuffer(void) { return port().framebuffer; }

const std::vector<unsigned>& GUITestPort_Commands(void) { return port().commands; }

void GUITestPort_ClearCommands(void) { port().commands.clear(); }

int GUITestPort_Time(void) { return static_cast<int>(port().time); }
void GUITestPort_SetTime(U32 ms) { port().time = ms; }
// A negative step counts as 0, so this never turns the clock back. The sum wraps as unsigned:
// 0xFFFFFFFF plus 2 gives 1.
void GUITestPort_Advance(int ms) { port().time += static_cast<U32>(ms > 0 ? ms : 0); }
// Setting a hook, even a null one, also restarts both call counters from 0.
void GUITestPort_SetIdleHook(std::function<void()> Hook) {
    port().idleHook = std::move(Hook);
    port().idleCalls = 0;
    port().delayCalls = 0;
}
int GUITestPort_IdleCalls(void) { return port().idleCalls; }
int GUITestPort_DelayCalls(void) { return port().delayCalls; }
void GUITestPort_SetRawTouch(int x, int y) {
    port().rawX = x;
    port().rawY = y;
}

// The list is copied under the lock, so the caller can walk the result while another thread adds a
// warning.
std::vector<std::string> GUITestPort_Warnings(void) {
    std::lock_guard<std::mutex> guard(port().warningsLock);
    return port().warnings;
}

void GUITestPort_ClearWarnings(void) {
    std::lock_guard<std::mutex> guard(port().warningsLock);
    port().warnings.clear();
}

// ---------------------------------------------------------------------------
// The kit's hooks
// ---------------------------------------------------------------------------
void GUI_X_Config(void) { GUI_SetDefaultFont(&GUI_Font6x8); }
void GUI_X_InitOS(void) {}
void GUI_X_Init(void) {}
// std::mutex is not recursive, so one thread must not call this again before GUI_X_Unlock.
void GUI_X_Lock(void) { port().kitLock.lock(); }
void GUI_X_Unlock(void) { port().kitLock.unlock(); }
// One id per thread, numbered from 1 in the order threads first ask.
U32 GUI_X_GetTaskId(void) {
    static std::atomic<U32> next{1};
    thread_local U32 id = next++;
    return id;
}
int GUI_X_GetTime(void) { return static_cast<int>(port().time); }
void GUI_X_Delay(int ms) {
    port().delayCalls++;
    GUITestPort_Advance(ms);
}
void GUI_X_ExecIdle(void) {
    PortState& s = port();
    s.idleCalls++;
    // The clock moves before the hook runs, so a hook that reads the time sees the new value.
    s.time += kIdleStepMs;
    if (s.idleHook) {
        s.idleHook();
    }
}
void GUI_X_Log(const char* s) { (void)s; }
void GUI_X_Warn(const char* s) {
    std::lock_guard<std::mutex> guard(port().warningsLock);
    port().warnings.emplace_back(s != nullptr ? s : "");
}
void GUI_X_ErrorOut(const char* s) { (void)s; }

void LCD_X_Config(void) {
    PortState& s = port();
    // Emptied before the early returns, so a headless display or a failed device creation leaves
    // no framebuffer from the previous start.
    s.framebuffer.clear();
    const GUITestDisplay& d = s.display;
    if (d.pDriver == nullptr) {
        return;
    }
    GUI_MULTIBUF_Config(2);
    if (GUI_DEVICE_CreateAndLink(d.pDriver, d.pColorConv, 0, 0) == nullptr) {
        return;
    }
    LCD_SetSizeEx(0, d.xSize, d.ySize);
    LCD_SetVSizeEx(0, d.xSize, d.ySize);
    // The size is in bytes: 320 x 240 at 32 bits per pixel takes 320 * 240 * 4 = 307200.
    s.framebuffer.assign(static_cast<size_t>(d.xSize) * static_cast<size_t>(d.ySize) *
                             static_cast<size_t>(d.pDriver->BitsPerPixel / 8),
                         0);
    // The address is taken after the assign, which may move the storage. Resizing the vector while
    // the display is in use would leave the driver with a stale pointer.
    LCD_SetVRAMAddrEx(0, s.framebuffer.data());
}

int LCD_X_DisplayDriver(unsigned LayerIndex, unsigned Cmd, void* pData) {
    (void)LayerIndex;
    (void)pData;
    port().commands.push_back(Cmd);
    return 0;
}

void GUI_TOUCH_X_ActivateX(void) {}
void GUI_TOUCH_X_ActivateY(void) {}
int GUI_TOUCH_X_MeasureX(void) { return port().rawX; }
int GUI_TOUCH_X_MeasureY(void) { return port().rawY; }
