#pragma once
// The hardware watchdog device, reached through BSP_Ioctl.

// Descriptor of the watchdog device; -1 until opened.
extern int wdog_fd;

// Opens the watchdog device. 1 opened, 0 failed.
int WDOG_Init();
// Feeds the watchdog with one zero byte. 0 written, -1 failed or never opened.
int WDOG_Refresh();
