// Memory devices: 32-bit off-screen buffers linked in front of the display
// while selected. Pixels are stored as colours already rounded through the
// display's format, so a copy gives exactly the pixels of drawing directly.

#include "GUI_Private.h"

#include <vector>

namespace {

// The generation fills the bits above the slot: slot 0 in its first generation has the handle
// 0x101. As the slot part starts at 1, a valid handle is never 0.
constexpr U32 kSlotBits = 8; // low bits of a handle: slot + 1
constexpr U32 kSlotMask = (1u << kSlotBits) - 1;
constexpr U32 kMaxGeneration = 0x7FFFFF; // keeps handles positive

struct Memdev {
    GUI_DEVICE device;
    // device.pVRAM points into this storage, so it must not be resized while the device is in use.
    std::vector<U32> pixels;
    // Kept when the device is deleted, so that the next use of the slot gets a different handle.
    U32 generation;
    bool used;
};

struct MemdevState {
    Memdev slots[GUI_MEMDEV_MAX];
    // Null means that no memory device is selected and drawing goes to the display.
    Memdev* pSelected;
};

MemdevState& state() {
    static MemdevState s{};
    return s;
}

// xPhys counts pixels, not bytes, which suits the U32 pointer. Coordinates are relative to the
// device and must lie inside it; nothing is checked here.
U32* pixelAt(const GUI_DEVICE* d, int x, int y) {
    return reinterpret_cast<U32*>(d->pVRAM) + static_cast<long>(y) * d->xPhys + x;
}

void setPixel(GUI_DEVICE* d, int x, int y, LCD_PIXELINDEX i) { *pixelAt(d, x, y) = i; }

LCD_PIXELINDEX getPixel(const GUI_DEVICE* d, int x, int y) { return *pixelAt(d, x, y); }

// x1 and y1 are inclusive.
void fillRect(GUI_DEVICE* d, int x0, int y0, int x1, int y1, LCD_PIXELINDEX i) {
    for (int y = y0; y <= y1; ++y) {
        U32* p = pixelAt(d, x0, y);
        for (int x = x0; x <= x1; ++x) {
            *p++ = i;
        }
    }
}

// A pixel index is the colour itself, so reading it back loses nothing; the rounding to the
// display's format is left to the device's pQuantizeAPI.
LCD_PIXELINDEX identityToIndex(GUI_COLOR c) { return c; }
GUI_COLOR identityToColor(LCD_PIXELINDEX i) { return i; }

const GUI_DEVICE_API kMemdevApi = {"MEMDEV_32", 32, GUI_ORIENT_NONE, setPixel, getPixel, fillRect};
const LCD_API_COLOR_CONV kMemdevConv = {"MEMDEV_32", 32, identityToIndex, identityToColor};

Memdev* lookup(GUI_MEMDEV_Handle h) {
    U32 slot = (static_cast<U32>(h) & kSlotMask);
    if (h <= 0 || slot == 0 || slot > GUI_MEMDEV_MAX) {
        return nullptr;
    }
    Memdev& m = state().slots[slot - 1];
    U32 gen = static_cast<U32>(h) >> kSlotBits;
    // An old handle fails here even if its slot is in use again, because GUI_MEMDEV_Create has
    // moved the generation on.
    return (m.used && m.generation == gen) ? &m : nullptr;
}

GUI_MEMDEV_Handle handleOf(const Memdev* m) {
    U32 slot = static_cast<U32>(m - state().slots) + 1;
    return static_cast<GUI_MEMDEV_Handle>((m->generation << kSlotBits) | slot);
}

} // namespace

GUI_DEVICE* GUI__MEMDEV_GetSelected(void) {
    Memdev* m = state().pSelected;
    return m != nullptr ? &m->device : nullptr;
}

// Takes no lock of its own; GUI_Exit calls it with the lock held. Generations are kept, so handles
// from before the exit do not match devices created after a restart.
void GUI__MEMDEV_Reset(void) {
    MemdevState& s = state();
    for (Memdev& m : s.slots) {
        m.used = false;
        m.pixels.clear();
        m.pixels.shrink_to_fit();
    }
    s.pSelected = nullptr;
}

GUI_MEMDEV_Handle GUI_MEMDEV_Create(int x0, int y0, int xSize, int ySize) {
    GUI_LockGuard lock;
    if (xSize <= 0 || ySize <= 0 || xSize > GUI_MAX_SCREEN_SIZE || ySize > GUI_MAX_SCREEN_SIZE) {
        return 0;
    }
    MemdevState& s = state();
    Memdev* m = nullptr;
    for (Memdev& candidate : s.slots) {
        if (!candidate.used) {
            m = &candidate;
            break;
        }
    }
    if (m == nullptr) {
        return 0;
    }
    const GUI_DEVICE* display = GUI_DEVICE_GetDisplay();
    m->used = true;
    // After the highest value the count starts again at 1.
    m->generation = m->generation >= kMaxGeneration ? 1 : m->generation + 1;
    m->pixels.assign(static_cast<size_t>(xSize) * static_cast<size_t>(ySize), 0);
    m->device = GUI_DEVICE{};
    m->device.pDeviceAPI = &kMemdevApi;
    m->device.pColorConvAPI = &kMemdevConv;
    // Taken after assign, which may have moved the storage.
    m->device.pVRAM = reinterpret_cast<U8*>(m->pixels.data());
    m->device.xSize = m->device.vxSize = m->device.xPhys = xSize;
    m->device.ySize = m->device.vySize = m->device.yPhys = ySize;
    m->device.BytesPerLine = xSize * static_cast<int>(sizeof(U32));
    m->device.x0 = GUI__ClampI16(x0);
    m->device.y0 = GUI__ClampI16(y0);
    // The display's colour conversion at creation time decides how colours are rounded.
    m->device.pQuantizeAPI = display != nullptr ? display->pColorConvAPI : nullptr;
    // Starts with what the display holds at this place, so areas that are never drawn on copy back
    // unchanged. The display is read even while another memory device is selected.
    for (int y = 0; y < ySize; ++y) {
        for (int x = 0; x < xSize; ++x) {
            m->pixels[static_cast<size_t>(y) * static_cast<size_t>(xSize) +
                      static_cast<size_t>(x)] =
                GUI__GetDevicePixel(display, m->device.x0 + x, m->device.y0 + y);
        }
    }
    return handleOf(m);
}

GUI_MEMDEV_Handle GUI_MEMDEV_Select(GUI_MEMDEV_Handle hMem) {
    GUI_LockGuard lock;
    MemdevState& s = state();
    GUI_MEMDEV_Handle prev = s.pSelected != nullptr ? handleOf(s.pSelected) : 0;
    Memdev* m = lookup(hMem);
    // Handle 0 returns drawing to the display; any other handle that lookup refuses leaves the
    // selection as it was.
    if (hMem == 0 || m != nullptr) {
        s.pSelected = m;
        if (m != nullptr) {
            // Linked anew at each selection, so the device follows the display that is current
            // now, not the one at creation.
            m->device.pNext = GUI_DEVICE_GetDisplay();
        }
    }
    return prev;
}

void GUI_MEMDEV_CopyToLCD(GUI_MEMDEV_Handle hMem) {
    GUI_LockGuard lock;
    const Memdev* m = lookup(hMem);
    GUI_DEVICE* display = GUI_DEVICE_GetDisplay();
    if (m == nullptr || display == nullptr) {
        return;
    }
    const GUI_DEVICE& d = m->device;
    for (int y = 0; y < d.ySize; ++y) {
        for (int x = 0; x < d.xSize; ++x) {
            // Writes to the display itself at the position given on creation, whichever device is
            // selected.
            GUI__SetDevicePixel(display, d.x0 + x, d.y0 + y, getPixel(&d, x, y));
        }
    }
}

void GUI_MEMDEV_Delete(GUI_MEMDEV_Handle hMem) {
    GUI_LockGuard lock;
    Memdev* m = lookup(hMem);
    if (m == nullptr) {
        return;
    }
    MemdevState& s = state();
    // Without this, drawing would go on into a device whose pixels are released below.
    if (s.pSelected == m) {
        s.pSelected = nullptr;
    }
    m->used = false;
    m->pixels.clear();
    // clear alone keeps the capacity; this asks for the memory to be given back.
    m->pixels.shrink_to_fit();
}
