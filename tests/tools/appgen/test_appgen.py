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
# The blocks the fixtures import, wherever a test copies a fixture to.
SHARED = os.path.join(FIXTURES, "common")
CODES = ["QOR_LEVEL_CODE_%d=%d" % (n, 90000 + n * 1111) for n in range(1, 8)]
OUTPUTS = ["VMDef.h", "VMDef.cpp", "DEVICE.h", "PersistenceDef.cpp", "AppVersion.cpp",
           "Lang.cpp", "ListTemplates.cpp", "modbus_config.h", "modbus_config.cpp",
           "appgen-report.txt"]
UI_OUTPUTS = ["UIres/qorUIDef.h", "UIres/qorUIDef.cpp", "UIres/skins/ui_skins.h",
              "UIres/skins/ui_skins.cpp", "UIres/skins/skinIds.h", "UIres/bitmaps/uiBitmaps.h",
              "UIres/bitmaps/uiBitmaps.cpp"]


def run_appgen(app, out, settings, shipped=False, extra=()):
    args = ["/usr/bin/python3", APPGEN, "--app", app, "--out", out, "--settings", settings,
            "--shared", SHARED]
    if shipped:
        args.append("--shipped")
    args += list(extra)
    return subprocess.run(args, capture_output=True, text=True)


class GeneratorCase(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="appgen-test-")
        self.settings = os.path.join(self.tmp, "settings.txt")
        with open(self.settings, "w", encoding="utf-8") as handle:
            handle.write("\n".join(CODES) + "\n")

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def generate(self, app, name, shipped=False, extra=()):
        out = os.path.join(self.tmp, name)
        result = run_appgen(app, out, self.settings, shipped, extra)
        return result, os.path.join(out, "VM")

    def read(self, directory, name):
        with open(os.path.join(directory, name), encoding="utf-8") as handle:
            return handle.read()


class GoodSources(GeneratorCase):
    def test_output_is_identical_for_identical_input(self):
        for app, shipped in ((os.path.join(ROOT, "app"), True),
                             (os.path.join(FIXTURES, "core"), False),
                             (os.path.join(FIXTURES, "ui"), False)):
            with self.subTest(app=app):
                first, dir1 = self.generate(app, "one", shipped)
                second, dir2 = self.generate(app, "two", shipped)
                self.assertEqual(0, first.returncode, first.stderr)
                self.assertEqual(0, second.returncode, second.stderr)
                for name in OUTPUTS:
                    self.assertEqual(self.read(dir1, name), self.read(dir2, name), name)
                for name in UI_OUTPUTS:
                    self.assertEqual(self.read(dir1, "../" + name), self.read(dir2, "../" + name),
                                     name)

    def test_resource_configuration_rows_follow_the_application(self):
        cases = ((os.path.join(ROOT, "app"), True, "{4, 0}", 1),
                 (os.path.join(FIXTURES, "ui"), False, "{4, 0}, {5, 1}, {6, 1}", 3))
        for app, shipped, rows, count in cases:
            with self.subTest(app=app):
                result, out = self.generate(app, "rc", shipped)
                self.assertEqual(0, result.returncode, result.stderr)
                text = self.read(out, "AppVersion.cpp")
                self.assertIn("ResourceConfig[] = {%s};" % rows, text)
                self.assertIn("ResourceConfigEntries = %d;" % count, text)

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
        self.assertIn("appended row 80/0/1 at Addr 1597, 1 bytes", report)
        # The frost protection and filter-change day: additions with appended slots.
        for line in ("appended row 2/0/120 at Addr 1598, 1 bytes",
                     "appended row 2/0/121 at Addr 1599, 2 bytes",
                     "  variable MMI/2/0/120\n", "  variable MMI/2/0/121\n"):
            self.assertIn(line, report)
        # The location, Home's automatic choice and chosen value: additions
        # with appended slots; the time zone in hundredths of an hour; the
        # holiday dates kept in the year 2000.
        for line in ("appended row 80/9/0 at Addr 1601, 2 bytes",
                     "appended row 80/9/1 at Addr 1603, 2 bytes",
                     "appended row 80/0/53 at Addr 1605, 1 bytes",
                     "appended row 80/5/34 at Addr 1606, 2 bytes",
                     "  function MMI/80/9\n", "  variable MMI/80/0/53\n",
                     "  variable MMI/80/5/33\n", "  variable MMI/80/5/34\n",
                     "MMI/80/6/12 VMT_INT: 100; limits -1200..1400; levels 0/2",
                     "Changes:\n  variable MMI/80/6/12: minutes (-720..840, unit \" min\") "
                     "become hundredths of an hour",
                     "MMI/1/0/30448 VMT_DATE: 2147483648 (invalid marker: no value yet); "
                     "limits 946684800..978220800; levels 0/3"):
            self.assertIn(line, report)
        # The sound settings: stored in slots appended after them.
        for line in ("appended row 80/7/0 at Addr 1608, 1 bytes",
                     "appended row 80/7/2 at Addr 1609, 2 bytes",
                     "appended row 80/7/3 at Addr 1611, 2 bytes", "validBytes 1613",
                     "  variable MMI/80/5/65532\n", "  variable MMI/80/5/65533\n"):
            self.assertIn(line, report)
        # The alarm classes of group 90 and the remote panels' initial name.
        for line in ("MMI category 1: level 1, evt.warning, events 1 var.alarm_class_1",
                     "MMI category 2: level 2, evt.alarm, events 2 var.alarm_class_2",
                     "MMI category 3: level 3, evt.fault, events 3 var.alarm_class_3",
                     "MMI (0,0,4005) from entry 0 of (0,85,3,1)"):
            self.assertIn(line, report)
        for name in ("Events.cpp", "LdInit.cpp"):
            self.assertTrue(os.path.isfile(os.path.join(out, name)), name)
        for setting in CODES:
            code = setting.split("=")[1]
            self.assertNotIn(code, report)
            self.assertNotIn(code, result.stdout + result.stderr)
        # The codes do reach the tables.
        self.assertIn(CODES[0].split("=")[1], self.read(out, "VMDef.cpp"))

    def test_shipped_report_describes_the_user_interface(self):
        result, out = self.generate(os.path.join(ROOT, "app"), "app", shipped=True)
        self.assertEqual(0, result.returncode, result.stderr)
        report = self.read(out, "appgen-report.txt")
        ui = report[report.index("User interface:"):]
        for line in (
                "This build: 33 screens (%s), 8 popups (0, 1, 2, 3, 4, 5, 6, 7)"
                % ", ".join(str(n) for n in range(33)),
                "Added screens: %s" % ", ".join(str(n) for n in range(33, 49)),
                "Added popups: 8, 9",
                "Saver screens [44, 13, 255, 255, 255, 255, 255, 255, 255, 255], popups [8, 255,",
                "1 -> 1001 grp.system", "52 -> 1052 var.build_date",
                "Skin 0 Light: 9 colours, 4 fonts, 84 bitmap ids, 6 button types, 4 graph types",
                "Skin 1 Dark: 9 colours, 4 fonts, 84 bitmap ids, 6 button types, 4 graph types",
                "button type 1 NAV:", "graph type 3:", "effect_colors:", "slider:",
                "1 HOME U+F2DC 32x32 home screen", "45 FAN_LOGO U+F210 96x96",
                # The sources' counts change with every screen built: only the
                # targets are pinned.
                "enforced: False", "screen 13: widgets 28/",
                "screen 14: widgets 38/", "screen 15: widgets 46/",
                "popup 3: widgets 9/", "click actions 455/",
                # The system dialogs' authored layouts; the event dialog's
                # acknowledging categories 2 and 3 are additions.
                "Dialog timeDlgInfo (authored): rect (0, 0, 480, 272), 3 variants, 1 data rows",
                "Dialog selectionDlgInfo (authored): rect (75, 10, 375, 256), 3 variants",
                "Dialog geoDlgInfo (authored): rect (0, 0, 480, 272), 1 variants",
                "Dialog helpDlgInfo (authored): rect (0, 0, 480, 272), 1 variants",
                "Dialog errorCollDlgInfo (authored): rect (0, 0, 480, 272), 1 variants",
                "Dialog eventDlgInfo (authored): rect (75, 10, 375, 256), 4 variants, 4 data rows",
                "    variant 1: 4800 drawing", "    variant 2 (added): 4800 drawing",
                "    variant 3 (added): 4800 drawing",
                "    data row 2 (added): EventDlgConfig (var 0, value 2)",
                "    data row 3 (added): EventDlgConfig (var 0, value 2)",
                "4997 text 20,46 440x180"):
            self.assertIn(line, ui)
        # The fixed parts of the light skin are not listed as authored.
        light = ui[ui.index("Skin 0"):ui.index("Skin 1")]
        self.assertNotIn("desktop:", light)
        # 80 icons and the keypad's two images.
        self.assertEqual(80, len(re.findall(r"^    \d+ \w+ U\+", ui, re.M)))
        self.assertIn("    35 KEYPAD keypad.png", ui)
        self.assertIn("    43 ENTRY_FRAME entry_frame.png", ui)

    def test_shipped_report_lists_the_list_screens(self):
        result, out = self.generate(os.path.join(ROOT, "app"), "app", shipped=True)
        self.assertEqual(0, result.returncode, result.stderr)
        report = self.read(out, "appgen-report.txt")
        additions = report[report.index("Additions:"):report.index("User interface:")]
        for variable in (21, 27):
            self.assertIn("variable MMI/80/5/%d\n" % variable, additions)
        ui = report[report.index("User interface:"):]
        for line in (
                "Screen 39 list controls (added):\n    OBJ_LIST 8232 at (0, 2) 432x160; LIST_VAR,"
                " 5 rows, function 0/251/0/65535 (1)",
                "OBJ_BUTTON 8234 at (436, 180) 44x40; CA_INCPOS on 8232",
                "Screen 43 list controls (added):\n    OBJ_LIST 8232 at (5, 30) 230x160; LIST_DS,"
                " 5 rows, 0/201/1/35601..0/201/9/35601 (4)",
                "OBJ_VMDISPLAY 8233 at (245, 64) 230x60; shows the list's selected value",
                "Screen 45 list controls (added):\n    OBJ_LIST 8232 at (5, 30) 300x160; LIST_DS,"
                " 5 rows, list 2 variables [0]",
                "OBJ_BUTTON 8233 at (320, 30) 150x40; CA_SETVMVAL on the list's source",
                "Screen 46 list controls (added):\n    OBJ_LIST 8232 at (5, 30) 100x150; LIST_UNIT",
                "OBJ_LIST 8238 at (345, 30) 130x150; LIST_FUNC",
                "Screen 47 list controls (added):\n    OBJ_LIST 8242 at (5, 30) 130x160; LIST_DG",
                "OBJ_LIST 8243 at (140, 30) 335x160; LIST_VAR, 4 rows, screen variable 20"):
            self.assertIn(line, ui)

    def test_sources_without_ui_get_the_empty_definition(self):
        result, out = self.generate(os.path.join(FIXTURES, "core"), "core")
        self.assertEqual(0, result.returncode, result.stderr)
        definition = self.read(out, "../UIres/qorUIDef.cpp")
        self.assertIn(".numOfScreens = 0, .numOfPopups = 0", definition)
        self.assertIn(".screens = nullptr, .popups = nullptr", definition)
        skins = self.read(out, "../UIres/skins/ui_skins.cpp")
        self.assertIn("qorUISkins[] = {nullptr};", skins)
        self.assertIn("numQorUISkins = 0;", skins)
        self.assertIn("  none (empty definition)", self.read(out, "appgen-report.txt"))

    def test_ui_tables_hold_the_sources_records(self):
        result, out = self.generate(os.path.join(FIXTURES, "ui"), "ui")
        self.assertEqual(0, result.returncode, result.stderr)
        definition = self.read(out, "../UIres/qorUIDef.cpp")
        # Nested and continuation lists by address, their length in args.
        self.assertRegex(definition, r"\{-1, reinterpret_cast<uintptr_t>\(actions\d+\), "
                                     r"reinterpret_cast<const void\*>\(uintptr_t\{1\}\)\}")
        self.assertIn("{-2, reinterpret_cast<uintptr_t>(", definition)
        self.assertIn("{-3, reinterpret_cast<uintptr_t>(", definition)
        self.assertIn("{0, CA_SHOWSCREEN, reinterpret_cast<const void*>(uintptr_t{2})}",
                      definition)
        # A VM-list source of accessible entries with its screen variables.
        self.assertRegex(definition, r"const sListData listData\d+ = \{4, 2, \{.varID = 1\}\};")
        self.assertRegex(definition, r"\{0x81, 1, 3, &listData\d+\}")
        self.assertIn("const int16_t cmpValue", definition)
        self.assertIn(".flags = 1, .titleStringId = ", definition)
        self.assertIn(".accessLvl = 2, .screenID = 2,", definition)
        skins = self.read(out, "../UIres/skins/ui_skins.cpp")
        self.assertIn(".defEffect = &WIDGET_Effect_Simple", skins)
        self.assertIn("nullptr, nullptr, nullptr, // RESERVED_2", skins)
        ids = self.read(out, "../UIres/skins/skinIds.h")
        for member in ("FNT_LATO_18 = 2,", "FNT_END = 255,", "FNTC_ACCENT = 2,", "BM_LOGO = 1,",
                       "BM_END = 65535,", "BTN_PLAIN = 1,", "GRAPH_DIAGR = 3,"):
            self.assertIn(member, ids)

    def test_drawing_timer_and_text_rows_carry_their_records(self):
        app = os.path.join(self.tmp, "controls")
        shutil.copytree(os.path.join(FIXTURES, "ui"), app,
                        ignore=shutil.ignore_patterns("__pycache__"))
        path = os.path.join(app, "ui", "screens", "fixture.py")
        with open(path, encoding="utf-8") as handle:
            text = handle.read()
        text = text.replace("from uisource import (",
                            "from uisource import (Drawing, StaticText, Timer, ")
        text = text.replace(
            'Widget("OBJ_TEXT", 120, 0, 100, 20, 8201),',
            'Widget("OBJ_TEXT", 120, 0, 100, 20, 8201),\n'
            '        Widget("OBJ_DRAWING", 0, 240, 480, 4, 8202,\n'
            '               options=Drawing(3, "ACCENT", 0x00FF0000)),\n'
            '        Widget("OBJ_DRAWING", 0, 244, 100, 20, 8203, options=Drawing(1, 0x404040,\n'
            '                                                                 radius=4)),\n'
            '        Widget("OBJ_TIMER", 0, 0, 0, 0, 8204, actions=SHOW_POPUP,\n'
            '               options=Timer(1000)),\n'
            '        Widget("OBJ_TEXT", 0, 0, 80, 20, 8205, wflags=16,\n'
            '               options=StaticText(literal="Temp. \u00b0C")),\n'
            '        Widget("OBJ_TEXT", 0, 20, 80, 20, 8206, options=StaticText("ui.home")),', 1)
        with open(path, "w", encoding="utf-8") as handle:
            handle.write(text)
        result, out = self.generate(app, "controls-out")
        self.assertEqual(0, result.returncode, result.stderr)
        definition = self.read(out, "../UIres/qorUIDef.cpp")
        for header in ("drawObjectFactory.h", "timerFactory.h"):
            self.assertIn('#include "%s"' % header, definition)
        self.assertRegex(definition, r"const sDrawObject drawing\d+ = \{3, 1, 2, "
                                     r"\{.colorId = FNTC_ACCENT\}, \{.colorVal = 0x00FF0000\}\};")
        self.assertRegex(definition, r"const sDrawObject drawing\d+ = \{1, 2, 0, "
                                     r"\{.colorVal = 0x00404040\}, \{.iVal = 4\}\};")
        # A literal travels in place of the row's actions, a text as its id.
        self.assertIn('const char literal0[] = "Temp. \\260C";', definition)
        self.assertIn(".numActions = 0, .clickActions = reinterpret_cast<const sClickInfo*>"
                      "(literal0)", definition)
        self.assertRegex(definition, r"const uint16_t textId\d+ = \d+;")
        # The timer's handles are writable cells, its record constant.
        self.assertRegex(definition, r"\nGUI_HWIN timerHandle\d+ = 0;")
        self.assertRegex(definition, r"const sTimerInfo timer\d+ = \{&timerHandle\d+, "
                                     r"&timerParent\d+, 1000, 0\};")

    def test_missing_icon_font_names_its_package(self):
        result, _ = self.generate(os.path.join(ROOT, "app"), "app", shipped=True,
                                  extra=["--icon-font", os.path.join(self.tmp, "none.ttf")])
        self.assertEqual(1, result.returncode)
        self.assertIn("fonts-materialdesignicons-webfont", result.stderr)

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


class LayoutGuard(GeneratorCase):
    """persistence_layout.txt of a copy of the core fixture, written by
    --update-layout, then the sources changed."""

    def setUp(self):
        super().setUp()
        self.app = os.path.join(self.tmp, "core")
        shutil.copytree(os.path.join(FIXTURES, "core"), self.app,
                        ignore=shutil.ignore_patterns("__pycache__"))
        self.assertEqual(0, self.update_layout().returncode)
        self.layout = os.path.join(self.app, "persistence_layout.txt")

    def update_layout(self):
        return subprocess.run(["/usr/bin/python3", APPGEN, "--app", self.app, "--update-layout"],
                              capture_output=True, text=True)

    def edit(self, name, old, new):
        path = os.path.join(self.app, name)
        with open(path, encoding="utf-8") as handle:
            text = handle.read()
        self.assertIn(old, text)
        with open(path, "w", encoding="utf-8") as handle:
            handle.write(text.replace(old, new, 1))

    def layout_lines(self):
        with open(self.layout, encoding="utf-8") as handle:
            return [line for line in handle.read().splitlines() if line and line[0] != "#"]

    def test_the_file_lists_the_version_and_every_slot(self):
        self.assertEqual(["version TRV003", "10 0 1 0 2", "10 0 3 2 50", "10 0 6 52 4",
                          "10 0 7 56 8", "11 11 2 64 1"], self.layout_lines())

    def expect_refused_while_the_version_stays(self, where):
        with open(self.layout, encoding="utf-8") as handle:
            kept = handle.read()
        for version, refused in (("TRV003000", True), ("TRV003999", True), ("TRV004000", False)):
            with self.subTest(version=version):
                self.edit("app.py", '"TRV003000"', '"%s"' % version)
                result, _ = self.generate(self.app, version)
                self.assertEqual(1 if refused else 0, result.returncode, result.stderr)
                if refused:
                    self.assertIn(where + ": persistence-layout", result.stderr)
                    self.assertEqual(1, self.update_layout().returncode)
                    with open(self.layout, encoding="utf-8") as handle:
                        self.assertEqual(kept, handle.read())
                self.edit("app.py", '"%s"' % version, '"TRV003000"')

    def test_a_moved_slot_is_refused_while_the_version_stays(self):
        self.edit("vm/persistence.py", "Persist(10, 0, 7, 56)", "Persist(10, 0, 7, 100)")
        self.expect_refused_while_the_version_stays("(0,10,0,7)")

    def test_a_lost_slot_is_refused_while_the_version_stays(self):
        self.write_layout(self.layout_lines() + ["12 0 1 70 4"])
        self.expect_refused_while_the_version_stays("(0,12,0,1)")

    def test_only_rows_at_the_next_free_slot_are_appended(self):
        lines = self.layout_lines()
        # The last row as if appended after the file was written: accepted.
        self.write_layout(lines[:-1])
        result, _ = self.generate(self.app, "appended")
        self.assertEqual(0, result.returncode, result.stderr)
        # A middle row missing from the file cannot be an appended one.
        self.write_layout(lines[:3] + lines[4:])
        result, _ = self.generate(self.app, "inserted")
        self.assertEqual(1, result.returncode)
        self.assertIn("(0,10,0,6): persistence-layout", result.stderr)
        self.assertEqual(1, self.update_layout().returncode)
        # Updating the file takes the appended row in.
        self.write_layout(lines[:-1])
        self.assertEqual(0, self.update_layout().returncode)
        self.assertEqual(lines, self.layout_lines())

    def write_layout(self, lines):
        with open(self.layout, "w", encoding="utf-8") as handle:
            handle.write("\n".join(lines) + "\n")

    def test_the_shipped_application_needs_its_file(self):
        app = os.path.join(self.tmp, "app")
        shutil.copytree(os.path.join(ROOT, "app"), app,
                        ignore=shutil.ignore_patterns("__pycache__"))
        os.remove(os.path.join(app, "persistence_layout.txt"))
        result, _ = self.generate(app, "app-out", shipped=True)
        self.assertEqual(1, result.returncode)
        self.assertIn("persistence-layout", result.stderr)


class ContrastRatio(unittest.TestCase):
    """The contrast ratio of two colour words (0x00BBGGRR)."""

    CASES = [
        (0x00FFFFFF, 0x00000000, 21.0),
        (0x00FFFFFF, 0x00FFFFFF, 1.0),
        (0x006AB2E9, 0x00FFFFFF, 1.90),  # the light skin's orange on white
        (0x00000000, 0x006AB2E9, 11.04),  # black on that orange: the order does not matter
        (0x003E3E3E, 0x00FFFFFF, 10.70),
        (0x007272D9, 0x00F2F2F2, 2.84),  # red on the light faces: blue weighs least
    ]

    def test_ratios_follow_relative_luminance(self):
        import sys
        sys.path.insert(0, os.path.join(ROOT, "tools", "appgen"))
        try:
            from ui import contrast
        finally:
            del sys.path[0]
        for first, second, ratio in self.CASES:
            with self.subTest(first=hex(first), second=hex(second)):
                self.assertAlmostEqual(ratio, contrast.contrast(first, second), places=2)


class BadSources(GeneratorCase):
    """Each tests/fixtures/appgen-bad/<rule>/mutate.py names a base (app or a
    fixture), one file of it, a text to replace there and the expected error;
    RULE names the rule where one rule has several bad fixtures."""

    def load_mutation(self, rule):
        namespace = {}
        with open(os.path.join(BAD, rule, "mutate.py"), encoding="utf-8") as handle:
            exec(handle.read(), namespace)  # trusted test data of this repository
        return namespace

    def refuse(self, name, base, file, old, new):
        """Generates a copy of base with old replaced by new in file; returns
        the app directory and the run's stderr after checking it failed."""
        source = os.path.join(ROOT, "app") if base == "app" else os.path.join(FIXTURES, base)
        app = os.path.join(self.tmp, name)
        shutil.copytree(source, app, ignore=shutil.ignore_patterns("__pycache__"))
        path = os.path.join(app, file)
        with open(path, encoding="utf-8") as handle:
            text = handle.read()
        self.assertIn(old, text)
        with open(path, "w", encoding="utf-8") as handle:
            handle.write(text.replace(old, new, 1))
        result, _ = self.generate(app, name + "-out", base == "app")
        self.assertEqual(1, result.returncode, result.stderr)
        self.assertTrue(all(re.match(r"appgen: error: |  ", line)
                            for line in result.stderr.splitlines()), result.stderr)
        return app, result.stderr

    def test_every_bad_fixture_is_refused_naming_its_rule(self):
        rules = sorted(os.listdir(BAD))
        self.assertGreater(len(rules), 10)
        for rule in rules:
            with self.subTest(rule=rule):
                mutation = self.load_mutation(rule)
                app, stderr = self.refuse(rule, mutation["BASE"], mutation["FILE"],
                                          mutation["OLD"], mutation["NEW"])
                expected = "appgen: error: %s: %s: %s" % (
                    os.path.join(app, mutation["ERROR_FILE"]), mutation["WHERE"],
                    mutation.get("RULE", rule))
                self.assertIn(expected, stderr.splitlines())

    # Further UI definitions the UI code would trip over: (rule, file, old,
    # new, where) on the ui fixture.
    UI_CASES = [
        ("ui-kind", "ui/screens/fixture.py", '[(5, "A"), (5, "B"), (7, "C")]', "[]",
         "screen 60 widget 8810"),
        ("ui-kind", "ui/screens/fixture.py", 'lower_font="LATO_14"', 'lower_font="LATO_99"',
         "screen 60 widget 8802"),
        ("ui-skins", "ui/skins.py", '(name, name + "_PRESSED", name + "_DISABLED")',
         '(name, name + "_PRESSED")', "skin Fixture"),
        ("ui-data-sources", "ui/screens/fixture.py", 'BitmapMap(test_var(4), [(5, "A")])',
         'BitmapMap(test_var(9), [(5, "A")])', "screen 61 widget 8852"),
        ("ui-actions", "ui/screens/fixture.py", 'BACK = [Action("CA_PREVSCREEN")]',
         'BACK = [Action("CA_PREVSCREEN")]\nBACK.append(Nested(BACK))', "screen 2 widget 8192"),
        ("ui-actions", "ui/screens/fixture.py", 'BACK = [Action("CA_PREVSCREEN")]',
         'BACK = [Action("CA_PREVSCREEN", event=-1)]', "screen 2 widget 8192"),
        ("ui-ids", "ui/popups.py", "\n]\n", "\n]\nPOPUPS.append(POPUPS[0])\n", "popup 0"),
        ("ui-navigation", "ui/screens/fixture.py", 'Action("CA_SHOWSCREEN", 2)',
         'Action("CA_SHOWSCREEN", 252)', "screen 1 widget 8195"),
        ("ui-navigation", "ui/popups.py", 'Action("CA_ENDPOPUP", 0)', 'Action("CA_ENDPOPUP", 9)',
         "popup 0 widget 8400"),
        ("ui-vm-events", "ui/screens/fixture.py", "VmList(2, [1],", "VmList(2, [1, 3],",
         "screen 1"),
        ("ui-data-sources", "ui/screens/fixture.py", "VmList(2, [1],", "VmList(2, [99],",
         "screen 1"),
        ("ui-default", "ui/screens/fixture.py", 'Screen(32, "ui.welcome", "ui.welcome.help",',
         'Screen(32, "ui.welcome", "ui.welcome.help", access=1,', "screen 32"),
        ("ui-control-ids", "ui/screens/fixture.py", "80, 0, 16, 16, 8196", "80, 0, 16, 16, 8193",
         "screen 1 widget 8193"),
        ("ui-subwindow", "ui/screens/fixture.py", 'Widget("OBJ_TEXT", 10, 50, 100, 20, 8194,',
         'Widget("OBJ_SUBWINDOW", 10, 50, 100, 20, 8194,', "screen 1 widget 8194"),
        # Arguments of the value actions.
        ("ui-actions", "ui/screens/fixture.py", "VmVal(value(1), 1000)", "VmVal(value(1), 70000)",
         "screen 62 widget 8703"),
        ("ui-actions", "ui/screens/fixture.py", "VmProp(value(16), 3)", "VmProp(value(16), 15)",
         "screen 62 widget 8708"),
        ("ui-actions", "ui/screens/fixture.py", 'Calc("DIV", value(1), constant=10)',
         'Calc("MOD", value(1), constant=10)', "screen 62 widget 8715"),
        ("ui-data-sources", "ui/screens/fixture.py", 'Action("CA_VMHELP", value(1))',
         'Action("CA_VMHELP", DapArray([(0, 89, 1, 3)]))', "screen 62 widget 8716"),
        # Arguments of the actions on controls, windows and screen variables:
        # the named control exists and has the kind the action needs, a colour
        # word the control has, a screen variable of the needed type.
        ("ui-actions", "ui/screens/fixture.py", 'Action("CA_HIDECONTROL", 8441)',
         'Action("CA_HIDECONTROL", 9999)', "screen 64 widget 8440"),
        ("ui-actions", "ui/screens/fixture.py", 'Action("CA_HIDECONTROL", 8441)',
         'Action("CA_SETCONTROLPRESSED", __import__("uisource").ControlStatus(8460, 1))',
         "screen 64 widget 8440"),
        ("ui-actions", "ui/screens/fixture.py", 'Action("CA_HIDECONTROL", 8441)',
         'Action("CA_SETSELECTIONFRAME", __import__("uisource").ControlStatus(8441, 1))',
         "screen 64 widget 8440"),
        ("ui-actions", "ui/screens/fixture.py", 'ControlColor(8441, "ACCENT")',
         'ControlColor(8441, "ACCENT", prop=1)', "screen 64 widget 8440"),
        ("ui-actions", "ui/screens/fixture.py", "SetSv(51, 1,", "SetSv(50, 1,",
         "screen 65 widget 8472"),
        # Option records of the drawing and the timer.
        ("ui-kind", "ui/screens/fixture.py", 'Widget("OBJ_TEXT", 120, 0, 100, 20, 8201)',
         'Widget("OBJ_DRAWING", 120, 0, 100, 20, 8201, options=__import__("uisource")'
         '.Drawing(2, "NO_SUCH_COLOUR"))', "screen 1 widget 8201"),
        ("ui-kind", "ui/screens/fixture.py", 'Widget("OBJ_TEXT", 120, 0, 100, 20, 8201)',
         'Widget("OBJ_DRAWING", 120, 0, 100, 20, 8201, options=__import__("uisource")'
         '.Drawing(2, 0x404040, radius=3))', "screen 1 widget 8201"),
        ("ui-kind", "ui/screens/fixture.py", 'Widget("OBJ_TEXT", 120, 0, 100, 20, 8201)',
         'Widget("OBJ_TIMER", 120, 0, 100, 20, 8201, options=__import__("uisource")'
         '.Timer(0))', "screen 1 widget 8201"),
        ("ui-kind", "ui/screens/fixture.py", 'Widget("OBJ_TEXT", 120, 0, 100, 20, 8201)',
         'Widget("OBJ_BUTTON", 120, 0, 100, 20, 8201, options=__import__("uisource")'
         '.ButtonInfo(button_type="ROUND"))', "screen 1 widget 8201"),
        ("ui-kind", "ui/screens/fixture.py", 'Widget("OBJ_TEXT", 120, 0, 100, 20, 8201)',
         'Widget("OBJ_TEXT", 120, 0, 100, 20, 8201, actions=BACK, options=__import__('
         '"uisource").StaticText(literal="x"))', "screen 1 widget 8201"),
        ("ui-kind", "ui/screens/fixture.py", 'Widget("OBJ_TEXT", 120, 0, 100, 20, 8201)',
         'Widget("OBJ_TEXT", 120, 0, 100, 20, 8201, options=__import__('
         '"uisource").StaticText(literal="\u20ac"))', "screen 1 widget 8201"),
        ("ui-kind", "ui/screens/fixture.py", 'Widget("OBJ_TEXT", 120, 0, 100, 20, 8201)',
         'Widget("OBJ_BUTTON", 120, 0, 100, 20, 8201, options=__import__("uisource")'
         '.ButtonInfo(text="no.such.text"))', "screen 1 widget 8201"),
        # The ribbon's end buttons must leave a strip at least a button wide
        # per tile, and its icon map names icon types 0-7 only.
        ("ui-kind", "ui/screens/fixture.py", 'Widget("OBJ_TEXT", 120, 0, 100, 20, 8201)',
         'Widget("OBJ_RIBBON", 0, 0, 480, 60, 8201, options=__import__("uisource")'
         '.Ribbon(17, button_width=200))', "screen 1 widget 8201"),
        ("ui-kind", "ui/screens/fixture.py", 'Widget("OBJ_TEXT", 120, 0, 100, 20, 8201)',
         'Widget("OBJ_RIBBON", 0, 0, 480, 60, 8201, options=__import__("uisource")'
         '.Ribbon(17, icons=[(8, "LOGO")]))', "screen 1 widget 8201"),
        # An event display shows event entries or the history only.
        ("ui-kind", "ui/screens/fixture.py", 'Widget("OBJ_TEXT", 120, 0, 100, 20, 8201)',
         'Widget("OBJ_EVENTDISPLAY", 120, 0, 100, 20, 8201, options=__import__("uisource")'
         '.EventDisplay(__import__("uisource").DapArray([(0, 10, 0, 1)])))',
         "screen 1 widget 8201"),
    ]

    # Shipped dialog layouts the dialogs would trip over: (file, old, new,
    # where) on the shipped application, rule ui-dialogs.
    DIALOG_CASES = [
        ("ui/dialogs.py", 'Widget("OBJ_TEXT", 20, 46, 440, 180, HELP_TEXT',
         'Widget("OBJ_BUTTON", 20, 46, 440, 180, HELP_TEXT', "dialog helpDlgInfo"),
        ("ui/dialogs.py", "options=EventDisplay(None,",
         'options=EventDisplay(__import__("uisource").DapArray([(0, 0, 0, 29042)]),',
         "dialog errorCollDlgInfo"),
        ("ui/dialogs.py", "EventDlgConfig(SUMMARY, ACKNOWLEDGED),",
         "EventDlgConfig(SUMMARY, 1 << 64),", "dialog eventDlgInfo"),
    ]

    def test_dialog_layout_refusals(self):
        for number, (file, old, new, where) in enumerate(self.DIALOG_CASES):
            with self.subTest(new=new):
                app, stderr = self.refuse("dialog%d" % number, "app", file, old, new)
                self.assertIn("appgen: error: %s: %s: ui-dialogs" % (os.path.join(app, file),
                                                                      where),
                              stderr.splitlines())

    # Texts too faint on their background in a skin of the shipped
    # application, rule ui-contrast: (file, old, new, error file, where).
    CONTRAST_CASES = [
        # The alarm classes' texts in their class colours on the light skin.
        ("ui/eventdisplays.py", 'LEVEL_MAIN_COLORS = ["TEXT"] * 5',
         'LEVEL_MAIN_COLORS = ["INACTIVE", "ACCENT", "HIGHLIGHT", "ALARM", "ALARM"]',
         "ui/screens/alarms.py", "screen 40 widget 8224"),
        # The light skin's grey list box items checked although fixed.
        ("ui/skins.py", 'fixed_contrast=["list box unselected"],', "", "ui/skins.py",
         "skin Light"),
        # A colour action that turns a value faint.
        ("ui/screens/home.py", "events += [on(MANUAL_COIL,",
         'events += [on(MANUAL_COIL, Cmp("VMCMP_EQ", 1), [Action("CA_SETCONTROLCOLOR", '
         '__import__("uisource").ControlColor(CONTENT, "HIGHLIGHT"))])]\n'
         "    events += [on(MANUAL_COIL,", "ui/screens/home.py", "screen 13 widget 8224"),
        # Today's setpoints on Home written in light text on their light fills.
        ("ui/skins.py", "FILL_TEXT = 0x00101010", "FILL_TEXT = 0x00F0F0F0",
         "ui/screens/home.py", "screen 13 widget 8393"),
        # A fill that Home's graph gets at run time too dark for its values.
        ("ui/graphs.py", 'ALARM_COLOR, NORMAL_COLOR = "ALARM", "ACCENT"',
         'ALARM_COLOR, NORMAL_COLOR = "ALARM", "TEXT"', "ui/screens/home.py",
         "screen 13 widget 8393"),
    ]

    def test_faint_texts_are_refused(self):
        for number, (file, old, new, error_file, where) in enumerate(self.CONTRAST_CASES):
            with self.subTest(new=new):
                app, stderr = self.refuse("contrast%d" % number, "app", file, old, new)
                self.assertIn("appgen: error: %s: %s: ui-contrast" % (
                    os.path.join(app, error_file), where), stderr.splitlines())

    def test_location_presets_stay_within_the_dialogs_limits(self):
        file = "ui/screens/settings.py"
        app, stderr = self.refuse("geo", "app", file,
                                  'GeoLocation("geo.berlin", 5252, 1340, CET)',
                                  'GeoLocation("geo.berlin", 9100, 1340, CET)')
        self.assertIn("appgen: error: %s: screen 36 widget 8209: ui-actions" %
                      os.path.join(app, file), stderr.splitlines())
        self.assertIn("latitude 9100 outside +-9000", stderr)

    def test_further_ui_refusals(self):
        for number, (rule, file, old, new, where) in enumerate(self.UI_CASES):
            with self.subTest(rule=rule, new=new):
                app, stderr = self.refuse("case%d" % number, "ui", file, old, new)
                self.assertIn("appgen: error: %s: %s: %s" % (os.path.join(app, file), where, rule),
                              stderr.splitlines())

if __name__ == "__main__":
    unittest.main()
