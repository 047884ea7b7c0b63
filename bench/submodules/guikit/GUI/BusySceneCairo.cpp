// The busy scene in cairo, element for element as BusyScene.cpp draws it:
// the plain primitives (rounded rectangles, gradients) without
// anti-aliasing, lines, arcs, needles and circles anti-aliased, bitmaps as
// image surfaces with alpha, texts in Lato through FreeType at the kit's
// pixel sizes (Lato at 8 px where the kit uses its 6 x 8 font; the wrapped
// paragraph's raised and lowered characters in Lato at 60 %, as the kit's
// fonts draw them).

#include "BusySceneCairo.h"

#include "BusyScene.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
// If this file cannot be opened the constructor stops early and IsReady() stays false.
constexpr const char* kLatoPath = "/usr/share/fonts/truetype/lato/Lato-Regular.ttf";
constexpr double kChannel = 255.0;
constexpr int kTextSizes[] = {8, 14, 18, 24}; // the kit's 6 x 8 font and Lato 14, 18, 24
constexpr double kKitAlphaOpaque = 255.0;     // the kit's alpha byte: 0 opaque, 255 invisible
constexpr size_t kLato14 = 1;                 // index of Lato 14 px in kTextSizes
constexpr double kSmallScale = 0.6; // raised and lowered characters against the regular ones
constexpr double kRaisedShift = 4;  // Lato 14's raised baseline above the regular one, pixels
constexpr int kLineDistance = 15;   // the kit's Lato 14 px cell height

// The paragraph's words; '^' switches raised characters on and off, '_' lowered ones.
const char* const kParagraph[] = {"Air",       "flow", "1250",    "^m\xC2\xB3^/h,", "filter",
                                  "pressure",  "85",   "Pa,",     "heat",           "recovery",
                                  "78",        "%,",   "outdoor", "temperature",    "4_.5_",
                                  "\302\260C", "and",  "rising."};
// Both marks are consumed by showWord, so neither character can itself appear in the paragraph.
constexpr char kRaisedMark = '^';
constexpr char kLoweredMark = '_';

// The kit's colour 0xAABBGGRR as a cairo source; its alpha byte counts transparency.
void setColor(cairo_t* cr, std::uint32_t c) {
    // Alpha 0 gives 1.0, and 0x80 gives (255 - 128) / 255, about 0.5. Red is the lowest byte:
    // 0x00A0FF is red 255, green 160, blue 0.
    double alpha = (kKitAlphaOpaque - static_cast<double>(c >> 24)) / kKitAlphaOpaque;
    cairo_set_source_rgba(cr, (c & 0xFF) / kChannel, ((c >> 8) & 0xFF) / kChannel,
                          ((c >> 16) & 0xFF) / kChannel, alpha);
}

void addColorStop(cairo_pattern_t* p, double offset, std::uint32_t c) {
    // The alpha byte is ignored here, so gradients are always opaque.
    cairo_pattern_add_color_stop_rgb(p, offset, (c & 0xFF) / kChannel, ((c >> 8) & 0xFF) / kChannel,
                                     ((c >> 16) & 0xFF) / kChannel);
}

// The kit's gradient over the pixels x0..x1, y0..y1 (inclusive), vertical or horizontal.
void fillGradient(cairo_t* cr, int x0, int y0, int x1, int y1, std::uint32_t c0, std::uint32_t c1,
                  bool vertical) {
    // The ends lie on the centres of the first and last pixel, so those pixels get exactly c0 and
    // c1. The rectangle below needs + 1 because it takes a size: rows 0 to 271 make 272.
    cairo_pattern_t* p = vertical ? cairo_pattern_create_linear(0, y0 + 0.5, 0, y1 + 0.5)
                                  : cairo_pattern_create_linear(x0 + 0.5, 0, x1 + 0.5, 0);
    addColorStop(p, 0, c0);
    addColorStop(p, 1, c1);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    cairo_fill(cr);
    // The context holds its own reference to the pattern as its source, so this gives up only the
    // local one.
    cairo_pattern_destroy(p);
}

// A rounded rectangle path through the given edge coordinates.
void roundedRectPath(cairo_t* cr, double x0, double y0, double x1, double y1, double r) {
    // Starts without a current point, so no line leads in from an earlier path. The arcs run
    // clockwise from the top right corner, cairo joins them with straight edges, and closing the
    // path adds the top edge.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - r, y0 + r, r, -kPi / 2, 0);
    cairo_arc(cr, x1 - r, y1 - r, r, 0, kPi / 2);
    cairo_arc(cr, x0 + r, y1 - r, r, kPi / 2, kPi);
    cairo_arc(cr, x0 + r, y0 + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

} // namespace

// Owns all the FreeType and cairo objects. The null defaults matter because the constructor can
// return halfway, and the destructor then tells from them what was created.
struct BusySceneCairo::State {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    cairo_font_face_t* fontFace = nullptr;
    // Indexed like kTextSizes, as is ascents; drawTexts uses one index for both.
    std::array<cairo_scaled_font_t*, std::size(kTextSizes)> fonts{};
    std::array<int, std::size(kTextSizes)> ascents{}; // the kit's cell top to baseline
    cairo_scaled_font_t* smallFont = nullptr;         // raised and lowered characters of Lato 14
    std::vector<cairo_surface_t*> images;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    bool ready = false;

    void drawBackground();
    void drawTiles();
    void drawLines();
    void drawGauges();
    void drawTexts();
    void drawParagraph();
    double showWord(const char* word, double x, double y, bool show);
    void drawBitmaps();
    void drawOverlays();
};

// Surface and context are created before the first early return, so they exist even when loading
// fails. Fonts and images follow, and ready is set only once everything has loaded.
BusySceneCairo::BusySceneCairo(const char* imageDir) : m_state(std::make_unique<State>()) {
    State& s = *m_state;
    s.surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB16_565, kBusySceneXSize, kBusySceneYSize);
    s.cr = cairo_create(s.surface);
    if (FT_Init_FreeType(&s.library) != 0 || FT_New_Face(s.library, kLatoPath, 0, &s.face) != 0) {
        return;
    }
    // cairo uses the FreeType face without taking ownership, so the face must stay open as long as
    // the fonts made from it.
    s.fontFace = cairo_ft_font_face_create_for_ft_face(s.face, 0);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    for (size_t i = 0; i < std::size(kTextSizes); ++i) {
        cairo_matrix_t size;
        // The font matrix carries the pixel size while the device matrix stays identity, matching
        // the unscaled context the texts are drawn on.
        cairo_matrix_init_scale(&size, kTextSizes[i], kTextSizes[i]);
        s.fonts[i] = cairo_scaled_font_create(s.fontFace, &size, &identity, options);
        cairo_font_extents_t e;
        cairo_scaled_font_extents(s.fonts[i], &e);
        // Rounded so that baselines computed from a cell top fall on whole pixels.
        s.ascents[i] = static_cast<int>(std::lround(e.ascent));
    }
    cairo_matrix_t small;
    // 14 * 0.6 makes 8.4 pixels.
    cairo_matrix_init_scale(&small, kTextSizes[kLato14] * kSmallScale,
                            kTextSizes[kLato14] * kSmallScale);
    s.smallFont = cairo_scaled_font_create(s.fontFace, &small, &identity, options);
    cairo_font_options_destroy(options);
    for (const char* name : {"badge.png", "fan.png", "stripes.png"}) {
        std::string path = std::string(imageDir) + "/" + name;
        cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
        // Stored before the status check because cairo returns an error surface, not null, when
        // loading fails. The destructor can then release it like the others.
        s.images.push_back(image);
        if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
            return;
        }
    }
    s.ready = true;
}

// Releases users before what they use: scaled fonts, then the font face, then the FreeType face
// and last the library.
BusySceneCairo::~BusySceneCairo() {
    State& s = *m_state;
    for (cairo_surface_t* image : s.images) {
        cairo_surface_destroy(image);
    }
    for (cairo_scaled_font_t* f : s.fonts) {
        if (f != nullptr) {
            cairo_scaled_font_destroy(f);
        }
    }
    if (s.smallFont != nullptr) {
        cairo_scaled_font_destroy(s.smallFont);
    }
    if (s.fontFace != nullptr) {
        cairo_font_face_destroy(s.fontFace);
    }
    cairo_destroy(s.cr);
    cairo_surface_destroy(s.surface);
    if (s.face != nullptr) {
        FT_Done_Face(s.face);
    }
    if (s.library != nullptr) {
        FT_Done_FreeType(s.library);
    }
}

bool BusySceneCairo::IsReady() const { return m_state->ready; }

const void* BusySceneCairo::Pixels() const {
    // Finishes pending drawing before the memory is read directly. The pointer belongs to the
    // surface and is valid only while this object lives; pixels are 16-bit RGB 565.
    cairo_surface_flush(m_state->surface);
    return cairo_image_surface_get_data(m_state->surface);
}

// Requires IsReady(), since the steps index fonts and images without checking them. The order is
// that of BusyScene_Draw, and later elements cover earlier ones. Settings carry over from step to
// step: the anti-aliasing mode chosen by drawBackground also serves the tiles, and the one from
// drawLines lasts until the overlays. Save and restore keep such settings from leaking into the
// next redraw.
void BusySceneCairo::Draw() {
    State& s = *m_state;
    cairo_save(s.cr);
    s.drawBackground();
    s.drawTiles();
    s.drawLines();
    s.drawGauges();
    s.drawTexts();
    s.drawParagraph();
    s.drawBitmaps();
    s.drawOverlays();
    cairo_restore(s.cr);
}

void BusySceneCairo::State::drawBackground() {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    fillGradient(cr, 0, 0, kBusySceneXSize - 1, kBusySceneYSize - 1, 0x402010, 0x101010, true);
}

void BusySceneCairo::State::drawTiles() {
    constexpr double kRadius = 8;
    for (int i = 0; i < 12; ++i) {
        int x0 = 8 + (i % 4) * 118;
        int y0 = 8 + (i / 4) * 88;
        int x1 = x0 + 110;
        int y1 = y0 + 80;
        setColor(cr, 0x303030);
        // A fill is bounded by pixel edges, so + 1 takes in the inclusive last pixel: the first
        // tile fills from 8 to 119, which is pixels 8 to 118.
        roundedRectPath(cr, x0, y0, x1 + 1, y1 + 1, kRadius);
        cairo_fill(cr);
        fillGradient(cr, x0 + 4, y0 + 2, x1 - 4, (y0 + y1) / 2, 0x606060 + i * 8, 0x404040, true);
        fillGradient(cr, x0 + 4, (y0 + y1) / 2 + 1, x1 - 4, y1 - 2, 0x204060, 0x602040 + i * 4,
                     false);
        setColor(cr, 0xC0C0C0);
        cairo_set_line_width(cr, 1);
        // The half pixel puts the one-pixel stroke on pixel centres, so a straight edge covers one
        // row or column instead of straddling two.
        roundedRectPath(cr, x0 + 0.5, y0 + 0.5, x1 + 0.5, y1 + 0.5, kRadius);
        cairo_stroke(cr);
    }
}

void BusySceneCairo::State::drawLines() {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    for (int i = 0; i < 60; ++i) {
        cairo_set_line_width(cr, 1 + i % 5);
        cairo_set_line_cap(cr, i % 3 == 0 ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_ROUND);
        setColor(cr, 0x00FF00 + static_cast<std::uint32_t>(i * 4));
        // The kit's coordinates name pixels; adding 0.5 addresses their centres.
        double x = 10 + i * 7 + 0.5;
        cairo_move_to(cr, x, 150.5);
        cairo_line_to(cr, x + 40, 262 - (i % 7) * 6 + 0.5);
        cairo_stroke(cr);
    }
}

void BusySceneCairo::State::drawGauges() {
    // drawLines ends with round caps, which would lengthen the arcs at both ends.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (int i = 0; i < 6; ++i) {
        // The kit's angles run counter-clockwise on the screen, cairo's clockwise.
        cairo_set_line_width(cr, 2 + i * 2);
        setColor(cr, 0x00A0FF);
        cairo_new_path(cr);
        // The kit's -30 to 210 degrees become 30 to -210 with the sign flipped. Going in the
        // negative direction sweeps 240 degrees from lower right over the top to lower left,
        // leaving the gap at the bottom.
        cairo_arc_negative(cr, 45 + i * 78 + 0.5, 110.5, 30, 30 * kPi / 180, -210 * kPi / 180);
        cairo_stroke(cr);
    }
    const double needle[4][2] = {{-3, 0}, {0, -28}, {3, 0}, {0, 4}};
    for (int i = 0; i < 8; ++i) {
        double cx = 30 + i * 58 + 0.5;
        double cy = 60.5;
        // Steps of 22.5 degrees, counter-clockwise on the screen. For i = 4 the angle is 90
        // degrees and the tip 0, -28 moves to -28, 0, pointing left.
        double a = i * kPi / 8;
        cairo_new_path(cr);
        for (const auto& p : needle) {
            // The kit's GUI_RotatePolygon, rounded to whole pixels as it does.
            double x = std::lround(p[0] * std::cos(a) + p[1] * std::sin(a));
            double y = std::lround(-p[0] * std::sin(a) + p[1] * std::cos(a));
            // The offsets are rounded before the centre is added, so the corners stay on pixel
            // centres. After cairo_new_path the first call has no current point and acts as a
            // move.
            cairo_line_to(cr, cx + x, cy + y);
        }
        cairo_close_path(cr);
        setColor(cr, 0x2020E0);
        // Keeps the path so that the same outline can be stroked. The stroke then clears it, which
        // also keeps the circle below from being joined to the needle.
        cairo_fill_preserve(cr);
        setColor(cr, 0xFFFFFF);
        cairo_set_line_width(cr, 1);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        setColor(cr, 0x808080);
        cairo_arc(cr, cx, cy, 5 + i % 3 + 0.5, 0, 2 * kPi);
        cairo_fill(cr);
    }
}

void BusySceneCairo::State::drawTexts() {
    char text[40];
    for (int i = 0; i < 29; ++i) {
        size_t font = static_cast<size_t>(i % 4);
        cairo_set_scaled_font(cr, fonts[font]);
        setColor(cr, i % 2 ? 0xFFFFFF : 0x80FFFF);
        std::snprintf(text, sizeof text,
                      "Supply %d.%d \xC2\xB0"
                      "C",
                      18 + i % 7, i % 10);
        // cairo places text by its baseline, the kit by the top of the cell, so the ascent of the
        // chosen font is added. String 5 has its cell top at 44 and its baseline ascents[1] below
        // that.
        cairo_move_to(cr, 12 + (i % 4) * 118, 14 + (i / 4) * 30 % 250 + ascents[font]);
        cairo_show_text(cr, text);
    }
}

// Measures one paragraph word, and shows it when show is set, piece by
// piece in the regular, raised or lowered font; returns its advance.
double BusySceneCairo::State::showWord(const char* word, double x, double y, bool show) {
    // mode is 0 for regular characters, otherwise the mark that is in force. In "^m\xC2\xB3^/h,"
    // the first mark ends an empty piece of no width, the second ends the raised piece, and the
    // terminator ends the regular "/h,". Measuring takes the same path as showing, so both give
    // the same advance; even a measuring call changes the context's font.
    double start = x;
    char mode = 0;
    std::string piece;
    // The loop has no end condition because the terminator must still reach the code below, which
    // handles the last piece before returning.
    for (const char* p = word;; ++p) {
        // Going byte by byte does not break UTF-8 characters: all their bytes are above the ASCII
        // range, so none can equal a mark.
        if (*p != 0 && *p != kRaisedMark && *p != kLoweredMark) {
            piece += *p;
            continue;
        }
        cairo_set_scaled_font(cr, mode == 0 ? fonts[kLato14] : smallFont);
        cairo_text_extents_t e;
        cairo_text_extents(cr, piece.c_str(), &e);
        if (show) {
            // Only raised pieces leave the baseline; lowered ones stay on it and differ just by
            // the smaller font.
            cairo_move_to(cr, x, mode == kRaisedMark ? y - kRaisedShift : y);
            cairo_show_text(cr, piece.c_str());
        }
        x += e.x_advance;
        if (*p == 0) {
            return x - start;
        }
        // The same mark again returns to regular, while the other mark switches straight over.
        mode = mode == *p ? 0 : *p;
        piece.clear();
    }
}

// Word-wrapped into 250..470 x 190..265, measured on every redraw as the kit does.
void BusySceneCairo::State::drawParagraph() {
    constexpr double kLeft = 250;
    // Right and bottom are exclusive edges, one past the inclusive pixels 470 and 265.
    constexpr double kRight = 471;
    constexpr double kBottom = 266;
    // Limits the clip to the paragraph. Without the matching restore the bitmaps and overlays
    // would be cut to this box.
    cairo_save(cr);
    cairo_rectangle(cr, kLeft, 190, kRight - kLeft, kBottom - 190);
    cairo_clip(cr);
    setColor(cr, 0xFFFFFF);
    cairo_set_scaled_font(cr, fonts[kLato14]);
    cairo_text_extents_t space;
    cairo_text_extents(cr, " ", &space);
    double x = kLeft;
    double y = 190 + ascents[kLato14];
    for (const char* word : kParagraph) {
        // Measured first because the line break must be decided before anything is drawn.
        double width = showWord(word, x, y, false);
        // A word 40 wide at x = 440 would end at 480, past 471, so it moves to the next line. The
        // test x > kLeft lets the first word of a line stay even if it is too wide, which avoids
        // an empty line. The space after a word is not counted in its width.
        if (x > kLeft && x + width > kRight) {
            x = kLeft;
            y += kLineDistance;
        }
        x += showWord(word, x, y, true) + space.x_advance;
    }
    cairo_restore(cr);
}

void BusySceneCairo::State::drawBitmaps() {
    for (int i = 0; i < 6; ++i) {
        // Makes the image the source with its top left corner at this position. Painting then
        // changes only the image's own area, because the source is transparent outside it.
        cairo_set_source_surface(cr, images[static_cast<size_t>(i % 3)], 20 + i * 75,
                                 196 + (i % 2) * 20);
        cairo_paint(cr);
    }
}

void BusySceneCairo::State::drawOverlays() {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (int i = 0; i < 4; ++i) {
        setColor(cr, 0x80000000u | (0x4080C0u + static_cast<std::uint32_t>(i) * 0x102030u));
        // 101 by 61 because the kit's corners are inclusive: the first rectangle covers 40 to 140
        // and 120 to 180.
        cairo_rectangle(cr, 40 + i * 100, 120 + i * 10, 101, 61);
        cairo_fill(cr);
    }
}
