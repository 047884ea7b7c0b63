#pragma once
// The panel's GUI kit: drawing context, primitives, anti-aliasing, text,
// bitmaps, memory devices, screen snapshot and drawing trace.
//
// Contract in short:
// - Every function is safe with null pointers and out-of-range arguments.
//   Integer coordinates outside the I16 range are clamped; empty or inverted
//   rectangles draw nothing.
// - Drawing coordinates are screen coordinates plus the drawing offset the
//   window manager sets (0 outside window paints); all output is clipped to
//   the screen, the window manager's clip area and GUI_SetClipRect.
// - Without a display device (headless) every drawing call is accepted and
//   changes nothing; memory devices still work off-screen.
// - Every public function takes the kit lock (recursive per task); callbacks
//   run with it held. A sequence of calls that relies on the drawing context
//   staying as set (select a memory device, set a colour, draw) holds
//   GUI_Lock around the whole sequence.
// Values marked "ours" are this kit's choice; all others are fixed.

#include "GUI_Type.h"
#include "LCD.h"
#include "GUI_X.h"

// ---------------------------------------------------------------------------
// Colours (0xAABBGGRR, alpha = transparency)
// ---------------------------------------------------------------------------
inline constexpr GUI_COLOR GUI_BLACK = 0x000000;           // ours
inline constexpr GUI_COLOR GUI_WHITE = 0xFFFFFF;           // ours
inline constexpr GUI_COLOR GUI_RED = 0x0000FF;             // ours
inline constexpr GUI_COLOR GUI_GREEN = 0x00FF00;           // ours
inline constexpr GUI_COLOR GUI_BLUE = 0xFF0000;            // ours
inline constexpr GUI_COLOR GUI_GRAY = 0x808080;            // ours
inline constexpr GUI_COLOR GUI_TRANSPARENT = 0xFF000000;   // ours
inline constexpr GUI_COLOR GUI_INVALID_COLOR = 0x0FFFFFFF; // "no colour": never draws

// ---------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------
inline constexpr int GUI_TM_NORMAL = 0; // text cells get the background colour (ours)
inline constexpr int GUI_TM_TRANS = 2;  // text over what is there (ours)

inline constexpr int GUI_PS_ROUND = 0;  // ours
inline constexpr int GUI_PS_FLAT = 1;   // ends cut square at the end points (ours)
inline constexpr int GUI_PS_SQUARE = 2; // ends extended by half the pen (ours)

inline constexpr int GUI_TA_LEFT = 0;
inline constexpr int GUI_TA_RIGHT = 1;
inline constexpr int GUI_TA_HCENTER = 2;
inline constexpr int GUI_TA_HORIZONTAL = 3; // mask of the horizontal bits
inline constexpr int GUI_TA_TOP = 0;
inline constexpr int GUI_TA_BOTTOM = 4;
inline constexpr int GUI_TA_BASELINE = 8; // like top in rectangles (ours)
inline constexpr int GUI_TA_VCENTER = 12;
inline constexpr int GUI_TA_VERTICAL = 12; // mask of the vertical bits

inline constexpr int GUI_PEN_SIZE_MIN = 1;       // ours
inline constexpr int GUI_PEN_SIZE_MAX = 255;     // ours
inline constexpr int GUI_AA_FACTOR_MIN = 1;      // ours
inline constexpr int GUI_AA_FACTOR_MAX = 6;      // ours
inline constexpr int GUI_AA_FACTOR_DEFAULT = 3;  // ours
inline constexpr int GUI_MAX_SCREEN_SIZE = 4096; // largest layer side (ours)

inline constexpr U8 GUI_COMPRESS_NONE = 0; // ours
inline constexpr U8 GUI_COMPRESS_RLE8 = 1; // ours

// ---------------------------------------------------------------------------
// Initialisation
// ---------------------------------------------------------------------------
// Calls GUI_X_Config, GUI_X_InitOS, GUI_X_Init, LCD_X_Config, sets up the window
// manager (heap, desktop, touch module), then
// LCD_X_DisplayDriver(0, LCD_X_INITCONTROLLER, NULL) once. Returns 0; a
// second call does nothing.
int GUI_Init(void);
// Drops the windows, heap, display device, memory devices and context so that GUI_Init runs
// again (ours; for tests and orderly shutdown).
void GUI_Exit(void);
int GUI_IsInitialized(void);

// Recursive per task through GUI_X_Lock; a no-op before the kit is set up.
void GUI_Lock(void);
void GUI_Unlock(void);
// Scoped kit lock.
class GUI_LockGuard {
  public:
    GUI_LockGuard() { GUI_Lock(); }
    ~GUI_LockGuard() { GUI_Unlock(); }
    GUI_LockGuard(const GUI_LockGuard&) = delete;
    GUI_LockGuard& operator=(const GUI_LockGuard&) = delete;
};

// ---------------------------------------------------------------------------
// Drawing context. Setters return the previous value.
// Defaults (ours): colour white, background black, default font, normal text
// mode, pen 1 round, AA factor 3, high resolution off, no clip rectangle.
// ---------------------------------------------------------------------------
GUI_COLOR GUI_SetColor(GUI_COLOR Color);
GUI_COLOR GUI_GetColor(void);
GUI_COLOR GUI_SetBkColor(GUI_COLOR Color);
GUI_COLOR GUI_GetBkColor(void);
// Null selects the default font.
const GUI_FONT* GUI_SetFont(const GUI_FONT* pFont);
const GUI_FONT* GUI_GetFont(void);
// Initially GUI_Font6x8; null restores that.
const GUI_FONT* GUI_SetDefaultFont(const GUI_FONT* pFont);
const GUI_FONT* GUI_GetDefaultFont(void);
int GUI_SetTextMode(int Mode);
int GUI_GetTextMode(void);
// Pen size is clamped to 1..255.
int GUI_SetPenSize(int PenSize);
int GUI_GetPenSize(void);
int GUI_SetPenShape(int Shape);
int GUI_GetPenShape(void);
// Alpha blending of the drawing colour's alpha byte; default off. Off: the
// alpha byte is ignored. Returns the previous setting.
int GUI_EnableAlpha(int OnOff);
// Clip rectangle in drawing coordinates; null removes it. Returns the previous
// one (in a static copy), or null when there was none.
const GUI_RECT* GUI_SetClipRect(const GUI_RECT* pRect);
// Layer origin; sends LCD_X_SETORG. 0 in this panel.
void GUI_SetOrg(int x, int y);
int GUI_OrgX(void);
int GUI_OrgY(void);
// Text cursor.
char GUI_GotoXY(int x, int y);
char GUI_GotoX(int x);
char GUI_GotoY(int y);
int GUI_GetDispPosX(void);
int GUI_GetDispPosY(void);

// ---------------------------------------------------------------------------
// Primitives
// ---------------------------------------------------------------------------
void GUI_DrawPixel(int x, int y);
void GUI_DrawHLine(int y, int x0, int x1);         // 1 pixel
void GUI_DrawVLine(int x, int y0, int y1);         // 1 pixel
void GUI_DrawLine(int x0, int y0, int x1, int y1); // pen size and shape
void GUI_DrawRect(int x0, int y0, int x1, int y1);
void GUI_FillRect(int x0, int y0, int x1, int y1);
void GUI_FillRectEx(const GUI_RECT* pRect);
// In the background colour.
void GUI_ClearRect(int x0, int y0, int x1, int y1);
void GUI_ClearRectEx(const GUI_RECT* pRect);
// The clip area in the background colour; cursor to 0, 0.
void GUI_Clear(void);
// Radius clamped to half the shorter side (ours).
void GUI_DrawRoundedRect(int x0, int y0, int x1, int y1, int r);
void GUI_FillRoundedRect(int x0, int y0, int x1, int y1, int r);
// Per column / per row, linear per channel, rounded, exact end colours.
void GUI_DrawGradientH(int x0, int y0, int x1, int y1, GUI_COLOR Color0, GUI_COLOR Color1);
void GUI_DrawGradientV(int x0, int y0, int x1, int y1, GUI_COLOR Color0, GUI_COLOR Color1);
// Filled including the outline; points offset by (x, y).
void GUI_FillPolygon(const GUI_POINT* pPoints, int NumPoints, int x, int y);
void GUI_DrawPolygon(const GUI_POINT* pPoints, int NumPoints, int x, int y); // ours
void GUI_DrawCircle(int x0, int y0, int r);                                  // ours
void GUI_FillCircle(int x0, int y0, int r);                                  // ours
// Moves the rectangle itself by dx, dy (clamped to I16).
void GUI_MoveRect(GUI_RECT* pRect, int dx, int dy);
// Dotted outline inset by Dist.
void GUI_DrawFocusRect(const GUI_RECT* pRect, int Dist);
// Integer factor; 0 collapses every point to the origin.
void GUI_MagnifyPolygon(GUI_POINT* pDest, const GUI_POINT* pSrc, int NumPoints, int Mag);
// Radians: x' = x cos a + y sin a, y' = -x sin a + y cos a, rounded.
void GUI_RotatePolygon(GUI_POINT* pDest, const GUI_POINT* pSrc, int NumPoints, float Angle);
// One logical pixel of the screen (display device), 0 outside or headless (ours).
GUI_COLOR GUI_GetPixelColor(int x, int y);

// ---------------------------------------------------------------------------
// Anti-aliasing: coverage of factor x factor samples per pixel, blended with
// the current colour (and its alpha). With high resolution on, coordinates are
// in 1/factor pixels.
// ---------------------------------------------------------------------------
int GUI_AA_SetFactor(int Factor); // clamped to 1..6
int GUI_AA_GetFactor(void);
int GUI_AA_EnableHiRes(void);  // returns the previous setting
int GUI_AA_DisableHiRes(void); // returns the previous setting
void GUI_AA_DrawLine(int x0, int y0, int x1, int y1);
// Integer degrees, 0 = right, counter-clockwise; drawn from a0 to a1 when
// a0 <= a1 (360 or more: the full ring), nothing otherwise.
void GUI_AA_DrawArc(int x0, int y0, int rx, int ry, int a0, int a1);
// Non-zero winding, either orientation.
void GUI_AA_FillPolygon(const GUI_POINT* pPoints, int NumPoints, int x0, int y0);
// A band of Thickness centred on the edges of the closed polygon.
void GUI_AA_DrawPolyOutline(const GUI_POINT* pPoints, int NumPoints, int Thickness, int x, int y);
void GUI_AA_FillCircle(int x0, int y0, int r);

// ---------------------------------------------------------------------------
// Text (UTF-8; a byte that starts no valid sequence is its Latin-1 character;
// null is ""). '\n' starts a new line at the x where the call began.
// ---------------------------------------------------------------------------
extern const GUI_FONT GUI_Font6x8;

int GUI_UC_SetEncodeUTF8(void); // accepted, changes nothing
void GUI_DispString(const char* s);
void GUI_DispStringAt(const char* s, int x, int y);
void GUI_DispStringHCenterAt(const char* s, int x, int y);
void GUI_DispStringInRect(const char* s, const GUI_RECT* pRect, int Align);
void GUI_DispStringInRectWrap(const char* s, const GUI_RECT* pRect, int Align,
                              GUI_WRAPMODE WrapMode);
// Zero-padded to Len characters (the sign counts); wider numbers in full.
void GUI_DispDec(I32 v, U8 Len);
// Width of the first line in the current font.
int GUI_GetStringDistX(const char* s);
int GUI_GetCharDistX(U16 c); // ours
int GUI_GetFontDistY(void);
int GUI_GetYDistOfFont(const GUI_FONT* pFont); // null: 0
int GUI_GetYSizeOfFont(const GUI_FONT* pFont); // null: 0
// (0, 0, widest line - 1, lines x YDist - 1) of at most MaxNumChars characters.
void GUI_GetTextExtend(GUI_RECT* pRect, const char* s, int MaxNumChars);
int GUI_WrapGetNumLines(const char* s, int xSize, GUI_WRAPMODE WrapMode);

// ---------------------------------------------------------------------------
// Bitmaps. Palette alpha is blended whether or not GUI_EnableAlpha is on.
// RLE8 (ours): control byte c 1..127: the next byte c times; 129..255: c - 128
// literal bytes; 0 and 128 end the data; rows run on without breaks.
// ---------------------------------------------------------------------------
void GUI_DrawBitmap(const GUI_BITMAP* pBM, int x, int y);
// Uncompressed Windows BMP of 8, 24 or 32 bpp (ours); anything else draws nothing.
void GUI_BMP_Draw(const void* pFile, int x, int y);
int GUI_BMP_GetXSize(const void* pFile); // 0 when not a valid BMP
int GUI_BMP_GetYSize(const void* pFile);
// Streamed bitmap (ours, all little-endian): "QSB1", U16 XSize, U16 YSize,
// U16 NumColors (1..256), U8 Compression, U32 NumDataBytes, NumColors x U32
// palette colours, then the data.
inline constexpr int GUI_STREAMED_HEADER_SIZE = 15; // ours
void GUI_DrawStreamedBitmap(const void* p, int x, int y);
int GUI_GetStreamedBitmapXSize(const void* p); // 0 when not valid
int GUI_GetStreamedBitmapYSize(const void* p);

// ---------------------------------------------------------------------------
// Memory devices (ours): 32-bit off-screen buffers. Handles are
// generation-tagged; a stale or zero handle does nothing.
// ---------------------------------------------------------------------------
typedef I32 GUI_MEMDEV_Handle;
inline constexpr int GUI_MEMDEV_MAX = 32; // devices alive at once (ours)
// Initialised from the screen content of the rectangle; 0 on failure.
GUI_MEMDEV_Handle GUI_MEMDEV_Create(int x0, int y0, int xSize, int ySize);
// 0 returns to the display; returns the previously selected device.
GUI_MEMDEV_Handle GUI_MEMDEV_Select(GUI_MEMDEV_Handle hMem);
void GUI_MEMDEV_CopyToLCD(GUI_MEMDEV_Handle hMem);
void GUI_MEMDEV_Delete(GUI_MEMDEV_Handle hMem);

// ---------------------------------------------------------------------------
// Snapshot (ours): the logical screen as 8-bit RGB PNG. 0 success, -1 without
// a display device or on any write error.
// ---------------------------------------------------------------------------
int GUI_PNG_WriteScreen(const char* pPath);

// ---------------------------------------------------------------------------
// Drawing trace (ours): while a hook is set every public drawing call reports
// its name, integer arguments, colour and pen size.
// ---------------------------------------------------------------------------
inline constexpr int GUI_TRACE_MAX_ARGS = 8; // ours
typedef struct {
    const char* pName;
    int NumArgs;
    int aArg[GUI_TRACE_MAX_ARGS];
    GUI_COLOR Color;
    int PenSize;
    const char* pText; // the string of text calls, else null
} GUI_TRACE_RECORD;
typedef void GUI_TRACE_HOOK(const GUI_TRACE_RECORD* pRecord);
// Returns the previous hook; null removes it.
GUI_TRACE_HOOK* GUI_TRACE_SetHook(GUI_TRACE_HOOK* pfHook);
