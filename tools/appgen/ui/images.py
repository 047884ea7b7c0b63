"""The skin bitmaps: icons rendered from the icon font in their own colour or
the accent colour,
and PNG images of ui/images/, converted into the kit's palette bitmaps
(UIres/bitmaps/uiBitmaps.{h,cpp})."""

import os
import re

from PIL import Image, ImageDraw, ImageFont

import bitmaps
import cgen
import uisource

ICON_PACKAGE = "fonts-materialdesignicons-webfont"
DEFAULT_ICON_FONT = ("/usr/share/fonts/truetype/materialdesignicons-webfont/"
                     "materialdesignicons-webfont.ttf")
ACCENT = (0x63, 0x8C, 0xCF)  # the skins' accent colour 0x00CF8C63 as RGB
NAME = "uiBitmaps"
GLYPH_SCALE = 11 / 12  # the glyph's em on 22 of 24 pixels: a margin all round


class IconFont:
    """The icon font, opened once per pixel size."""

    def __init__(self, path):
        self.path = path
        self.sizes = {}

    def at(self, size):
        if size not in self.sizes:
            self.sizes[size] = ImageFont.truetype(self.path, size)
        return self.sizes[size]

    def has(self, codepoint):
        return self.at(24).getmask(chr(codepoint)).getbbox() is not None


def missing_font_message(path):
    return ("appgen: icon font %s is missing; install Debian's %s package (tools/setup)"
            % (path, ICON_PACKAGE))


def symbol(name):
    """The C++ symbol of a catalogue entry: bmUi + the camel-cased name."""
    return "bmUi" + "".join(part.capitalize() for part in re.split(r"[^A-Za-z0-9]+", name) if part)


def rgb(color):
    """(red, green, blue) of a 0x00BBGGRR word; the accent colour for None."""
    if color is None:
        return ACCENT
    return (color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF)


def render_icon(font, icon):
    """The glyph's ink centred on a transparent square of icon.size pixels."""
    canvas = Image.new("L", (2 * icon.size, 2 * icon.size), 0)
    ImageDraw.Draw(canvas).text((icon.size // 2, icon.size // 2), chr(icon.codepoint),
                                font=font.at(round(icon.size * GLYPH_SCALE)), fill=255)
    ink = canvas.crop(canvas.getbbox())
    if ink.width > icon.size or ink.height > icon.size:
        raise ValueError("icon %s does not fit %d x %d pixels" % (icon.name, icon.size, icon.size))
    mask = Image.new("L", (icon.size, icon.size), 0)
    mask.paste(ink, ((icon.size - ink.width) // 2, (icon.size - ink.height) // 2))
    image = Image.new("RGBA", (icon.size, icon.size), rgb(icon.color) + (0,))
    image.putalpha(mask)
    return image


def image_of(ui, font, bitmap):
    if isinstance(bitmap, uisource.Icon):
        return render_icon(font, bitmap)
    return Image.open(os.path.join(ui.root, "images", bitmap.png))


def emit_empty():
    """The bitmap sources of a definition without bitmaps."""
    return {NAME + ".h": "\n".join([cgen.HEADER, "#pragma once", '#include "GUI.h"']) + "\n",
            NAME + ".cpp": "\n".join([cgen.HEADER, '#include "%s.h"' % NAME]) + "\n"}


def emit(ui, font):
    """{file name: text} of the bitmap sources."""
    source = [cgen.HEADER, '#include "%s.h"' % NAME, ""]
    header = [cgen.HEADER, "#pragma once", '#include "GUI.h"', ""]
    for bitmap in sorted(ui.bitmaps, key=lambda b: b.id):
        sym = symbol(bitmap.name)
        size, palette, compression, data = bitmaps.encode_image(image_of(ui, font, bitmap))
        source += bitmaps.bitmap_source(sym, size, palette, compression, data)
        header.append("extern const GUI_BITMAP %s; // %d: %s" % (sym, bitmap.id, bitmap.name))
    return {NAME + ".h": "\n".join(header) + "\n", NAME + ".cpp": "\n".join(source) + "\n"}
