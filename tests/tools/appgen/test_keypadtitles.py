"""The check that the numeric keypad's title holds the name of every variable
the shipped screens open in it (tools/appgen/ui/keypadtitles.py)."""

import os
import sys
import tempfile
import unittest

ROOT = os.environ.get("QOR_SOURCE_DIR") or os.path.abspath(
    os.path.join(os.path.dirname(__file__), "..", "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "appgen"))

import loader  # noqa: E402
from ui import keypadtitles  # noqa: E402

# Every character 10 px wide, 19 px lines whose ink takes rows 1 to 17
# ("A" reaches 2 rows above its line), in the keypad title's 85 x 56.
AREA = keypadtitles.Area(85, 56, lambda ch: 10, 19,
                         lambda ch: None if ch == " " else (-2 if ch == "A" else 1, 17))

# (text, the lines the kit's word wrap draws, broken inside a word)
WRAP_CASES = [
    ("Sollwert", ["Sollwert"], False),
    ("Soll Zuluft", ["Soll", "Zuluft"], False),  # at the blank
    ("Zuluft-temp", ["Zuluft-", "temp"], False),  # after the hyphen
    ("Zuluft- temp", ["Zuluft-", "temp"], False),  # at the blank after it
    ("Temperatur", ["Temperat", "ur"], True),  # a word wider than the area
    ("ab  bis", ["ab  bis"], False),  # blanks inside a line stay
    ("Soll\nwert", ["Soll", "wert"], False),  # a line feed starts a line
]


class Wrap(unittest.TestCase):
    def test_lines_follow_the_kits_word_wrap(self):
        for text, lines, broken in WRAP_CASES:
            with self.subTest(text=text):
                self.assertEqual((lines, broken), keypadtitles.wrap(text, AREA))

    def test_misfits_name_why(self):
        cases = [
            ("Soll Zuluft", None),
            ("Temperatur", "breaks inside a word (Temperat / ur)"),
            # Three lines of 19 px start at the area's top: the ink fits ...
            ("Soll Zuluft Raum", None),
            # ... unless a character reaches above its line.
            ("Alt Zuluft Raum", "needs 3 lines, which the title cuts (Alt / Zuluft / Raum)"),
            ("Alt Zuluft", None),
            ("Soll Zuluft Raum Ende", "needs 4 lines, which the title cuts"),
        ]
        for text, why in cases:
            with self.subTest(text=text):
                found = keypadtitles.misfit(text, AREA)
                if why is None:
                    self.assertIsNone(found)
                else:
                    self.assertIn(why, found or "")


class ShippedTitles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.app_dir = os.path.join(ROOT, "app")
        cls.app = loader.load(cls.app_dir, None, codes_required=False)

    def text(self, key):
        return next(t for t in self.app.texts if t.key == key)

    def test_the_shipped_names_fit_or_are_accepted(self):
        self.assertEqual([], [e.detail for e in keypadtitles.check(self.app, self.app_dir)])

    def test_the_title_area_is_the_painted_one(self):
        widget = keypadtitles._title_widget(self.app)
        for skin in self.app.ui.skins:
            area = keypadtitles.title_area(skin, widget, keypadtitles.fonts.DEFAULT_FONT)
            self.assertEqual((85, 56, 19), (area.width, area.height, area.line_height))

    def test_a_name_too_wide_is_refused_naming_variable_language_and_text(self):
        text = self.text("var.frost_protection")
        saved = text.texts["de"]
        text.texts["de"] = "Frostschutztemperatur"
        try:
            details = [e.detail for e in keypadtitles.check(self.app, self.app_dir)]
        finally:
            text.texts["de"] = saved
        self.assertTrue(details)
        self.assertTrue(all("var.frost_protection 120 in de" in d and
                            "'Frostschutztemperatur' breaks inside a word" in d
                            for d in details), details)

    def test_accepted_lines_that_fit_or_changed_are_refused(self):
        with tempfile.TemporaryDirectory() as app_dir:
            with open(os.path.join(app_dir, keypadtitles.ACCEPTED_FILE), "w",
                      encoding="utf-8") as f:
                f.write("# a comment\nvar.frost_protection\tsv\tFrostvakt\n")
            details = [e.detail for e in keypadtitles.check(self.app, app_dir)]
        self.assertIn("var.frost_protection in sv: 'Frostvakt' fits its keypad title or names "
                      "no keypad variable; remove the line", details)


if __name__ == "__main__":
    unittest.main()
