#pragma once
// Draw objects: a bitmap, a BMP file, a streamed bitmap or a self-draw
// function with an offset, kept in the kit heap. Freed with GUI_ALLOC_FreePtr.

#include "GUI_ALLOC.h"
#include "GUI.h"

typedef GUI_HMEM GUI_DRAW_HANDLE;
typedef void GUI_DRAW_SELF_CB(void);

// 0 when out of memory or without data.
GUI_DRAW_HANDLE GUI_DRAW_BITMAP_Create(const GUI_BITMAP* pBitmap, int x, int y);
GUI_DRAW_HANDLE GUI_DRAW_BMP_Create(const void* pBMP, int x, int y);
GUI_DRAW_HANDLE GUI_DRAW_STREAMED_Create(const void* pStreamed, int x, int y);
GUI_DRAW_HANDLE GUI_DRAW_SELF_Create(GUI_DRAW_SELF_CB* pfDraw, int x, int y);
// Draws at (x, y) plus the object's offset in drawing coordinates.
void GUI_DRAW__Draw(GUI_DRAW_HANDLE hDrawObj, GUI_HMEM hWin, int x, int y);
int GUI_DRAW__GetXSize(GUI_DRAW_HANDLE hDrawObj); // 0 for self-draw objects
int GUI_DRAW__GetYSize(GUI_DRAW_HANDLE hDrawObj);
// The object's data, null for self-draw objects and invalid handles.
const void* GUI_DRAW__GetpData(GUI_DRAW_HANDLE hDrawObj);
