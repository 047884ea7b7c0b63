#pragma once
// Coverage rasteriser for filled shapes. Shapes are contours of points in
// 1/256 pixel (pixel px covers [px, px + 1)); a pixel's coverage is the share
// of its Factor x Factor sample points inside the shape under the non-zero
// winding rule. Integer arithmetic only, so results never depend on build flags.
// Factor 1 samples the pixel centre: plain (not anti-aliased) filling.

#include "GUI_Private.h"

#include <vector>

typedef struct {
    I32 x, y;
} GUI_QPOINT;

inline constexpr int GUI_Q_ONE = 256; // fixed-point units per pixel

typedef std::vector<GUI_QPOINT> GUI_CONTOUR;
typedef std::vector<GUI_CONTOUR> GUI_PATH;

// Coverage per pixel of a screen rectangle; blending happens once per pixel
// however many shapes were added.
class GUI_Mask {
  public:
    // The area is clipped to the effective clip rectangle; empty when nothing can be drawn.
    explicit GUI_Mask(const GUI_RECT& Area);
    bool IsEmpty() const { return m_w <= 0 || m_h <= 0; }
    void Set(int x, int y, int Coverage);
    // Adds a path with non-zero winding over all its contours together.
    void AddPath(const GUI_PATH& Path, int Factor);
    // Adds the one-pixel outline between integer pixel positions.
    void AddLine(int x0, int y0, int x1, int y1);
    // Blends every covered pixel once with the colour.
    void Blend(const GUI_PAINT& Paint) const;

  private:
    // Notes that row ly has coverage in columns lx0 .. lx1.
    void markRow(int ly, int lx0, int lx1);

    int m_x0 = 0;
    int m_y0 = 0;
    int m_w = 0;
    int m_h = 0;
    std::vector<U8> m_cov;
    std::vector<int> m_rowFirst; // per row: first and last covered column,
    std::vector<int> m_rowLast;  // so blending skips the empty rest
};

// Reverses a contour when its area is negative, so contours of one shape add
// up under the non-zero rule.
void GUI__NormalizeContour(GUI_CONTOUR* pContour);
// Screen rectangle holding the path (pixels), empty rectangle for an empty path.
GUI_RECT GUI__PathBounds(const GUI_PATH& Path);
