// guikit_demo <out.png>: draws the busy scene at 480 x 272 x 16 bpp and
// writes it as a PNG, for people to look at the kit's drawing.

#include "BusyScene.h"
#include "GUITestPort.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <out.png>\n", argv[0]);
        return 2;
    }
    GUITestPort_Start(GUITestDisplay{GUIDRV_Lin_16_API, LCD_API_ColorConv_M565, kBusySceneXSize,
                                     kBusySceneYSize});
    BusyScene_Draw();
    if (GUI_PNG_WriteScreen(argv[1]) != 0) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    std::printf("%s: wrote %s (%d x %d)\n", argv[0], argv[1], LCD_GetXSize(), LCD_GetYSize());
    return 0;
}
