"""Tests of the GUI kit's resource modes of tools/appgen: the refusal of a
missing font and the palette bitmaps (RLE8, compression choice, alpha)."""

import os
import random
import shutil
import subprocess
import sys
import tempfile
import unittest

from PIL import Image

ROOT = os.environ.get("QOR_SOURCE_DIR") or os.path.abspath(
    os.path.join(os.path.dirname(__file__), "..", "..", ".."))
APPGEN_DIR = os.path.join(ROOT, "tools", "appgen")
sys.path.insert(0, APPGEN_DIR)

import bitmaps  # noqa: E402


def unrle8(packed):
    """Decodes RLE8 as the kit does: runs 1..127, literals 129..255, 0 or 128 ends."""
    out = bytearray()
    i = 0
    while i < len(packed):
        c = packed[i]
        if c in (0, 128):
            return bytes(out), i + 1
        if c < 128:
            out += bytes([packed[i + 1]]) * c
            i += 2
        else:
            out += packed[i + 1:i + 1 + c - 128]
            i += 1 + c - 128
    return bytes(out), i


class KitResourceCase(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="appgen-kitres-")

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def save(self, name, size, pixels):
        path = os.path.join(self.tmp, name)
        image = Image.new("RGBA", size)
        image.putdata(pixels)
        image.save(path)
        return path


class Fonts(KitResourceCase):
    def test_missing_font_fails_naming_the_package(self):
        out = os.path.join(self.tmp, "fonts")
        result = subprocess.run(
            ["/usr/bin/python3", os.path.join(APPGEN_DIR, "appgen.py"), "--mode", "fonts",
             "--font", os.path.join(self.tmp, "Lato-Regular.ttf"), "--out", out],
            capture_output=True, text=True)
        self.assertNotEqual(0, result.returncode)
        self.assertIn("fonts-lato", result.stderr)
        self.assertFalse(os.path.exists(out))


class Bitmaps(KitResourceCase):
    def test_rle8_decodes_to_the_input_and_ends_once(self):
        cases = {
            "long run": bytes([7]) * 300,
            "long literal": bytes(range(200)),
            "pairs stay literal": bytes([1, 1, 2, 2, 3, 3]),
            "run between literals": bytes([1, 2, 5, 5, 5, 5, 3, 4]),
            "run of exactly 127 then 128": bytes([9]) * 127 + bytes([8]) * 128,
            "literal of exactly 127": bytes(i % 2 for i in range(127)),
            "single byte": bytes([0]),
        }
        for name, data in cases.items():
            with self.subTest(name):
                packed = bitmaps.rle8(data)
                decoded, used = unrle8(packed)
                self.assertEqual(data, decoded)
                self.assertEqual(len(packed), used)  # the end marker is the last byte

    def test_rle8_only_when_smaller_than_raw(self):
        flat = self.save("flat.png", (16, 4), [(10, 20, 30, 255)] * 64)
        stairs = self.save("stairs.png", (16, 1), [(i * 16, 0, 0, 255) for i in range(16)])
        self.assertEqual(bitmaps.COMPRESS_RLE8, bitmaps.encode(flat)[2])
        size, palette, compression, data = bitmaps.encode(stairs)
        self.assertEqual(bitmaps.COMPRESS_NONE, compression)
        self.assertEqual(16, len(data))

    def test_palette_carries_transparency_in_the_alpha_byte(self):
        path = self.save("alpha.png", (3, 1),
                         [(255, 0, 0, 255), (0, 0, 255, 128), (12, 34, 56, 0)])
        size, palette, compression, data = bitmaps.encode(path)
        self.assertEqual({0x000000FF, 0x7FFF0000, 0xFF000000}, set(palette))

    def test_more_than_256_colours_are_reduced_to_a_full_palette(self):
        rng = random.Random(1)
        pixels = [(rng.randrange(256), rng.randrange(256), rng.randrange(256), 255)
                  for _ in range(40 * 30)]
        path = self.save("noise.png", (40, 30), pixels)
        size, palette, compression, data = bitmaps.encode(path)
        indices = data if compression == bitmaps.COMPRESS_NONE else unrle8(data)[0]
        self.assertLessEqual(len(palette), bitmaps.MAX_COLORS)
        self.assertEqual(40 * 30, len(indices))
        self.assertLess(max(indices), len(palette))


if __name__ == "__main__":
    unittest.main()
