"""Tests of tools/appgen: the outputs of good sources, and the refusal of
every bad fixture under tests/fixtures/appgen-bad."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

ROOT = os.environ.get("QOR_SOURCE_DIR") or os.path.abspath(
    os.path.join(os.path.dirname(__file__), "..", "..", ".."))
APPGEN = os.path.join(ROOT, "tools", "appgen", "appgen.py")
FIXTURES = os.path.join(ROOT, "tests", "fixtures")
BAD = os.path.join(FIXTURES, "appgen-bad")
CODES = ["QOR_LEVEL_CODE_%d=%d" % (n, 90000 + n * 1111) for n in range(1, 8)]
OUTPUTS = ["VMDef.h", "VMDef.cpp", "DEVICE.h", "PersistenceDef.cpp", "AppVersion.cpp",
           "Lang.cpp", "appgen-report.txt"]


def run_appgen(app, out, settings, shipped=False):
    args = ["/usr/bin/python3", APPGEN, "--app", app, "--out", out, "--settings", settings]
    if shipped:
        args.append("--shipped")
    return subprocess.run(args, capture_output=True, text=True)


class GeneratorCase(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="appgen-test-")
        self.settings = os.path.join(self.tmp, "settings.txt")
        with open(self.settings, "w", encoding="utf-8") as handle:
            handle.write("\n".join(CODES) + "\n")

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def generate(self, app, name, shipped=False):
        out = os.path.join(self.tmp, name)
        result = run_appgen(app, out, self.settings, shipped)
        return result, os.path.join(out, "VM")

    def read(self, directory, name):
        with open(os.path.join(directory, name), encoding="utf-8") as handle:
            return handle.read()


class GoodSources(GeneratorCase):
    def test_output_is_identical_for_identical_input(self):
        for app, shipped in ((os.path.join(ROOT, "app"), True),
                             (os.path.join(FIXTURES, "core"), False)):
            with self.subTest(app=app):
                first, dir1 = self.generate(app, "one", shipped)
                second, dir2 = self.generate(app, "two", shipped)
                self.assertEqual(0, first.returncode, first.stderr)
                self.assertEqual(0, second.returncode, second.stderr)
                for name in OUTPUTS:
                    self.assertEqual(self.read(dir1, name), self.read(dir2, name), name)

    def test_shipped_report_shows_this_build_and_no_code(self):
        result, out = self.generate(os.path.join(ROOT, "app"), "app", shipped=True)
        self.assertEqual(0, result.returncode, result.stderr)
        report = self.read(out, "appgen-report.txt")
        self.assertIn("Without additions: 7 groups, 16 functions, 1138 variables", report)
        self.assertIn("Types: VMT_TEMTIME 454, VMT_WORD 165, VMT_INT 110, VMT_BOOL 107, "
                      "VMT_LIST255 81, VMT_BYTE 75, VMT_DATE 49, VMT_DWORD 37, VMT_STRING 28, "
                      "VMT_LIST 20, VMT_REPORT_ENTRY 5, VMT_VERSION 4, VMT_SINT 1, VMT_REPORT 1, "
                      "VMT_IPV4 1", report)
        self.assertIn("Persistent: 40; limits adjustable: 21; active adjustable: 13", report)
        self.assertIn("appended row 254/3/10 at Addr 1595", report)
        self.assertIn("validBytes 1596", report)
        for setting in CODES:
            code = setting.split("=")[1]
            self.assertNotIn(code, report)
            self.assertNotIn(code, result.stdout + result.stderr)
        # The codes do reach the tables.
        self.assertIn(CODES[0].split("=")[1], self.read(out, "VMDef.cpp"))

    def test_languages_follow_the_declared_columns(self):
        result, out = self.generate(os.path.join(FIXTURES, "core"), "core")
        self.assertEqual(0, result.returncode, result.stderr)
        lang = self.read(out, "Lang.cpp")
        self.assertIn("numQorUILangs = 2;", lang)
        self.assertLess(lang.index("strings_de"), lang.index("strings_en"))
        result, out = self.generate(os.path.join(ROOT, "app"), "app", shipped=True)
        lang = self.read(out, "Lang.cpp")
        order = [lang.index("strings_%s[]" % code) for code in ("de", "en", "sv", "fr", "it", "nl")]
        self.assertEqual(sorted(order), order)

    def test_missing_code_setting_is_refused(self):
        with open(self.settings, "w", encoding="utf-8") as handle:
            handle.write("\n".join(CODES[:3]) + "\n")
        result, _ = self.generate(os.path.join(ROOT, "app"), "app", shipped=True)
        self.assertEqual(1, result.returncode)
        self.assertIn("QOR_LEVEL_CODE_4", result.stderr)


class BadSources(GeneratorCase):
    """Each tests/fixtures/appgen-bad/<rule>/mutate.py names a base (core or
    app), one file of it, a text to replace there and the expected error."""

    def load_mutation(self, rule):
        namespace = {}
        with open(os.path.join(BAD, rule, "mutate.py"), encoding="utf-8") as handle:
            exec(handle.read(), namespace)  # trusted test data of this repository
        return namespace

    def test_every_bad_fixture_is_refused_naming_its_rule(self):
        rules = sorted(os.listdir(BAD))
        self.assertGreater(len(rules), 10)
        for rule in rules:
            with self.subTest(rule=rule):
                mutation = self.load_mutation(rule)
                base = os.path.join(ROOT, "app") if mutation["BASE"] == "app" else \
                    os.path.join(FIXTURES, mutation["BASE"])
                app = os.path.join(self.tmp, rule)
                shutil.copytree(base, app, ignore=shutil.ignore_patterns("__pycache__"))
                path = os.path.join(app, mutation["FILE"])
                with open(path, encoding="utf-8") as handle:
                    text = handle.read()
                self.assertIn(mutation["OLD"], text)
                with open(path, "w", encoding="utf-8") as handle:
                    handle.write(text.replace(mutation["OLD"], mutation["NEW"], 1))
                result, _ = self.generate(app, rule + "-out", mutation["BASE"] == "app")
                self.assertEqual(1, result.returncode, result.stderr)
                expected = "appgen: error: %s: %s: %s" % (
                    os.path.join(app, mutation["ERROR_FILE"]), mutation["WHERE"], rule)
                self.assertIn(expected, result.stderr.splitlines())
                self.assertTrue(all(re.match(r"appgen: error: |  ", line)
                                    for line in result.stderr.splitlines()), result.stderr)


if __name__ == "__main__":
    unittest.main()
