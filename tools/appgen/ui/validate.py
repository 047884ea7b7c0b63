"""Checks the UI sources against what the UI code relies on.

Every broken rule becomes an Error printed as
"appgen: error: <file>: <where>: ui-<rule>" with the detail indented below;
where is "screen N", "popup N", "skin NAME", "bitmap N" or "config",
followed by " widget ID" for a control row.
"""

import os
import re

import uisource
import vmtypes
from ui import actions, dialogs, kinds

VERSION = "ui-version"
IDS = "ui-ids"
DEFAULT = "ui-default"
LIMITS = "ui-limits"
CONTROL_IDS = "ui-control-ids"
SUBWINDOW = "ui-subwindow"
KIND = "ui-kind"
ACTIONS = "ui-actions"
NAVIGATION = "ui-navigation"
VM_EVENTS = "ui-vm-events"
DATA_SOURCES = "ui-data-sources"
TEXTS = "ui-texts"
SKINS = "ui-skins"
BITMAPS = "ui-bitmaps"
SAVER = "ui-saver"

DATA_VERSION = 4
MAX_TAG = 9  # characters of the version tag (10 bytes with the terminator)
MAX_SCREEN_ID = 249
MAX_POPUP_ID = 254
NONE_ID = 255  # saver entry without a screen or popup
MAX_SKINS = 32  # the choice masks are 32-bit
MAX_LANGS = 32
FIRST_CONTROL_ID = 8192
LAST_CONTROL_ID = 32751
MAX_ACTIONS = 255  # numActions is a byte
MAX_COUNT_16 = 65535
NO_SCREEN_VARIABLE = 65535
# The password variables (0, 89, 1, 1..7): no control may show or name them.
PASSWORD_FUNCTION = (0, 89, 1)
SCREEN_VARIABLES = (80, 5)  # group and function of the screen variables
SCREEN_VARIABLE_TYPES = ("VMT_INT", "VMT_DWORD")
SAVER_ENTRIES = 10
COMBINE = {"OR": 0, "AND": 1}
MAX_VM_LIST_IDS = 255
COLOR_MAX = 0xFFFFFFFF
MAX_FONT_IDS = 255  # FNT_END
MAX_COLOR_IDS = 255  # FNTC_END
MAX_BITMAP_IDS = 65535  # BM_END
MAX_BUTTON_IDS = 255
BUTTON_FACES = 4
BITMAP_STATES = 3  # a skin bitmap id's images: active, pressed, disabled
GRAPH_NAMES = ["VOID", "DEF", "DIS", "DIAGR"]
KIT_FONTS = {
    "GUI_Font6x8": None,
    "GUI_FontLato_REGULAR_14px": 14,
    "GUI_FontLato_REGULAR_18px": 18,
    "GUI_FontLato_REGULAR_24px": 24,
}
EFFECTS = ("NONE", "SIMPLE", "3D")
SKIN_NAME = re.compile(r"[A-Z][A-Z0-9_]*\Z")  # becomes part of an enumerator
# The reset question's texts go into buffers of 50 (title, buttons) and 100
# bytes (question), terminator included.
RESET_BOX_BUFFERS = [50, 100, 50, 50]
CONFIG_TEXT_COUNTS = {"daytime": 2, "short_months": 12, "long_months": 12, "short_days": 7,
                      "long_days": 7, "reset_box": 4}


class Error:
    def __init__(self, file, where, rule, detail):
        self.file = file
        self.where = where
        self.rule = rule
        self.detail = detail

    def line(self):
        return "appgen: error: %s: %s: %s" % (self.file, self.where, self.rule)


def owner_name(owner):
    return "%s %d" % ("screen" if isinstance(owner, uisource.Screen) else "popup", owner.id) \
        if isinstance(owner.id, int) else "%s %r" % (type(owner).__name__.lower(), owner.id)


def walk_lists(entries, seen=None):
    """Every action list reachable from entries (entries included), each once."""
    seen = [] if seen is None else seen
    if any(entries is other for other in seen):
        return seen
    seen.append(entries)
    for entry in entries:
        if isinstance(entry, uisource._ListEntry):
            walk_lists(entry.entries, seen)
    return seen


def find_cycle(entries, path=()):
    """True when a nested or continuation list reaches itself."""
    if any(entries is other for other in path):
        return True
    path = path + (entries,)
    return any(find_cycle(entry.entries, path) for entry in entries
               if isinstance(entry, uisource._ListEntry))


class UiChecker:
    def __init__(self, app):
        self.app = app
        self.ui = app.ui
        self.errors = []
        self.texts = {text.key: text for text in app.texts}
        self.text_ids = {text.id: text for text in app.texts}
        self.screen_ids = {s.id for s in self.ui.screens}
        self.popup_ids = {p.id for p in self.ui.popups}

    def fail(self, file, where, rule, detail):
        self.errors.append(Error(file, where, rule, detail))

    def run(self):
        self.check_header()
        self.check_ids()
        self.check_default()
        self.check_texts()
        for owner in self.ui.screens + self.ui.popups:
            self.check_owner(owner)
        self.check_popup_controls()
        dialogs.check_all(self)
        self.check_skins()
        self.check_bitmaps()
        self.check_saver()
        return self.errors

    # -- the definition as a whole -----------------------------------------

    def check_header(self):
        ui = self.ui
        if ui.app.data_version != DATA_VERSION:
            self.fail(ui.app_file, "config", VERSION,
                      "data version %r, the UI requires %d" % (ui.app.data_version, DATA_VERSION))
        tag = self.app.version
        if not isinstance(tag, str) or len(tag) > MAX_TAG:
            self.fail(self.app.app_file, "config", VERSION,
                      "version tag %r longer than %d characters" % (tag, MAX_TAG))
        for skin in ui.skins:
            where = "skin %s" % skin.name
            if skin.data_version != DATA_VERSION:
                self.fail(skin.file, where, VERSION, "data version %r, the UI requires %d"
                          % (skin.data_version, DATA_VERSION))
            if skin.version is not None and skin.version != tag:
                self.fail(skin.file, where, VERSION,
                          "tag %r differs from the application's %r" % (skin.version, tag))

    def check_ids(self):
        for items, limit, what in ((self.ui.screens, MAX_SCREEN_ID, "screen"),
                                   (self.ui.popups, MAX_POPUP_ID, "popup")):
            seen = set()
            for item in items:
                where = owner_name(item)
                if not isinstance(item.id, int) or not 0 <= item.id <= limit:
                    self.fail(item.file, where, IDS, "%s ids are 0-%d" % (what, limit))
                elif item.id in seen:
                    self.fail(item.file, where, IDS, "%s %d defined twice" % (what, item.id))
                seen.add(item.id)

    def check_default(self):
        ui = self.ui
        app = ui.app
        default = next((s for s in ui.screens if s.id == app.default_screen), None)
        if default is None:
            self.fail(ui.app_file, "config", DEFAULT,
                      "default screen %r is not defined" % (app.default_screen,))
        elif default.access != 0 or default.lists:
            self.fail(default.file, owner_name(default), DEFAULT,
                      "the default screen needs access level 0 and no used lists")
        if not isinstance(app.default_skin, int) or not 0 <= app.default_skin < len(ui.skins):
            self.fail(ui.app_file, "config", DEFAULT,
                      "default skin %r of %d skins" % (app.default_skin, len(ui.skins)))
        langs = len(self.app.languages)
        if not isinstance(app.default_lang, int) or not 0 <= app.default_lang < langs:
            self.fail(ui.app_file, "config", DEFAULT,
                      "default language %r of %d languages" % (app.default_lang, langs))
        if len(ui.skins) > MAX_SKINS:
            self.fail(ui.skins_file, "config", LIMITS,
                      "%d skins, at most %d" % (len(ui.skins), MAX_SKINS))
        if langs > MAX_LANGS:
            self.fail(self.app.texts_file, "config", LIMITS,
                      "%d languages, at most %d" % (langs, MAX_LANGS))

    # -- texts ---------------------------------------------------------------

    def text_problem(self, ref):
        """None when ref (a key, or a pinned id) names a text filled in every
        language, else the problem."""
        text = self.text_ids.get(ref) if isinstance(ref, int) else self.texts.get(ref)
        if text is None:
            return "text %r does not exist" % (ref,)
        empty = [lang for lang in self.app.languages if not text.texts.get(lang)]
        if empty:
            return "text %r is empty in %s" % (ref, ", ".join(empty))
        return None

    def check_texts(self):
        for owner in self.ui.screens + self.ui.popups:
            for ref in (owner.title, owner.description):
                problem = self.text_problem(ref)
                if problem:
                    self.fail(owner.file, owner_name(owner), TEXTS, problem)
        config = self.ui.config
        if config is None:
            return
        for field, count in CONFIG_TEXT_COUNTS.items():
            refs = getattr(config, field)
            if len(refs) != count:
                self.fail(config.file, "config", TEXTS, "%s: %d texts expected" % (field, count))
            for ref in refs:
                problem = self.text_problem(ref)
                if problem:
                    self.fail(config.file, "config", TEXTS, "%s: %s" % (field, problem))
        for ref, size in zip(config.reset_box, RESET_BOX_BUFFERS):
            if self.text_problem(ref) is None and self.longest(ref) >= size:
                self.fail(config.file, "config", TEXTS,
                          "reset box text %r does not fit %d bytes" % (ref, size))

    def longest(self, ref):
        text = self.text_ids.get(ref) if isinstance(ref, int) else self.texts.get(ref)
        return max(len(text.texts.get(lang, "").encode("latin-1", "replace"))
                   for lang in self.app.languages)

    # -- screens and popups ----------------------------------------------

    def check_owner(self, owner):
        where = owner_name(owner)
        if isinstance(owner, uisource.Screen):
            if not isinstance(owner.access, int) or not 0 <= owner.access <= 7:
                self.fail(owner.file, where, IDS, "access level 0-7 expected")
            self.check_used_lists(owner, where)
        else:
            self.check_rect(owner, where)
        if len(owner.widgets) > MAX_COUNT_16 or len(owner.events) > MAX_COUNT_16:
            self.fail(owner.file, where, LIMITS, "too many widgets or events")
        self.check_rows(owner, where)
        for event in owner.events:
            self.check_event(owner, where, event)

    def check_used_lists(self, screen, where):
        if screen.lists is None:
            return
        templates = {t.id for t in self.app.list_templates}
        for list_id in screen.lists:
            if list_id not in templates:
                self.fail(screen.file, where, DATA_SOURCES,
                          "used list %r is no list template" % (list_id,))

    def check_rect(self, popup, where):
        rect = popup.rect
        if len(rect) != 4 or not all(isinstance(v, int) and -32768 <= v <= 32767 for v in rect):
            self.fail(popup.file, where, IDS, "rect is (x, y, width, height) of 16-bit values")

    def check_rows(self, owner, where):
        seen = set()
        open_window = None
        for widget in owner.widgets:
            at = "%s widget %s" % (where, widget.id)
            self.check_widget(owner, at, widget)
            if widget.kind == "OBJ_SUBWINDOW":
                if open_window is None:
                    open_window = widget.id
                    seen.add(widget.id)
                    continue
                if widget.id != open_window:
                    self.fail(owner.file, at, SUBWINDOW,
                              "sub-window %s is still open; sub-windows do not nest"
                              % open_window)
                open_window = None
                continue
            if widget.id in seen:
                self.fail(owner.file, at, CONTROL_IDS, "control id %s used twice" % widget.id)
            seen.add(widget.id)
        if open_window is not None:
            self.fail(owner.file, "%s widget %s" % (where, open_window), SUBWINDOW,
                      "sub-window without its closing row")

    def check_widget(self, owner, at, widget, ids=(FIRST_CONTROL_ID, LAST_CONTROL_ID)):
        if widget.kind not in kinds.NUMBERS:
            self.fail(owner.file, at, KIND, "unknown kind %r" % (widget.kind,))
        elif widget.options is not None:
            if not kinds.takes_options(widget.kind):
                self.fail(owner.file, at, KIND,
                          "%s takes no option record (none registered)" % widget.kind)
            else:
                entry = kinds.REGISTRY[widget.kind]
                # Where the kind's checks of sources report, and whose rows
                # they see (also for checks of nested rows).
                self.owner, self.widget_at = owner, at
                self.at = (owner.file, at)
                for problem in entry.check(widget.options, self) + entry.check_row(
                        widget.options, widget):
                    # A kind names its own rule as (rule, detail).
                    rule, detail = problem if isinstance(problem, tuple) else (KIND, problem)
                    self.fail(owner.file, at, rule, detail)
                for source in entry.sources(widget.options):
                    self.check_source(owner.file, at, source, same_type=not entry.mixed_types)
        if not isinstance(widget.id, int) or not ids[0] <= widget.id <= ids[1]:
            self.fail(owner.file, at, CONTROL_IDS, "control ids are %d-%d" % ids)
        geometry = (widget.x, widget.y, widget.w, widget.h)
        if not all(isinstance(v, int) for v in geometry) or not (
                -32768 <= widget.x <= 32767 and -32768 <= widget.y <= 32767
                and 0 <= widget.w <= 65535 and 0 <= widget.h <= 65535):
            self.fail(owner.file, at, IDS, "position and size out of range")
        self.check_actions(owner, at, widget.actions)

    def check_actions(self, owner, at, entries):
        if find_cycle(entries):
            self.fail(owner.file, at, ACTIONS, "a nested or continuation list contains itself")
            return
        for entries in walk_lists(entries):
            if len(entries) > MAX_ACTIONS:
                self.fail(owner.file, at, ACTIONS,
                          "%d entries in one list, at most %d" % (len(entries), MAX_ACTIONS))
            for entry in entries:
                if isinstance(entry, uisource._ListEntry):
                    continue
                self.check_action(owner, at, entry)

    def check_action(self, owner, at, action):
        if not isinstance(action, uisource.Action):
            self.fail(owner.file, at, ACTIONS, "not an action entry: %r" % (action,))
            return
        if not isinstance(action.event, int) or action.event < 0:
            self.fail(owner.file, at, ACTIONS,
                      "EventID %r: actions run on 0 or a notification code; -1..-3 are "
                      "Nested, OnSuccess and OnFailure" % (action.event,))
        if action.code not in actions.NUMBERS:
            self.fail(owner.file, at, ACTIONS, "unknown action code %r" % (action.code,))
            return
        arg = actions.lookup(action.code)
        if arg is None:
            self.fail(owner.file, at, ACTIONS, "%s has no registered argument" % action.code)
            return
        self.at = (owner.file, at)  # where a source check of the argument reports
        self.owner = owner  # whose controls the argument may name
        problems = arg.check(action.arg, self)
        for problem in problems:
            self.fail(owner.file, at, ACTIONS, "%s: %s" % (action.code, problem))
        if problems:
            return
        for what, target in arg.targets(action.arg):
            ids = self.screen_ids if what == "screen" else self.popup_ids
            if target not in ids:
                self.fail(owner.file, at, NAVIGATION,
                          "%s to %s %r, which the definition does not hold"
                          % (action.code, what, target))

    def check_popup_controls(self):
        screen_controls = {}
        for screen in self.ui.screens:
            for widget in screen.widgets:
                screen_controls.setdefault(widget.id, screen.id)
        popup_controls = {}
        for popup in self.ui.popups:
            for widget in popup.widgets:
                if widget.kind == "OBJ_SUBWINDOW":
                    continue
                at = "%s widget %s" % (owner_name(popup), widget.id)
                if widget.id in popup_controls and popup_controls[widget.id] != popup.id:
                    self.fail(popup.file, at, CONTROL_IDS, "control id also used on popup %d"
                              % popup_controls[widget.id])
                popup_controls.setdefault(widget.id, popup.id)
                if widget.id in screen_controls:
                    self.fail(popup.file, at, CONTROL_IDS, "control id also used on screen %d"
                              % screen_controls[widget.id])

    # -- VM events and data sources ---------------------------------------

    def check_event(self, owner, where, event):
        file = owner.file
        if event.combine not in COMBINE:
            self.fail(file, where, VM_EVENTS, "combine %r: OR or AND" % (event.combine,))
        self.check_actions(owner, where, event.actions)
        if not event.conditions:
            self.fail(file, where, VM_EVENTS, "an event needs a condition")
        for condition in event.conditions:
            if not condition.comparisons:
                self.fail(file, where, VM_EVENTS, "a condition needs a comparison")
            if condition.combine not in COMBINE:
                self.fail(file, where, VM_EVENTS, "comparisons combine %r: OR or AND"
                          % (condition.combine,))
            errors = len(self.errors)
            vtype = self.check_source(file, where, condition.source)
            condition.vtype = vtype  # the type of the comparisons' values, for the emitter
            if vtype is None and len(self.errors) == errors:
                self.fail(file, where, VM_EVENTS, "the source names no variable")
            for cmp in condition.comparisons:
                self.check_cmp(file, where, cmp, vtype)

    def check_cmp(self, file, where, cmp, vtype):
        if cmp.op not in uisource.OPERATORS:
            self.fail(file, where, VM_EVENTS, "operator %r" % (cmp.op,))
        if vtype is None:
            return
        for what, value in (("value", cmp.value), ("mask", cmp.mask)):
            if value is None and what == "mask":
                continue
            problem = value_problem(vtype, value)
            if problem:
                self.fail(file, where, VM_EVENTS, "%s: %s" % (what, problem))

    def find_function(self, address):
        """The function of (unit, group, function), or None."""
        unit = next((u for u in self.app.units if u.id == address[0]), None)
        if unit is None:
            return None
        for group in self.app.groups.get(unit.device, []):
            if group.id != address[1]:
                continue
            for function in group.functions:
                if function.id == address[2]:
                    return function
        return None

    def find_var(self, dap):
        """The variable of (unit, group, function, variable), or None."""
        if len(dap) != 4:
            return None
        function = self.find_function(dap[:3])
        if function is None:
            return None
        return next((v for v in function.variables if v.id == dap[3]), None)

    def check_screen_variable(self, file, where, sv):
        if sv is None or sv == NO_SCREEN_VARIABLE:
            return
        var = self.find_var((0,) + SCREEN_VARIABLES + (sv,)) if isinstance(sv, int) else None
        if var is None or var.type not in SCREEN_VARIABLE_TYPES:
            self.fail(file, where, DATA_SOURCES,
                      "screen variable %r is no (0, 80, 5, id) of VMT_INT or VMT_DWORD" % (sv,))

    def check_source(self, file, where, source, same_type=True):
        """Checks a data source; returns the common VmType of its DAPs, or None
        (same_type False: DAPs of several types are fine, the result is None)."""
        if isinstance(source, uisource.DapArray):
            self.check_screen_variable(file, where, source.sv)
            if not source.daps or len(source.daps) > MAX_VM_LIST_IDS:
                self.fail(file, where, DATA_SOURCES, "1-255 DAPs expected")
                return None
            types = set()
            for dap in source.daps:
                if tuple(dap[:3]) == PASSWORD_FUNCTION:
                    self.fail(file, where, DATA_SOURCES, "DAP %s is a password" % (dap,))
                    return None
                var = self.find_var(dap)
                if var is None:
                    self.fail(file, where, DATA_SOURCES, "DAP %s does not exist" % (dap,))
                    return None
                types.add(var.type)
        elif isinstance(source, uisource.VmList):
            types = self.check_vm_list(file, where, source)
        else:
            self.fail(file, where, DATA_SOURCES, "kind of data source %r" % (source,))
            return None
        if not types or (len(types) != 1 and not same_type):
            return None
        if len(types) != 1:
            self.fail(file, where, VM_EVENTS, "variables of types %s" % ", ".join(sorted(types)))
            return None
        return vmtypes.lookup(types.pop())

    def check_vm_list(self, file, where, source):
        """Checks a VM-list source; returns the type its variables share, or None."""
        self.check_screen_variable(file, where, source.sv)
        self.check_screen_variable(file, where, source.list_sv)
        if not source.var_ids or len(source.var_ids) > MAX_VM_LIST_IDS:
            self.fail(file, where, DATA_SOURCES, "1-255 variable ids expected")
            return None
        template = next((t for t in self.app.list_templates if t.id == source.list_id), None)
        if template is None:
            self.fail(file, where, DATA_SOURCES, "list %r is no list template" % (source.list_id,))
            return None
        types = set()
        for function in self.template_functions(template):
            held = {v.id: v.type for v in function.variables}
            missing = [v for v in source.var_ids if v not in held]
            if missing:
                self.fail(file, where, DATA_SOURCES, "list %d: function %d lacks variables %s"
                          % (template.id, function.id, missing))
                return None
            types.update(held[v] for v in source.var_ids)
        return types

    def source_vars(self, source):
        """The variables a data source may name (none for a broken source)."""
        if isinstance(source, uisource.DapArray):
            return [var for var in map(self.find_var, source.daps) if var is not None]
        if isinstance(source, uisource.VmList):
            templates = [t for t in self.app.list_templates if t.id == source.list_id]
            return [var for template in templates
                    for function in self.template_functions(template)
                    for var in function.variables if var.id in source.var_ids]
        return []

    def template_functions(self, template):
        for link in template.links:
            devices = [d for d, t in self.app.devices.items() if t == link.device_type]
            for device in devices:
                for group in self.app.groups.get(device, []):
                    if group.id == link.group:
                        yield from group.functions

    # -- skins and bitmaps ------------------------------------------------

    def check_skins(self):
        skins = self.ui.skins
        for skin in skins:
            self.check_skin(skin)
        if not skins:
            for owner in self.ui.screens + self.ui.popups:
                for widget in owner.widgets:
                    if widget.font or widget.color or widget.bitmap:
                        self.fail(owner.file, "%s widget %s" % (owner_name(owner), widget.id),
                                  SKINS, "skin ids without a skin")
            return
        reference = skin_names(skins[0])
        for skin in skins[1:]:
            if skin_names(skin) != reference:
                self.fail(skin.file, "skin %s" % skin.name, SKINS,
                          "names and ids differ from skin %s" % skins[0].name)
        for owner in self.ui.screens + self.ui.popups:
            for widget in owner.widgets:
                self.check_widget_ids(owner, widget, skins)

    def check_widget_ids(self, owner, widget, skins, at=None):
        at = at or "%s widget %s" % (owner_name(owner), widget.id)
        for what, name in (("font", widget.font), ("colour", widget.color),
                           ("bitmap", widget.bitmap)):
            if name is None:
                continue
            for skin in skins:
                if name not in skin_names(skin)[what]:
                    self.fail(owner.file, at, SKINS,
                              "%s %s is not defined in skin %s" % (what, name, skin.name))

    def check_skin(self, skin):
        where = "skin %s" % skin.name
        fail = lambda detail: self.fail(skin.file, where, SKINS, detail)  # noqa: E731
        for kind, names in skin_names(skin).items():
            bad = [name for name in names if not SKIN_NAME.match(str(name))]
            if bad:
                fail("%s names %s are no upper-case identifiers" % (kind, bad))
        if not skin.colors or len(skin.colors) > MAX_COLOR_IDS:
            fail("1-%d colours expected" % MAX_COLOR_IDS)
        for color in skin.colors:
            if len(color) != 4 or not all(is_color(c) for c in color[1:]):
                fail("colour %r: a name and 3 colour words expected" % (color[0],))
        if not skin.fonts or skin.fonts[0][1] is not None or len(skin.fonts) > MAX_FONT_IDS:
            fail("font entry 0 must be empty")
        for name, font in skin.fonts[1:]:
            if font not in KIT_FONTS:
                fail("font %s: unknown kit font %r" % (name, font))
        if len(skin.bitmaps) > MAX_BITMAP_IDS or (skin.bitmaps and skin.bitmaps[0] is not None):
            fail("bitmap entry 0 must be empty")
        catalogue = {b.name for b in self.ui.bitmaps}
        for entry in skin.bitmaps:
            states = entry if isinstance(entry, tuple) else (entry,)
            if isinstance(entry, tuple) and len(entry) != BITMAP_STATES:
                fail("bitmap %r: a name or %d names (active, pressed, disabled)"
                     % (entry, BITMAP_STATES))
            for name in states:
                if name is not None and name not in catalogue:
                    fail("bitmap %s is not in the bitmap catalogue" % name)
        if not skin.buttons or skin.buttons[0][1] is not None or \
                len(skin.buttons) > MAX_BUTTON_IDS:
            fail("button type 0 must be empty")
        for name, faces in skin.buttons[1:]:
            if faces is None or len(faces) != BUTTON_FACES:
                fail("button type %s: %d face sets expected" % (name, BUTTON_FACES))
        if len(skin.graphs) > len(GRAPH_NAMES):
            fail("at most %d graph types" % len(GRAPH_NAMES))
        if skin.widgets is not None:
            self.check_widget_defaults(skin, fail)

    def check_widget_defaults(self, skin, fail):
        data = skin.widgets
        fonts = {name for name, _ in skin.fonts}
        if data.effect not in EFFECTS:
            fail("effect %r: one of %s" % (data.effect, ", ".join(EFFECTS)))
        for field in ("font", "text_font", "edit_font", "btn_font", "listb_font",
                      "combo_header_font", "combo_footer_font", "frame_font"):
            if getattr(data, field) not in fonts:
                fail("widget default %s: font %r not in the skin" % (field, getattr(data, field)))

    def check_bitmaps(self):
        names = set()
        ids = set()
        for bitmap in self.ui.bitmaps:
            where = "bitmap %s" % bitmap.id
            file = self.ui.bitmaps_file
            if bitmap.name in names or bitmap.name in ("VOID", "END"):
                self.fail(file, where, BITMAPS, "name %s used twice or reserved" % bitmap.name)
            names.add(bitmap.name)
            if not isinstance(bitmap.id, int) or not 0 < bitmap.id < MAX_BITMAP_IDS \
                    or bitmap.id in ids:
                self.fail(file, where, BITMAPS, "ids are unique and 1-%d" % (MAX_BITMAP_IDS - 1))
            ids.add(bitmap.id)
            if isinstance(bitmap, uisource.Image):
                path = os.path.join(self.ui.root, "images", bitmap.png)
                if not os.path.isfile(path):
                    self.fail(file, where, BITMAPS, "image %s is missing" % path)
            elif isinstance(bitmap, uisource.Icon):
                if bitmap.color is not None and not is_color(bitmap.color):
                    self.fail(file, where, BITMAPS, "colour %r is no colour word" % (bitmap.color,))
                if self.icon_font_has is not None and not self.icon_font_has(bitmap.codepoint):
                    self.fail(file, where, BITMAPS,
                              "code point U+%X is not in the icon font" % bitmap.codepoint)
            else:
                self.fail(file, where, BITMAPS, "neither an icon nor an image")

    icon_font_has = None  # set by the generator when an icon font is given

    def check_saver(self):
        config = self.ui.config
        if config is None:
            return
        for items, ids, what in ((config.saver.screens, self.screen_ids, "screen"),
                                 (config.saver.popups, self.popup_ids, "popup")):
            if len(items) != SAVER_ENTRIES:
                self.fail(config.file, "config", SAVER,
                          "%d saver %ss expected" % (SAVER_ENTRIES, what))
            for item in items:
                if item != NONE_ID and item not in ids:
                    self.fail(config.file, "config", SAVER,
                              "saver %s %r is not in the definition" % (what, item))


def is_color(value):
    return isinstance(value, int) and 0 <= value <= COLOR_MAX


def skin_names(skin):
    """{kind: {name: id}} of the ids a skin defines."""
    return {
        "colour": {c[0]: i for i, c in enumerate(skin.colors)},
        "font": {f[0]: i for i, f in enumerate(skin.fonts)},
        "bitmap": {bitmap_name(name, i): i for i, name in enumerate(skin.bitmaps)},
        "button": {b[0]: i for i, b in enumerate(skin.buttons)},
    }


def bitmap_name(entry, index):
    """The name of a skin bitmap id: its (active) image's name."""
    name = entry[0] if isinstance(entry, tuple) else entry
    if index == 0:
        return "VOID"
    return name if name is not None else "RESERVED_%d" % index


def value_problem(vtype, value):
    """None when value is a valid value of vtype (a number in its range, or
    text or bytes that fit), else the problem."""
    if vtype is None:
        return "type without values"
    if vtype.is_number:
        low, high = vtype.value_range()
        if not isinstance(value, int) or isinstance(value, bool) or not low <= value <= high:
            return "%r does not fit %s (%d..%d)" % (value, vtype.name, low, high)
        return None
    raw = value.encode("latin-1") if isinstance(value, str) else value
    if not isinstance(raw, bytes) or len(raw) > vtype.size:
        return "%r does not fit %s" % (value, vtype.name)
    return None


def check(app, icon_font_has=None):
    if app.ui is None:
        return []
    checker = UiChecker(app)
    checker.icon_font_has = icon_font_has
    return checker.run()
