// The display device list: one display device on layer 0, set up by the
// port's LCD_X_Config, plus the memory device selected in front of it.

#include "GUI_Private.h"
#include "GUI_Device.h"

namespace {

// Keeps the single display device and its settings in one static object, which the public calls
// reach under the kit lock. GUI_DEVICE_CreateAndLink has to come first, because the size and
// address setters return -1 without a device. Sizes then feed updateGeometry, which derives the
// physical layout the drivers address by, and GUI__DEVICE_GetDrawArea reports what part of the
// screen can be drawn.
struct DeviceState {
    GUI_DEVICE display;
    int hasDisplay;
    int vSizeSet;
    int numBuffers;
};

DeviceState& state() {
    static DeviceState s{};
    return s;
}

GUI_DEVICE* displayOfLayer(int LayerIndex) {
    DeviceState& s = state();
    return (LayerIndex == 0 && s.hasDisplay) ? &s.display : nullptr;
}

// Physical buffer and line length from the virtual size and orientation.
void updateGeometry(GUI_DEVICE* d) {
    // This driver turns the picture by 90 degrees, so the sides swap: a virtual 480 x 272 at 16
    // bits gives xPhys 272 and 544 bytes per line, against 960 unturned. Lines carry no padding.
    if (d->pDeviceAPI->Orientation == GUI_ORIENT_OSX) {
        d->xPhys = d->vySize;
        d->yPhys = d->vxSize;
    } else {
        d->xPhys = d->vxSize;
        d->yPhys = d->vySize;
    }
    d->BytesPerLine = d->xPhys * (d->pDeviceAPI->BitsPerPixel / 8);
}

int validSize(int xSize, int ySize) {
    return xSize >= 0 && ySize >= 0 && xSize <= GUI_MAX_SCREEN_SIZE && ySize <= GUI_MAX_SCREEN_SIZE;
}

} // namespace

GUI_DEVICE* GUI_DEVICE_CreateAndLink(const GUI_DEVICE_API* pDriverAPI,
                                     const LCD_API_COLOR_CONV* pColorConvAPI, int Flags,
                                     int LayerIndex) {
    GUI_LockGuard lock;
    (void)Flags;
    // The depths must agree because the driver stores the index the conversion produces, in its
    // own pixel width.
    if (LayerIndex != 0 || pDriverAPI == nullptr || pColorConvAPI == nullptr ||
        pDriverAPI->BitsPerPixel != pColorConvAPI->BitsPerPixel) {
        return nullptr;
    }
    DeviceState& s = state();
    // Linking again starts over in the same storage: sizes and buffer address are cleared and must
    // be set afterwards, and a pointer returned earlier now sees the new device.
    s.display = GUI_DEVICE{};
    s.display.pDeviceAPI = pDriverAPI;
    s.display.pColorConvAPI = pColorConvAPI;
    s.hasDisplay = 1;
    s.vSizeSet = 0;
    updateGeometry(&s.display);
    return &s.display;
}

int LCD_SetSizeEx(int LayerIndex, int xSize, int ySize) {
    GUI_LockGuard lock;
    GUI_DEVICE* d = displayOfLayer(LayerIndex);
    if (d == nullptr || !validSize(xSize, ySize)) {
        return -1;
    }
    d->xSize = xSize;
    d->ySize = ySize;
    // The virtual size follows the visible one until LCD_SetVSizeEx sets it. After that, a new
    // visible size leaves the buffer layout alone.
    if (!state().vSizeSet) {
        d->vxSize = xSize;
        d->vySize = ySize;
        updateGeometry(d);
    }
    return 0;
}

int LCD_SetVSizeEx(int LayerIndex, int xSize, int ySize) {
    GUI_LockGuard lock;
    GUI_DEVICE* d = displayOfLayer(LayerIndex);
    if (d == nullptr || !validSize(xSize, ySize)) {
        return -1;
    }
    d->vxSize = xSize;
    d->vySize = ySize;
    state().vSizeSet = 1;
    updateGeometry(d);
    return 0;
}

int LCD_SetVRAMAddrEx(int LayerIndex, void* pVRAM) {
    GUI_LockGuard lock;
    GUI_DEVICE* d = displayOfLayer(LayerIndex);
    if (d == nullptr) {
        return -1;
    }
    // Compared before the store, so the port hears only of a real change, and only once the kit is
    // initialised. An earlier address is just kept. info lives on the stack and is valid only
    // during the call.
    int changed = d->pVRAM != static_cast<U8*>(pVRAM);
    d->pVRAM = static_cast<U8*>(pVRAM);
    if (changed && GUI_IsInitialized()) {
        LCD_X_SETVRAMADDR_INFO info = {pVRAM};
        LCD_X_DisplayDriver(static_cast<unsigned>(LayerIndex), LCD_X_SETVRAMADDR, &info);
    }
    return 0;
}

int LCD_GetXSize(void) {
    GUI_LockGuard lock;
    const GUI_DEVICE* d = displayOfLayer(0);
    return d != nullptr ? d->xSize : 0;
}

int LCD_GetYSize(void) {
    GUI_LockGuard lock;
    const GUI_DEVICE* d = displayOfLayer(0);
    return d != nullptr ? d->ySize : 0;
}

int LCD_On(void) {
    GUI_LockGuard lock;
    return LCD_X_DisplayDriver(0, LCD_X_ON, nullptr);
}

int LCD_Off(void) {
    GUI_LockGuard lock;
    return LCD_X_DisplayDriver(0, LCD_X_OFF, nullptr);
}

GUI_DEVICE* GUI_DEVICE_GetDisplay(void) {
    GUI_LockGuard lock;
    return GUI__DEVICE_GetDisplay();
}

GUI_DEVICE* GUI__DEVICE_GetDisplay(void) { return displayOfLayer(0); }

void GUI_MULTIBUF_Config(int NumBuffers) {
    GUI_LockGuard lock;
    // GUI_DEVICE_CreateAndLink leaves this count alone; GUI__DEVICE_Reset sets it back to 0.
    state().numBuffers = NumBuffers;
}

int GUI_MULTIBUF_GetNumBuffers(void) {
    GUI_LockGuard lock;
    return state().numBuffers;
}

void GUI_MULTIBUF_Confirm(int Index) {
    GUI_LockGuard lock;
    (void)Index;
}

void GUI__DEVICE_Reset(void) { state() = DeviceState{}; }

int GUI__DEVICE_GetDrawArea(const GUI_DEVICE* d, GUI_RECT* pArea) {
    // The smaller of visible and virtual size counts, and the corners are inclusive: xSize 480
    // with vxSize 400 at x0 0 gives x1 399. pArea is filled even when the result is 0.
    int w = d->xSize < d->vxSize ? d->xSize : d->vxSize;
    int h = d->ySize < d->vySize ? d->ySize : d->vySize;
    pArea->x0 = static_cast<I16>(d->x0);
    pArea->y0 = static_cast<I16>(d->y0);
    pArea->x1 = GUI__ClampI16(static_cast<long>(d->x0) + w - 1);
    pArea->y1 = GUI__ClampI16(static_cast<long>(d->y0) + h - 1);
    return d->pVRAM != nullptr && w > 0 && h > 0;
}
