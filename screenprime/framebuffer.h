#pragma once

#include "FbOps.h"

// Opens the framebuffer device at path, checks that it holds packed pixels,
// maps it and pans the visible area to offsets 0, 0. Returns 1 on success;
// 0 after any failure, once a message has gone to standard error. On success
// the device stays open and mapped until the process ends.
int framebuffer_pan_home(const char* path, FbOps& ops);

// Writes the screen information read by framebuffer_pan_home back to the
// device, unmaps the buffer and closes the device. Returns the result of
// closing: 0, or -1.
int framebuffer_restore(FbOps& ops);
