"""The shipped application's fixed UI data: the definition's header, this
build's screens and popups, the global configuration's text ids and the
light skin as the panel fixes them (rule ui-shipped); and the contrast of its
texts in every skin (rule ui-contrast, ui/contrast.py)."""

import uisource
from ui import contrast, screenframe
from ui.validate import Error, UiChecker, owner_name, walk_lists

RULE = "ui-shipped"
DATA_VERSION = 4
DEFAULT_SCREEN = 32
DEFAULT_SKIN = 0
DEFAULT_LANG = 1

SCREEN_TITLES = dict(
    [(0, "Account"), (1, "AccountActualSetpoint"), (5, "AccountPIDController"),
     (6, "AccountPIDController"), (7, "AccountSettings"), (9, "AccountTempFan"), (12, "Fan"),
     (13, "Home"), (14, "Home"), (15, "Home"), (24, "TimerChannelEC1Edit"),
     (25, "TimerChannelEC2Edit"), (26, "TimerChannelEC3Edit"), (27, "TimerChannelEC3Edit"),
     (28, "TimerChannelEdit"), (29, "TimerChannelEC1Edit"), (30, "TimerChannelEdit"),
     (31, "TimerChannelEdit"), (32, "WelcomeScreen")]
    + [(n, "AccountActualSetpointEdit") for n in (2, 3, 4, 8, 10, 11)]
    + [(n, "TimeChannelTable") for n in range(16, 24)])
ALARM_RECT = (75, 10, 375, 256)
# popup id: (English title, modal, transparent, rect)
POPUPS = {0: ("Alarm", False, False, ALARM_RECT), 1: ("Alarm", False, False, ALARM_RECT),
          2: ("Alarm", False, False, ALARM_RECT), 7: ("Alarm", False, False, ALARM_RECT),
          3: ("ConfirmPass", False, False, (135, 70, 254, 140)),
          4: ("Alarm", True, False, ALARM_RECT), 5: ("Alarm", True, False, ALARM_RECT),
          6: ("Alarm", True, False, ALARM_RECT)}
CONFIG_IDS = {
    "daytime": [1, 2], "short_months": list(range(3, 15)),
    "long_months": [15, 16, 17, 18, 7] + list(range(19, 26)),
    "long_days": list(range(33, 40)), "short_days": list(range(42, 49)),
    "reset_box": [49, 50, 51, 52],
}
RESET_TEXTS = {49: "Reset EEPROM", 50: "Do you want to reset this device to factory settings?",
               51: "Yes", 52: "No"}

TRANSPARENT = 0xFF000000
SKIN0_COLORS = [(0x00FFFFFF,) * 3, (0x00FFFFFF,) * 3, (0x00000000,) * 3, (0x00CF8C63,) * 3,
                (0x00AFAFAF,) * 3, (0x0046833A,) * 3, (0x007272D9,) * 3, (TRANSPARENT,) * 3,
                (0x006AB2E9, 0x006AB2E9, 0x0005E2FC)]
SKIN0_FONTS = [None, "GUI_FontLato_REGULAR_24px", "GUI_FontLato_REGULAR_14px",
               "GUI_FontLato_REGULAR_18px"]
SKIN0_BITMAPS = 84
SKIN0_EMPTY_BITMAPS = [0, 65]
SKIN0_BUTTON_TYPES = 6
SKIN0_GRAPH_TYPES = 4
SKIN0_EMPTY_GRAPHS = [0, 1]
LATO_14 = "GUI_FontLato_REGULAR_14px"
WHITE = 0x00FFFFFF
TEXT = 0x003E3E3E
# Widget defaults by field: colours as words, fonts as kit fonts.
SKIN0_DEFAULTS = {
    "desktop": WHITE, "window_bk": WHITE, "font": LATO_14, "effect": "NONE",
    "text_color": TEXT, "text_bk": WHITE, "text_font": LATO_14,
    "edit_color": TEXT, "edit_bk": WHITE, "edit_font": LATO_14, "edit_border": 0,
    "btn_text": [TRANSPARENT] * 3, "btn_bk": [TRANSPARENT] * 3, "btn_font": LATO_14,
    "listb_bk": [WHITE, 0x00D1D1D1, 0x00D1D1D1, WHITE],
    "listb_text": [0x00AFAFAF, 0x00000000, 0x00000000, WHITE],
    "listb_scroll_spacing": 5, "listb_text_spacing": 40, "listb_font": LATO_14,
    "scroll_thumb": WHITE, "scroll_shaft": WHITE, "scroll_arrow": WHITE, "scroll_width": 15,
    "combo_bk": TRANSPARENT, "combo_header": 0x00C2C2C2, "combo_footer": WHITE,
    "combo_header_font": LATO_14, "combo_footer_font": LATO_14,
    "frame_bar": [0x00413A2B, 0x00413A2B], "frame_text": [WHITE, WHITE], "frame_font": LATO_14,
    "frame_client": WHITE, "frame_border": 0,
}
FONT_FIELDS = {"font", "text_font", "edit_font", "btn_font", "listb_font", "combo_header_font",
               "combo_footer_font", "frame_font"}


class ShippedUiChecker:
    def __init__(self, app):
        self.app = app
        self.ui = app.ui
        self.errors = []
        self.texts = {text.key: text for text in app.texts}
        self.by_id = {text.id: text for text in app.texts}

    def fail(self, file, where, detail):
        self.errors.append(Error(file, where, RULE, detail))

    def english(self, ref):
        text = self.by_id.get(ref) if isinstance(ref, int) else self.texts.get(ref)
        return None if text is None else text.texts.get("en")

    def check_header(self):
        app = self.ui.app
        got = (app.data_version, app.default_screen, app.default_skin, app.default_lang)
        expected = (DATA_VERSION, DEFAULT_SCREEN, DEFAULT_SKIN, DEFAULT_LANG)
        if got != expected:
            self.fail(self.ui.app_file, "config",
                      "data version, default screen, skin and language %s expected" %
                      (expected,))

    def check_screens(self):
        screens = {s.id: s for s in self.ui.screens}
        for screen_id, title in sorted(SCREEN_TITLES.items()):
            screen = screens.get(screen_id)
            if screen is None or screen.added:
                self.fail(self.ui.app_file, "screen %d" % screen_id, "screen missing")
                continue
            if self.english(screen.title) != title or screen.access != 0 or screen.lists:
                self.fail(screen.file, "screen %d" % screen_id,
                          "English title %r, access level 0 and no used lists expected" % title)
        for screen in self.ui.screens:
            if screen.id not in SCREEN_TITLES and not screen.added:
                self.fail(screen.file, "screen %d" % screen.id, "not of this build: mark it added")

    def check_popups(self):
        popups = {p.id: p for p in self.ui.popups}
        for popup_id, (title, modal, transparent, rect) in sorted(POPUPS.items()):
            popup = popups.get(popup_id)
            where = "popup %d" % popup_id
            if popup is None or popup.added:
                self.fail(self.ui.popups_file, where, "popup missing")
                continue
            got = (self.english(popup.title), popup.modal, popup.transparent, popup.rect)
            if got != (title, modal, transparent, rect):
                self.fail(popup.file, where, "title, modal, transparent and rect %s expected"
                          % ((title, modal, transparent, rect),))
        for popup in self.ui.popups:
            if popup.id not in POPUPS and not popup.added:
                self.fail(popup.file, "popup %d" % popup.id, "not of this build: mark it added")

    def check_config(self):
        config = self.ui.config
        if config is None:
            self.fail(self.ui.app_file, "config", "the global configuration is missing")
            return
        for field, ids in CONFIG_IDS.items():
            if getattr(config, field) != ids:
                self.fail(config.file, "config", "%s must be the text ids %s" % (field, ids))
        for text_id, english in RESET_TEXTS.items():
            if self.english(text_id) != english:
                self.fail(self.app.texts_file, "config", "text %d must be %r" % (text_id, english))

    def check_skin0(self):
        if not self.ui.skins:
            self.fail(self.ui.skins_file, "config", "skin 0 missing")
            return
        skin = self.ui.skins[0]
        fail = lambda detail: self.fail(skin.file, "skin %s" % skin.name, detail)  # noqa: E731
        if [tuple(c[1:]) for c in skin.colors] != SKIN0_COLORS:
            fail("colours %s expected" % ["0x%08X" % c[0] for c in SKIN0_COLORS])
        if [font for _, font in skin.fonts] != SKIN0_FONTS:
            fail("fonts %s expected" % SKIN0_FONTS)
        empty = [i for i, name in enumerate(skin.bitmaps) if name is None]
        if len(skin.bitmaps) != SKIN0_BITMAPS or empty != SKIN0_EMPTY_BITMAPS:
            fail("%d bitmap ids with %s empty expected" % (SKIN0_BITMAPS, SKIN0_EMPTY_BITMAPS))
        if len(skin.buttons) != SKIN0_BUTTON_TYPES:
            fail("%d button types expected" % SKIN0_BUTTON_TYPES)
        empty = [i for i, graph in enumerate(skin.graphs) if graph is None]
        if len(skin.graphs) != SKIN0_GRAPH_TYPES or empty != SKIN0_EMPTY_GRAPHS:
            fail("%d graph types with %s empty expected" % (SKIN0_GRAPH_TYPES, SKIN0_EMPTY_GRAPHS))
        if skin.version not in (None, self.app.version) or skin.data_version != DATA_VERSION:
            fail("the application's tag and data version %d expected" % DATA_VERSION)
        self.check_defaults(skin, fail)

    def check_defaults(self, skin, fail):
        data = skin.widgets
        if data is None:
            fail("widget defaults missing")
            return
        fonts = dict(skin.fonts)
        for field, expected in SKIN0_DEFAULTS.items():
            value = getattr(data, field)
            if field in FONT_FIELDS:
                value = fonts.get(value)
            if value != expected:
                fail("widget default %s must be %r" % (field, expected))
        zero = [list(f.frame) + list(f.upper) + list(f.lower) + [f.radius, f.corners]
                for f in data.btn_flex]
        if len(zero) != 4 or any(any(v) for v in zero):
            fail("the default button flex sets must be all zero")


# Types the value input opens the keypad for; it refuses to open on one of
# them without both limits (the IPv4 address has none).
KEYPAD_TYPES = {"VMT_BYTE", "VMT_WORD", "VMT_DWORD", "VMT_SINT", "VMT_USINT", "VMT_INT",
                "VMT_UINT", "VMT_DINT", "VMT_UDINT", "VMT_LINT", "VMT_ULINT", "VMT_ALARM",
                "VMT_VERSION", "VMT_WPTEMP"}


def input_variables(checker, source):
    """The variables a value input's data source may name."""
    if isinstance(source, uisource.DapArray):
        return [v for v in (checker.find_var(dap) for dap in source.daps) if v is not None]
    if isinstance(source, uisource.VmList):
        template = next((t for t in checker.app.list_templates if t.id == source.list_id), None)
        if template is None:
            return []
        return [v for f in checker.template_functions(template) for v in f.variables
                if v.id in source.var_ids]
    return []


def check_input_limits(app):
    """Every number a value input offers the keypad for has both limits."""
    checker = UiChecker(app)
    errors = []
    for owner in app.ui.screens + app.ui.popups:
        for widget in owner.widgets:
            for entries in walk_lists(widget.actions):
                for entry in entries:
                    if getattr(entry, "code", None) != "CA_INPUTVMVAL":
                        continue
                    for var in input_variables(checker, entry.arg):
                        if var.type in KEYPAD_TYPES and (var.min is None or var.max is None):
                            errors.append(Error(owner.file, "%s widget %s" % (
                                owner_name(owner), widget.id), RULE,
                                "the value input of %s %d needs its limits (the keypad does "
                                "not open without them)" % (var.type, var.id)))
    return errors


def check(app):
    if app.ui is None:
        return [Error(app.app_file, "config", RULE, "the shipped application needs ui/")]
    checker = ShippedUiChecker(app)
    checker.check_header()
    checker.check_screens()
    checker.check_popups()
    checker.check_config()
    checker.check_skin0()
    contrast.check(checker)
    return checker.errors + check_input_limits(app) + screenframe.check(app)

