#pragma once
// Display drivers, colour conversions and the display device list of the GUI kit.
//
// Drivers draw into a linear framebuffer Wp x Hp pixels (the physical buffer)
// whose line length is Wp x bytes per pixel: the port passes no line length,
// so the kit assumes lines without padding.
//   GUIDRV_Lin_<bpp>_API       physical = logical
//   GUIDRV_Lin_OXY_<bpp>_API   180 degrees: px = Wp - 1 - x, py = Hp - 1 - y
//   GUIDRV_Lin_OSX_<bpp>_API   90 degrees: logical size Hp x Wp, px = Wp - 1 - y, py = x
// (mappings ours; no 8-bit variant of OSX). Colour conversions put red in the
// high bits of the pixel (layouts ours):
//   LCD_API_ColorConv_M323    8 bpp RRRGGBBB
//   LCD_API_ColorConv_M565    16 bpp RRRRRGGGGGGBBBBB
//   LCD_API_ColorConv_M888    24 bpp 0xRRGGBB stored little-endian (bytes B, G, R)
//   LCD_API_ColorConv_M8888   32 bpp 0xFFRRGGBB (top byte written 0xFF, opaque)
// Index to colour expands by bit replication (5-bit 0x1F gives 0xFF, 0x10 gives 0x84).

#include "GUI_Type.h"

// Driver orientations (ours).
enum {
    GUI_ORIENT_NONE = 0,
    GUI_ORIENT_OSX = 1, // 90 degrees
    GUI_ORIENT_OXY = 2, // 180 degrees
};

extern const GUI_DEVICE_API GUIDRV__Lin_8;
extern const GUI_DEVICE_API GUIDRV__Lin_16;
extern const GUI_DEVICE_API GUIDRV__Lin_24;
extern const GUI_DEVICE_API GUIDRV__Lin_32;
extern const GUI_DEVICE_API GUIDRV__Lin_OXY_8;
extern const GUI_DEVICE_API GUIDRV__Lin_OXY_16;
extern const GUI_DEVICE_API GUIDRV__Lin_OXY_24;
extern const GUI_DEVICE_API GUIDRV__Lin_OXY_32;
extern const GUI_DEVICE_API GUIDRV__Lin_OSX_16;
extern const GUI_DEVICE_API GUIDRV__Lin_OSX_24;
extern const GUI_DEVICE_API GUIDRV__Lin_OSX_32;

// The driver names the port passes to GUI_DEVICE_CreateAndLink (constant
// pointers, usable in constant tables).
inline constexpr const GUI_DEVICE_API* GUIDRV_Lin_8_API = &GUIDRV__Lin_8;
inline constexpr const GUI_DEVICE_API* GUIDRV_Lin_16_API = &GUIDRV__Lin_16;
inline constexpr const GUI_DEVICE_API* GUIDRV_Lin_24_API = &GUIDRV__Lin_24;
inline constexpr const GUI_DEVICE_API* GUIDRV_Lin_32_API = &GUIDRV__Lin_32;
inline constexpr const GUI_DEVICE_API* GUIDRV_Lin_OXY_8_API = &GUIDRV__Lin_OXY_8;
inline constexpr const GUI_DEVICE_API* GUIDRV_Lin_OXY_16_API = &GUIDRV__Lin_OXY_16;
inline constexpr const GUI_DEVICE_API* GUIDRV_Lin_OXY_24_API = &GUIDRV__Lin_OXY_24;
inline constexpr const GUI_DEVICE_API* GUIDRV_Lin_OXY_32_API = &GUIDRV__Lin_OXY_32;
inline constexpr const GUI_DEVICE_API* GUIDRV_Lin_OSX_16_API = &GUIDRV__Lin_OSX_16;
inline constexpr const GUI_DEVICE_API* GUIDRV_Lin_OSX_24_API = &GUIDRV__Lin_OSX_24;
inline constexpr const GUI_DEVICE_API* GUIDRV_Lin_OSX_32_API = &GUIDRV__Lin_OSX_32;

extern const LCD_API_COLOR_CONV LCD__ColorConv_M323;
extern const LCD_API_COLOR_CONV LCD__ColorConv_M565;
extern const LCD_API_COLOR_CONV LCD__ColorConv_M888;
extern const LCD_API_COLOR_CONV LCD__ColorConv_M8888;

inline constexpr const LCD_API_COLOR_CONV* LCD_API_ColorConv_M323 = &LCD__ColorConv_M323;
inline constexpr const LCD_API_COLOR_CONV* LCD_API_ColorConv_M565 = &LCD__ColorConv_M565;
inline constexpr const LCD_API_COLOR_CONV* LCD_API_ColorConv_M888 = &LCD__ColorConv_M888;
inline constexpr const LCD_API_COLOR_CONV* LCD_API_ColorConv_M8888 = &LCD__ColorConv_M8888;

// Commands the kit sends to LCD_X_DisplayDriver (numbers fixed).
enum {
    LCD_X_INITCONTROLLER = 1, // once during GUI_Init, with or without a device; pData null
    LCD_X_SETVRAMADDR = 2,    // buffer changed after init; pData LCD_X_SETVRAMADDR_INFO*
    LCD_X_SETORG = 3,         // GUI_SetOrg; pData LCD_X_SETORG_INFO*
    LCD_X_SETLUTENTRY = 4,    // never sent: no palette displays
    LCD_X_ON = 5,             // LCD_On
    LCD_X_OFF = 6,            // LCD_Off
    LCD_X_SHOWBUFFER = 14,    // never sent: the kit never pages
};

typedef struct {
    void* pVRAM;
} LCD_X_SETVRAMADDR_INFO;

typedef struct {
    int xPos, yPos;
} LCD_X_SETORG_INFO;

// Links the display device of layer 0 (a second call replaces the first).
// Returns null and creates nothing for another layer, a null driver or
// conversion, or a conversion whose depth does not match the driver.
GUI_DEVICE* GUI_DEVICE_CreateAndLink(const GUI_DEVICE_API* pDriverAPI,
                                     const LCD_API_COLOR_CONV* pColorConvAPI, int Flags,
                                     int LayerIndex);

// Layer set-up; sizes are logical. Return 0, or -1 without a display device
// of that layer or with a size outside 0..GUI_MAX_SCREEN_SIZE.
int LCD_SetSizeEx(int LayerIndex, int xSize, int ySize);
int LCD_SetVSizeEx(int LayerIndex, int xSize, int ySize);
// Null: the device draws nothing. The buffer must hold the virtual size.
int LCD_SetVRAMAddrEx(int LayerIndex, void* pVRAM);

// Logical size of layer 0; 0 without a device.
int LCD_GetXSize(void);
int LCD_GetYSize(void);

// Send LCD_X_ON / LCD_X_OFF to the port (ours); return the port's answer.
int LCD_On(void);
int LCD_Off(void);

// The display device of layer 0, or null (headless).
GUI_DEVICE* GUI_DEVICE_GetDisplay(void);

// Multibuffering: n is recorded; the kit always draws into the buffer given
// by LCD_SetVRAMAddrEx and never pages, so Confirm does nothing.
void GUI_MULTIBUF_Config(int NumBuffers);
int GUI_MULTIBUF_GetNumBuffers(void);
void GUI_MULTIBUF_Confirm(int Index);
