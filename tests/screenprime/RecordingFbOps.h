/*
 * Stands in for the framebuffer calls so that code using FbOps can be tested without a device. A
 * test sets the screen information and the failure switches first, runs the code, then reads the
 * recorded calls whole or filtered. Each call is recorded before its outcome is decided, so failed
 * calls appear as well. A put or a pan is recorded but not written to var, so later reads still
 * get the scripted values.
 */
#pragma once

#include "FbOps.h"

#include <cerrno>
#include <linux/fb.h>
#include <set>
#include <sys/mman.h>
#include <vector>

// A framebuffer that answers from scripted screen information and records
// every call; chosen requests and operations can be made to fail.
class RecordingFbOps : public FbOps {
  public:
    enum eCall { OPEN, IOCTL, MMAP, MUNMAP, CLOSE };
    // Filled by position in the push_back calls, so the member order matters; members that do not
    // apply to a call stay zero.
    struct sCall {
        eCall call;
        unsigned long request; // ioctl
        fb_var_screeninfo var; // variable information passed to a pan or put
        size_t length;         // mmap, munmap
    };

    static constexpr int kFd = 7;

    fb_var_screeninfo var{};
    fb_fix_screeninfo fix{};
    bool failOpen = false;
    bool failMmap = false;
    std::set<unsigned long> failingRequests;
    std::vector<sCall> calls;

    // Two pages of 272 lines at 16 bits per pixel: 480 * 2 = 960 bytes per line, 960 * 544 =
    // 522240 in all.
    RecordingFbOps() {
        var.xres = 480;
        var.yres = 272;
        var.xres_virtual = 480;
        var.yres_virtual = 544;
        var.bits_per_pixel = 16;
        fix.type = FB_TYPE_PACKED_PIXELS;
        fix.smem_len = 480 * 544 * 2;
        fix.line_length = 960;
    }

    int open(const char*, int) override {
        calls.push_back({OPEN, 0, {}, 0});
        if (failOpen) {
            errno = ENOENT;
            return -1;
        }
        return kFd;
    }

    int ioctl(int, unsigned long request, void* arg) override {
        sCall call{IOCTL, request, {}, 0};
        // Copied now, because the caller may change its structure before the test looks at the
        // record.
        if (request == FBIOPAN_DISPLAY || request == FBIOPUT_VSCREENINFO) {
            call.var = *static_cast<fb_var_screeninfo*>(arg);
        }
        calls.push_back(call);
        if (failingRequests.count(request) != 0) {
            errno = EINVAL;
            return -1;
        }
        if (request == FBIOGET_VSCREENINFO) {
            *static_cast<fb_var_screeninfo*>(arg) = var;
        } else if (request == FBIOGET_FSCREENINFO) {
            *static_cast<fb_fix_screeninfo*>(arg) = fix;
        }
        return 0;
    }

    void* mmap(size_t length, int, int, int, off_t) override {
        calls.push_back({MMAP, 0, {}, length});
        // One byte stands for the whole mapping: its address can be handed back to munmap, but the
        // code under test must not access memory beyond that byte.
        return failMmap ? MAP_FAILED : &m_buffer;
    }

    int munmap(void*, size_t length) override {
        calls.push_back({MUNMAP, 0, {}, length});
        return 0;
    }

    int close(int) override {
        calls.push_back({CLOSE, 0, {}, 0});
        return 0;
    }

    // The requests of the ioctl calls, in order.
    std::vector<unsigned long> requests() const {
        std::vector<unsigned long> result;
        for (const auto& call : calls) {
            if (call.call == IOCTL) {
                result.push_back(call.request);
            }
        }
        return result;
    }

    std::vector<sCall> callsOf(eCall kind) const {
        std::vector<sCall> result;
        for (const auto& call : calls) {
            if (call.call == kind) {
                result.push_back(call);
            }
        }
        return result;
    }

    std::vector<sCall> ioctlsOf(unsigned long request) const {
        std::vector<sCall> result;
        for (const auto& call : calls) {
            if (call.call == IOCTL && call.request == request) {
                result.push_back(call);
            }
        }
        return result;
    }

  private:
    unsigned char m_buffer = 0;
};
