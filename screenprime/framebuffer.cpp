#include "framebuffer.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/fb.h>
#include <sys/mman.h>

namespace {

// Mappings start on a page; the buffer may start anywhere inside one.
constexpr unsigned long kPageSize = 4096;
constexpr unsigned kBitsPerByte = 8;

// Program state, kept for the whole run.
struct sFramebufferState {
    int fd = -1;
    fb_var_screeninfo var{}; // as read from the device
    fb_fix_screeninfo fix{};
    fb_var_screeninfo pan{}; // copy used for the final pan
    void* map = MAP_FAILED;
    size_t mapLength = 0;
    uintptr_t pageEnd = 0; // first byte behind the first page; kept for reference only
};

sFramebufferState state;

// Writes the stored screen information back and reads the fixed part again.
void restoreScreenInfo(FbOps& ops) {
    if (ops.ioctl(state.fd, FBIOPUT_VSCREENINFO, &state.var) != 0) {
        std::fputs("Ioctl FBIOPUT_VSCREENINFO error.", stderr);
    }
    if (ops.ioctl(state.fd, FBIOGET_FSCREENINFO, &state.fix) != 0) {
        std::fputs("Ioctl FBIOGET_FSCREENINFO.", stderr);
    }
}

void unmapBuffer(FbOps& ops) {
    if (state.map != MAP_FAILED) {
        ops.munmap(state.map, state.mapLength);
        state.map = MAP_FAILED;
    }
}

// Pans to the offsets in info; on failure unmaps, restores and returns false.
bool pan(FbOps& ops, fb_var_screeninfo* info) {
    if (ops.ioctl(state.fd, FBIOPAN_DISPLAY, info) == 0) {
        return true;
    }
    std::fputs("Ioctl FBIOPAN_DISPLAY error.", stderr);
    unmapBuffer(ops);
    restoreScreenInfo(ops);
    return false;
}

bool mapBuffer(FbOps& ops) {
    // The mapping covers the whole buffer although it starts inside a page.
    state.mapLength = static_cast<size_t>(state.fix.smem_len) + state.fix.smem_start % kPageSize;
    state.map = ops.mmap(state.mapLength, PROT_READ | PROT_WRITE, MAP_SHARED, state.fd, 0);
    return state.map != MAP_FAILED;
}

bool readScreenInfo(FbOps& ops) {
    if (ops.ioctl(state.fd, FBIOGET_VSCREENINFO, &state.var) != 0) {
        std::fputs("Ioctl FBIOGET_VSCREENINFO error.", stderr);
        return false;
    }
    if (ops.ioctl(state.fd, FBIOGET_FSCREENINFO, &state.fix) != 0) {
        std::fputs("Ioctl FBIOGET_FSCREENINFO error.", stderr);
        return false;
    }
    return true;
}

} // namespace

int framebuffer_pan_home(const char* path, FbOps& ops) {
    state = sFramebufferState{};
    // The descriptor stays open after a failure; the process ends soon after.
    state.fd = ops.open(path, O_RDWR);
    if (state.fd < 0) {
        std::fprintf(stderr, "Open %s: %s.", path, std::strerror(errno));
        return 0;
    }
    if (!readScreenInfo(ops)) {
        return 0;
    }
    if (state.fix.type != FB_TYPE_PACKED_PIXELS) {
        std::fputs("Can handle only packed pixel frame buffers.", stderr);
        restoreScreenInfo(ops);
        return 0;
    }
    if (!mapBuffer(ops)) {
        std::fputs("Mmap error.", stderr);
        restoreScreenInfo(ops);
        return 0;
    }
    if (state.var.xoffset != 0 || state.var.yoffset != 0) {
        state.var.xoffset = 0;
        state.var.yoffset = 0;
        if (!pan(ops, &state.var)) {
            return 0;
        }
    }
    state.pan = state.var;
    state.pan.xoffset = 0;
    state.pan.yoffset = 0;
    if (!pan(ops, &state.pan)) {
        return 0;
    }
    state.pageEnd = reinterpret_cast<uintptr_t>(state.map) + state.fix.smem_start % kPageSize +
                    static_cast<uintptr_t>(state.var.xres) * state.var.yres *
                        (state.var.bits_per_pixel / kBitsPerByte);
    return 1;
}

int framebuffer_restore(FbOps& ops) {
    restoreScreenInfo(ops);
    unmapBuffer(ops);
    int result = ops.close(state.fd);
    state.fd = -1;
    return result;
}
