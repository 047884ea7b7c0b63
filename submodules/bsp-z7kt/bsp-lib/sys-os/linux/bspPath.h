#pragma once
// Board device paths. Every open of a board device goes through these
// helpers, so a development machine can run the panel on a simulated board
// tree: with QOR_BOARD_ROOT set, "/dev/watchdog" becomes
// "$QOR_BOARD_ROOT/dev/watchdog"; unset, the path is used as it is.
// Test builds abort when a board path is used without QOR_BOARD_ROOT, so a
// test can never reach the host's devices.

#include <cstdio>
#include <string>
#include <sys/types.h>

// The path to open for the board path realPath.
std::string bspPath(const char* realPath);

// true when QOR_BOARD_ROOT selects a simulated board tree.
bool bspHasBoardRoot();
// false, after saying so on standard error, when QOR_BOARD_ROOT names no
// directory; true for an existing board root or none.
bool bspCheckBoardRoot();

// open(2), fopen(3) and access(2) on bspPath(path).
int bsp_open(const char* path, int flags, mode_t mode = 0);
FILE* bsp_fopen(const char* path, const char* mode);
int bsp_access(const char* path, int amode);

// Test only: reads QOR_BOARD_ROOT again (it is otherwise read once, on first use).
void bspPathReload();
