"""Fonts mode: renders a TrueType font into the GUI kit's 4-bit font format.

Each font holds Latin-1 (0x20-0x7E, 0xA0-0xFF) and the panel's private
characters: raised unit characters at U+E000 + code (every printable ASCII
character and 0xB0..0xB5, since a unit text is converted whole) and lowered
fraction characters at U+F000 + code (',', '.', '0'..'9').

The private characters are drawn from the regular glyph of their base
character (the raised superscript two and three from the digits "2" and "3")
at 60 % of the cap height: raised ones with their cap line on the font's cap
line, lowered ones on the baseline. They are rendered eight times larger and
averaged down, emboldened until a stem covers a full pixel and shifted
sideways to the sharpest sub-pixel position, so that they stay legible at
14 px.
"""

import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

FONT_PACKAGE = "fonts-lato"
DEFAULT_FONT = "/usr/share/fonts/truetype/lato/Lato-Regular.ttf"
DEFAULT_SIZES = (14, 18, 24)
FONT_NAME = "GUI_FontLato_REGULAR_{size}px"
HEADER_NAME = "GUI_FontLato.h"

RAISED_OFFSET = 0xE000
LOWERED_OFFSET = 0xF000
SMALL_SCALE = 0.6  # size of the private characters against the regular ones
SUPERSAMPLE = 8  # private characters are rendered this many times larger
COVERAGE_LEVELS = 15  # 4 bits per pixel
MARGIN = 8  # room around a glyph for side bearings

PRINTABLE_ASCII = list(range(0x20, 0x7F))
LATIN1 = PRINTABLE_ASCII + list(range(0xA0, 0x100))
RAISED = [RAISED_OFFSET + c for c in PRINTABLE_ASCII + list(range(0xB0, 0xB6))]
# Raised characters drawn from another character's regular glyph.
RAISED_BASES = {0xB2: "2", 0xB3: "3"}
LOWERED = [LOWERED_OFFSET + c for c in [ord(","), ord(".")] + list(range(ord("0"), ord("9") + 1))]
CODE_POINTS = LATIN1 + RAISED + LOWERED


def add_arguments(parser):
    parser.add_argument("--font", default=DEFAULT_FONT, help="TrueType file")
    parser.add_argument("--out", required=True, help="output directory")
    parser.add_argument("--sizes", type=int, nargs="+", default=list(DEFAULT_SIZES),
                        help="pixel sizes")


class Glyph:
    def __init__(self, xsize, ysize, xoff, yoff, xdist, rows):
        self.xsize, self.ysize, self.xoff, self.yoff, self.xdist = xsize, ysize, xoff, yoff, xdist
        self.rows = rows  # bytes, two pixels per byte, high nibble first


def _coverage(image, origin):
    """The inked box of an 8-bit coverage image relative to origin (the
    cell's top-left corner in the image) and its 4-bit rows."""
    box = image.getbbox()
    if box is None:
        return 0, 0, 0, 0, b""
    x0, y0, x1, y1 = box
    rows = bytearray()
    for y in range(y0, y1):
        levels = [(image.getpixel((x, y)) * COVERAGE_LEVELS + 127) // 255 for x in range(x0, x1)]
        if len(levels) % 2:
            levels.append(0)
        for i in range(0, len(levels), 2):
            rows.append((levels[i] << 4) | levels[i + 1])
    return x1 - x0, y1 - y0, x0 - origin, y0 - origin, bytes(rows)


def _render(font, ch):
    """Renders ch with the top of the font's ascent on the cell's top."""
    width = int(font.getlength(ch)) + 2 * MARGIN
    ascent, descent = font.getmetrics()
    height = ascent + descent + 2 * MARGIN
    image = Image.new("L", (width, height), 0)
    ImageDraw.Draw(image).text((MARGIN, MARGIN), ch, font=font, fill=255)
    return _coverage(image, MARGIN)


def _quantized(image):
    """The image with its coverage rounded to the font's levels, so that
    rows and columns that round to nothing leave the inked box."""
    step = 255 // COVERAGE_LEVELS
    return image.point(lambda v: (v * COVERAGE_LEVELS + 127) // 255 * step)


def _sharpness(image):
    return sum(v * v for v in image.getdata())


class SmallGlyphs:
    """Raised and lowered characters of one font size."""

    def __init__(self, font_path, size, ascent, descent):
        big = ImageFont.truetype(font_path, size * SUPERSAMPLE)
        self.font = ImageFont.truetype(font_path, round(size * SMALL_SCALE * SUPERSAMPLE))
        self.cell_height = ascent + descent
        self.lowered_baseline = ascent
        cap_line = ascent - self._cap_height(big)
        self.raised_baseline = round(cap_line + self._cap_height(self.font))
        self.stroke = max(0, math.ceil((SUPERSAMPLE - self._stem_width()) / 2))

    @staticmethod
    def _cap_height(font):
        """Cap height of a supersampled font in cell pixels."""
        return -font.getbbox("H", anchor="ls")[1] / SUPERSAMPLE

    def _stem_width(self):
        """Width of the stem of "l" in supersampled pixels: the coverage
        summed along a row through its middle."""
        size = self.font.size
        image = Image.new("L", (2 * size, 2 * size), 0)
        ImageDraw.Draw(image).text((size // 2, size), "l", font=self.font, fill=255, anchor="ls")
        row = size - size // 4
        return sum(image.getpixel((x, row)) for x in range(2 * size)) / 255

    def _draw(self, ch, baseline, shift):
        width = int(self.font.getlength(ch)) // SUPERSAMPLE + 2 * MARGIN
        height = self.cell_height + 2 * MARGIN
        image = Image.new("L", (width * SUPERSAMPLE, height * SUPERSAMPLE), 0)
        # The emboldening grows the outline on all sides; lifted by as much,
        # the character stands on the baseline.
        position = (MARGIN * SUPERSAMPLE + shift, (MARGIN + baseline) * SUPERSAMPLE - self.stroke)
        ImageDraw.Draw(image).text(position, ch, font=self.font, fill=255, anchor="ls",
                                   stroke_width=self.stroke, stroke_fill=255)
        return _quantized(image.reduce(SUPERSAMPLE))

    def glyph(self, ch, baseline):
        """The glyph of ch standing on baseline (cell pixels), at the
        sub-pixel shift that gives the sharpest coverage."""
        shifts = range(-SUPERSAMPLE // 2, SUPERSAMPLE // 2)
        image = max((self._draw(ch, baseline, s) for s in shifts), key=_sharpness)
        xs, ys, xo, yo, rows = _coverage(image, MARGIN)
        advance = round((self.font.getlength(ch) + 2 * self.stroke) / SUPERSAMPLE)
        return Glyph(xs, ys, xo, yo, advance, rows)


def advance(font, ch):
    """The kit's step in pixels after a regular character of font."""
    return round(font.getlength(ch))


def ink_rows(font, ch):
    """(first, last) row of a regular character's ink relative to the top of
    its line, or None for a blank character."""
    _, ys, _, yo, _ = _render(font, ch)
    return (yo, yo + ys - 1) if ys > 0 else None


def line_height(font):
    """The kit font's line distance (and height) of font."""
    ascent, descent = font.getmetrics()
    return ascent + descent


def _glyph(font, small, code):
    if code >= LOWERED_OFFSET:
        return small.glyph(chr(code - LOWERED_OFFSET), small.lowered_baseline)
    if code >= RAISED_OFFSET:
        base = code - RAISED_OFFSET
        return small.glyph(RAISED_BASES.get(base, chr(base)), small.raised_baseline)
    xs, ys, xo, yo, rows = _render(font, chr(code))
    return Glyph(xs, ys, xo, yo, advance(font, chr(code)), rows)


def _ranges(codes):
    ranges = []
    for c in sorted(codes):
        if ranges and ranges[-1][1] == c - 1:
            ranges[-1][1] = c
        else:
            ranges.append([c, c])
    return ranges


def _check_limits(name, code, g):
    if not (0 <= g.xsize <= 255 and 0 <= g.ysize <= 255 and -128 <= g.xoff <= 127
            and -128 <= g.yoff <= 127 and 0 <= g.xdist <= 255):
        raise SystemExit("appgen: %s: glyph U+%04X does not fit the font format" % (name, code))


def font_source(font_path, size):
    font = ImageFont.truetype(font_path, size)
    ascent, descent = font.getmetrics()
    small = SmallGlyphs(font_path, size, ascent, descent)
    name = FONT_NAME.format(size=size)
    data = bytearray()
    infos = {}
    for code in CODE_POINTS:
        g = _glyph(font, small, code)
        _check_limits(name, code, g)
        infos[code] = (g, len(data))
        data += g.rows
    out = ["// Generated by tools/appgen (fonts) from %s at %d px. Do not edit."
           % (os.path.basename(font_path), size),
           '#include "GUI.h"', "", "namespace {", "", "const U8 kData[] = {"]
    for i in range(0, len(data), 16):
        out.append("    " + ", ".join("0x%02X" % b for b in data[i:i + 16]) + ",")
    out += ["};", ""]
    ranges = _ranges(CODE_POINTS)
    for first, last in ranges:
        out.append("const GUI_CHARINFO kInfo%04X[] = {" % first)
        for code in range(first, last + 1):
            g, offset = infos[code]
            out.append("    {%d, %d, %d, %d, %d, %d}, // U+%04X"
                       % (g.xsize, g.ysize, g.xoff, g.yoff, g.xdist, offset, code))
        out += ["};", ""]
    out.append("const GUI_FONT_RANGE kRanges[] = {")
    for first, last in ranges:
        out.append("    {0x%04X, 0x%04X, kInfo%04X}," % (first, last, first))
    out += ["};", "", "} // namespace", ""]
    out.append("extern const GUI_FONT %s = {%d, %d, %d, 4, %d, kRanges, kData, sizeof kData};"
               % (name, line_height(font), line_height(font), ascent, len(ranges)))
    return name, "\n".join(out) + "\n"


def header_source(names):
    out = ["// Generated by tools/appgen (fonts). Do not edit.", "#pragma once",
           '#include "GUI.h"', ""]
    out += ["extern const GUI_FONT %s;" % n for n in names]
    return "\n".join(out) + "\n"


def write_if_changed(path, text):
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def run(args):
    if not os.path.isfile(args.font):
        sys.stderr.write("appgen: font file %s is missing; install Debian's %s package "
                         "(tools/setup)\n" % (args.font, FONT_PACKAGE))
        return 1
    os.makedirs(args.out, exist_ok=True)
    names = []
    for size in args.sizes:
        name, text = font_source(args.font, size)
        write_if_changed(os.path.join(args.out, name + ".cpp"), text)
        names.append(name)
    write_if_changed(os.path.join(args.out, HEADER_NAME), header_source(names))
    return 0
